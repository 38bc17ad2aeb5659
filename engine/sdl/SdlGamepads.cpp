/*
 * Bridges SDL game controllers to the engine's Input: SDL events go in through HandleEvent, raw
 * button and axis values are translated by the static table functions, and the results are queued
 * on Input under the pad's slot. Rumble runs the other way, from Input through a sink installed by
 * Open to the controller, with Poll keeping long rumbles alive. pads_ ties the three ids of a
 * controller together: SDL's instance id, the input model's device id and its slot. Nothing is
 * handled before Open, and Close undoes the sink, the controllers and the SDL subsystem.
 */
#include "engine/sdl/SdlGamepads.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// Scales a motor speed of 0..1 to SDL's 16-bit range. Clamping comes first because a value outside
// 0..1 would not fit a Uint16 and would wrap. 0.5 gives 32767.5, which lround takes to 32768; 1
// and anything above give 65535.
Uint16 MotorLevel(float v) {
    return static_cast<Uint16>(std::lround(std::clamp(v, 0.f, 1.f) * 65535.f));
}

}  // namespace

SdlGamepads::SdlGamepads(Input& input) : input_(input) {}

// Close also removes the rumble sink, whose lambda holds this object's pointer, so Input cannot
// call into a destroyed SdlGamepads.
SdlGamepads::~SdlGamepads() {
    Close();
}

void SdlGamepads::Log(const std::string& line) const {
    if (log_)
        log_(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

bool SdlGamepads::Open(const AssetDatabase* assets, const std::string& dataFolder) {
    // A second Open changes nothing, so its assets and dataFolder are ignored until Close has been
    // called.
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log(std::string("game controllers are off: SDL could not start them (") + SDL_GetError() + ")");
        return false;
    }
    open_ = true;
    // Mappings have to be in place before the loop over joysticks below: SDL_IsGameController
    // accepts a joystick only if SDL has a mapping for it.
    LoadMappings(assets, dataFolder);
    ListKeyboardAndMouse();
    // Installed before the first controller is opened, so a listener that rumbles a pad as it is
    // being added is already heard. Such a pad is not in pads_ yet and its slot is unknown, hence
    // the fallback to adding_. A slot that matches no pad while none is being added is ignored.
    input_.SetRumbleSink([this](int slot, float low, float high) {
        Pad* pad = FindBySlot(slot);
        if (!pad) pad = adding_;
        if (pad) Rumble(*pad, low, high, SDL_GetTicks64());
    });
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
    return true;
}

void SdlGamepads::Close() {
    if (!open_) return;
    while (!pads_.empty()) CloseController(pads_.back().instance);
    // The sink goes only after the controllers are closed. A rumble asked for while they are being
    // removed still arrives, but finds no pad in pads_ and is dropped.
    input_.SetRumbleSink({});
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    open_ = false;
}

void SdlGamepads::LoadMappings(const AssetDatabase* assets, const std::string& dataFolder) {
    const AssetDatabase& db = assets ? *assets : AssetDatabase::Default();
    // The game may ship none: SDL's built-in mappings serve (and the file that SDL's own
    // SDL_GAMECONTROLLERCONFIG_FILE variable names, which SDL reads by itself).
    if (std::filesystem::path shipped = db.Resolve(kMappingFile); !shipped.empty()) LoadMappingFile(shipped);
    if (dataFolder.empty()) return;
    std::error_code ec;
    const std::filesystem::path own = std::filesystem::path(dataFolder) / kPlayerMappingFile;
    // Read last because SDL lets a later mapping for the same controller GUID replace the earlier
    // one, so the player's entry wins over the shipped one. With the error code overload, a path
    // that cannot be examined counts as absent instead of throwing.
    if (std::filesystem::exists(own, ec)) LoadMappingFile(own);
}

void SdlGamepads::LoadMappingFile(const std::filesystem::path& file) {
    // Only a folder is refused here: a file packaged in the APK is no file on disk, and SDL reads it.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        Log("controller mappings \"" + file.string() + "\" are not a file; SDL's built-in mappings serve");
        return;
    }
    int added = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
    // SDL returns the number of mappings added, or -1 on failure. 0 is a valid result, for example
    // when the file has no new mappings for this platform.
    if (added < 0)
        Log("controller mappings \"" + file.string() + "\" could not be read (" + SDL_GetError() + ")");
    else
        mappingsLoaded_ += added;
}

void SdlGamepads::ListKeyboardAndMouse() {
    // The input model starts with stand-ins for the keyboard and mouse; the real ones replace
    // them, under the same paths so they keep their ids.
    for (const char* kind : {"Keyboard", "Mouse"}) {
        int standIn = 0;
        bool listed = false;
        for (const InputDeviceInfo& d : input_.devices()) {
            if (d.deviceClass != kind) continue;
            if (d.interfaceName == "SDL")
                listed = true;
            else if (d.interfaceName == "Headless")
                standIn = d.id;
        }
        // The SDL entries are not removed by Close, so after a reopen they are still listed and
        // must not be added twice.
        if (listed) continue;
        // Done after the loop, since removing a device inside it could change the list being
        // walked. A standIn of 0 means none was found.
        if (standIn) input_.RemoveDevice(standIn);
        input_.AddDevice({0, kind, kind, std::string("/") + kind, kind, "", "SDL"});
    }
}

SdlGamepads::Pad* SdlGamepads::FindByInstance(int32_t instance) {
    for (Pad& p : pads_)
        if (p.instance == instance) return &p;
    return nullptr;
}

SdlGamepads::Pad* SdlGamepads::FindBySlot(int slot) {
    for (Pad& p : pads_)
        if (p.slot == slot) return &p;
    return nullptr;
}

// Takes SDL's device index, which is valid only until the set of joysticks changes. It is turned
// into the instance id at once, and that id identifies the pad from then on.
void SdlGamepads::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;  // plain joysticks have no button layout to go by
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0 || FindByInstance(instance)) return;  // opened at start and announced again
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log("game controller " + std::to_string(deviceIndex) + " could not be opened (" + SDL_GetError() +
            ")");
        return;
    }
    InputDeviceInfo info;
    const char* name = SDL_GameControllerName(controller);
    info.name = name && *name ? name : "Gamepad";
    info.deviceClass = "Gamepad";
    const char* path = nullptr;
#if SDL_VERSION_ATLEAST(2, 24, 0)
    path = SDL_GameControllerPath(controller);
#endif
    if (path && *path) {
        info.path = path;
    } else {
        // 32 hex digits and the terminating zero.
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller)), guid,
                                  sizeof guid);
        info.path = guid;
    }
    info.layout = LayoutName(SDL_GameControllerGetType(controller));
    info.manufacturer = ManufacturerName(SDL_GameControllerGetVendor(controller));
    info.interfaceName = "SDL";

    // Listeners hear of the pad inside AddDevice and may rumble it at once.
    Pad pad{instance, controller};
    adding_ = &pad;
    // A rumble started by a listener during this call is recorded in the local pad. The copy
    // pushed into pads_ below carries those speeds and the start time, so Poll renews it like any
    // other.
    pad.device = input_.AddDevice(std::move(info));
    adding_ = nullptr;
    // Without a gamepad for this device the slot stays -1: the controller remains open and listed,
    // but HandleEvent queues none of its input.
    if (Gamepad* slot = input_.gamepadForDevice(pad.device)) pad.slot = slot->index();
    pads_.push_back(pad);
}

void SdlGamepads::CloseController(int32_t instance) {
    auto it =
        std::find_if(pads_.begin(), pads_.end(), [instance](const Pad& p) { return p.instance == instance; });
    if (it == pads_.end()) return;
    // Copied because erase destroys the element. The pad leaves pads_ before its controller is
    // closed and its device removed, so a listener reacting to the removal cannot rumble a closed
    // controller.
    Pad pad = *it;
    pads_.erase(it);
    SDL_GameControllerClose(pad.controller);
    input_.RemoveDevice(pad.device);
}

bool SdlGamepads::HandleEvent(const SDL_Event& e) {
    if (!open_) return false;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index; for the removed event below it is an
            // instance id. The two must not be swapped.
            OpenController(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = FindByInstance(e.cbutton.which);
            int button = ButtonNumber(e.cbutton.button);
            // Buttons without a number and pads without a slot queue nothing, yet the event still
            // counts as handled.
            if (pad && pad->slot >= 0 && button >= 0)
                input_.QueueGamepadButton(pad->slot, button, e.cbutton.state == SDL_PRESSED);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = FindByInstance(e.caxis.which);
            if (!pad || pad->slot < 0) return true;
            int16_t v = e.caxis.value;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    input_.QueueGamepadAxis(pad->slot, GamepadAxis::LeftX, StickValue(v, false));
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    input_.QueueGamepadAxis(pad->slot, GamepadAxis::LeftY, StickValue(v, true));
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    input_.QueueGamepadAxis(pad->slot, GamepadAxis::RightX, StickValue(v, false));
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    input_.QueueGamepadAxis(pad->slot, GamepadAxis::RightY, StickValue(v, true));
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    input_.QueueGamepadAxis(pad->slot, GamepadAxis::LeftTrigger, TriggerValue(v));
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    input_.QueueGamepadAxis(pad->slot, GamepadAxis::RightTrigger, TriggerValue(v));
                    break;
                default:
                    break;
            }
            return true;
        }
        default:
            return false;
    }
}

// Serves both the sink and Poll. The unclamped speeds and the time are stored so Poll can repeat
// the same request; when both speeds are 0 or less, a duration of 0 goes with them and Poll leaves
// the pad alone.
void SdlGamepads::Rumble(Pad& pad, float low, float high, uint64_t nowMs) {
    pad.low = low;
    pad.high = high;
    pad.renewedAt = nowMs;
    bool running = low > 0.f || high > 0.f;
    // A pad without motors answers with an error, which changes nothing.
    SDL_GameControllerRumble(pad.controller, MotorLevel(low), MotorLevel(high), running ? rumbleMs_ : 0);
}

// With the default timing, a rumble started at 1000 ms is renewed by the first Poll at or after
// 6000 ms, well before SDL would end it at 11000 ms. If Poll is not called for that long, the
// motors stop by themselves.
void SdlGamepads::Poll() {
    uint64_t now = SDL_GetTicks64();
    for (Pad& pad : pads_)
        if ((pad.low > 0.f || pad.high > 0.f) && now >= pad.renewedAt + renewMs_)
            Rumble(pad, pad.low, pad.high, now);
}

// ---- translation tables ----------------------------------------------------------------------------

int SdlGamepads::ButtonNumber(int sdlButton) {
    // A table and not a cast, because SDL orders its buttons differently: its left shoulder is 9,
    // while the numbering here makes it 4.
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return ButtonIndex(GamepadButton::A);
        case SDL_CONTROLLER_BUTTON_B:
            return ButtonIndex(GamepadButton::B);
        case SDL_CONTROLLER_BUTTON_X:
            return ButtonIndex(GamepadButton::X);
        case SDL_CONTROLLER_BUTTON_Y:
            return ButtonIndex(GamepadButton::Y);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return ButtonIndex(GamepadButton::LeftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return ButtonIndex(GamepadButton::RightShoulder);
        case SDL_CONTROLLER_BUTTON_BACK:
            return ButtonIndex(GamepadButton::Back);
        case SDL_CONTROLLER_BUTTON_START:
            return ButtonIndex(GamepadButton::Start);
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return ButtonIndex(GamepadButton::LeftStick);
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return ButtonIndex(GamepadButton::RightStick);
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return ButtonIndex(GamepadButton::Guide);
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return ButtonIndex(GamepadButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return ButtonIndex(GamepadButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return ButtonIndex(GamepadButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return ButtonIndex(GamepadButton::DpadRight);
        case SDL_CONTROLLER_BUTTON_MISC1:
            return ButtonIndex(GamepadButton::Misc);
        case SDL_CONTROLLER_BUTTON_PADDLE1:
            return ButtonIndex(GamepadButton::Paddle1);
        case SDL_CONTROLLER_BUTTON_PADDLE2:
            return ButtonIndex(GamepadButton::Paddle2);
        case SDL_CONTROLLER_BUTTON_PADDLE3:
            return ButtonIndex(GamepadButton::Paddle3);
        case SDL_CONTROLLER_BUTTON_PADDLE4:
            return ButtonIndex(GamepadButton::Paddle4);
        default:
            return -1;
    }
}

std::string SdlGamepads::LayoutName(int sdlControllerType) {
    switch (sdlControllerType) {
        case SDL_CONTROLLER_TYPE_XBOX360:
            return "Xbox 360";
        case SDL_CONTROLLER_TYPE_XBOXONE:
            return "Xbox One";
        case SDL_CONTROLLER_TYPE_PS3:
            return "PS3";
        case SDL_CONTROLLER_TYPE_PS4:
            return "PS4";
        case SDL_CONTROLLER_TYPE_PS5:
            return "PS5";
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
            return "Switch Pro";
#if SDL_VERSION_ATLEAST(2, 24, 0)
        // These constants exist only from SDL 2.24 on; with older headers a Joy-Con falls to the
        // default.
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
            return "Joy-Con";
#endif
        case SDL_CONTROLLER_TYPE_AMAZON_LUNA:
            return "Amazon Luna";
        case SDL_CONTROLLER_TYPE_GOOGLE_STADIA:
            return "Google Stadia";
        case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD:
            return "NVIDIA Shield";
        default:
            return "Generic";
    }
}

std::string SdlGamepads::ManufacturerName(uint16_t vendorId) {
    switch (vendorId) {
        case 0x045e:
            return "Microsoft";
        case 0x054c:
            return "Sony";
        case 0x057e:
            return "Nintendo";
        case 0x046d:
            return "Logitech";
        case 0x28de:
            return "Valve";
        case 0x2dc8:
            return "8BitDo";
        // Also the result for vendor id 0, which SDL gives when it does not know the vendor.
        default:
            return "Unknown";
    }
}

float SdlGamepads::StickValue(int16_t raw, bool flip) {
    // The int16 range is lopsided: 32767 gives exactly 1, but -32768 gives slightly less than -1
    // and needs the clamp. With flip, -32768 (stick fully up) becomes 1.
    float v = std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
    return flip ? -v : v;
}

float SdlGamepads::TriggerValue(int16_t raw) {
    // SDL reports triggers as 0..32767, so a half-pulled one at 16384 gives about 0.5; a negative
    // reading becomes 0.
    return std::clamp(static_cast<float>(raw) / 32767.f, 0.f, 1.f);
}

}  // namespace engine

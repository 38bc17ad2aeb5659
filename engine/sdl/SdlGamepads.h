#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputDevice.h"

struct _SDL_GameController;
union SDL_Event;

namespace engine {

class AssetDatabase;
class Input;

// SDL game controllers fed into the input model.
//
// Open loads Input/gamecontrollerdb.txt from the asset roots when the game ships one (SDL also
// reads SDL_GAMECONTROLLERCONFIG itself), lists the keyboard and mouse, and opens every
// joystick SDL knows as a game controller; HandleEvent opens and closes them as they are
// plugged in and out, and each comes and goes in the input model's device list as a "Gamepad"
// (its path is SDL's device path, or the joystick GUID when SDL has none).
//
// Buttons become the pad's buttons, numbered as KeyCode::JoystickButtonN:
//   0 A, 1 B, 2 X, 3 Y, 4 left shoulder, 5 right shoulder, 6 back, 7 start, 8 left stick,
//   9 right stick, 10 guide, 11 d-pad up, 12 d-pad down, 13 d-pad left, 14 d-pad right,
//   15 misc (share / capture), 16..19 paddles 1..4. The touchpad click has no number.
// Sticks run -1..1 with up positive (SDL's down-positive Y is flipped), triggers 0..1; the
// input model derives its d-pad axes from the d-pad buttons.
//
// Rumble: Gamepad::SetMotorSpeeds reaches SDL_GameControllerRumble. SDL ends a rumble after
// its duration, while the game expects it to last until it sets the speeds to 0, so a running
// rumble is asked for kRumbleMs and renewed by Poll every kRumbleRenewMs.
//
// Use: `SdlGamepads pads(world.input()); pads.Open(world.assets());` then feed it every SDL
// event and call Poll once a frame. The Input must outlive it.
class SdlGamepads {
public:
    static constexpr uint32_t kRumbleMs = 10000;
    static constexpr uint32_t kRumbleRenewMs = 5000;
    static constexpr const char* kMappingFile = "Input/gamecontrollerdb.txt";
    static constexpr const char* kPlayerMappingFile = "gamecontrollerdb.txt";  // in the data folder

    using LogSink = std::function<void(const std::string&)>;

    explicit SdlGamepads(Input& input);
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's controller support; false (with a log line) when it cannot. The mapping file
    // is looked for in these assets, or the game's default assets when null.
    // `dataFolder`: the player's own "gamecontrollerdb.txt" there is read after the shipped one, so
    // a pad SDL does not know can be added without touching the game's files.
    bool Open(const AssetDatabase* assets = nullptr, const std::string& dataFolder = {});
    // Closes every controller; each is reported removed.
    void Close();
    bool isOpen() const { return open_; }

    // Controller events; true for the ones handled here.
    bool HandleEvent(const SDL_Event& e);
    // Renews running rumbles.
    void Poll();

    // How long SDL is asked to rumble and how often that is renewed (tests shorten them).
    void SetRumbleTiming(uint32_t durationMs, uint32_t renewMs) {
        rumbleMs_ = durationMs;
        renewMs_ = renewMs;
    }

    // Where log lines go; stderr by default.
    void SetLogSink(LogSink sink) { log_ = std::move(sink); }

    int mappingsLoaded() const { return mappingsLoaded_; }
    int controllerCount() const { return static_cast<int>(pads_.size()); }

    // ---- translation tables ------------------------------------------------------------------------
    // Pad button number of an SDL_GameControllerButton, -1 for one without a number.
    static int ButtonNumber(int sdlButton);
    // "Xbox 360", "Xbox One", "PS3", "PS4", "PS5", "Switch Pro", "Joy-Con", ..., else "Generic",
    // from an SDL_GameControllerType.
    static std::string LayoutName(int sdlControllerType);
    // "Microsoft", "Sony", "Nintendo", ..., else "Unknown", from a USB vendor id.
    static std::string ManufacturerName(uint16_t vendorId);
    // Stick value of an SDL axis reading, -1..1; `flip` for SDL's down-positive Y.
    static float StickValue(int16_t raw, bool flip);
    // Trigger value of an SDL axis reading, 0..1.
    static float TriggerValue(int16_t raw);

private:
    struct Pad {
        int32_t instance;
        _SDL_GameController* controller;
        int device = 0;  // input model device id
        int slot = -1;   // input model pad index
        float low = 0.f, high = 0.f;
        uint64_t renewedAt = 0;
    };

    void Log(const std::string& line) const;
    void LoadMappings(const AssetDatabase* assets, const std::string& dataFolder);
    void LoadMappingFile(const std::filesystem::path& file);
    void ListKeyboardAndMouse();
    void OpenController(int deviceIndex);
    void CloseController(int32_t instance);
    Pad* FindByInstance(int32_t instance);
    Pad* FindBySlot(int slot);
    void Rumble(Pad& pad, float low, float high, uint64_t nowMs);

    Input& input_;
    bool open_ = false;
    int mappingsLoaded_ = 0;
    LogSink log_;
    std::vector<Pad> pads_;
    Pad* adding_ = nullptr;
    uint32_t rumbleMs_ = kRumbleMs;
    uint32_t renewMs_ = kRumbleRenewMs;  // the pad being reported, before its slot is known
};

}  // namespace engine

/*
 * Turns queued device events into per-frame input state and answers queries from it. The Queue
 * methods only check and store; BeginFrame clears the last frame's edges, lets the script and the
 * feed run, shows the queue to the tap, applies the events in order and then derives mouse
 * movement, joystick keys, any-key flags and smoothed axes. Devices take a second path: AddDevice
 * and RemoveDevice act at once, tying entries of the device list to gamepad slots before listeners
 * are told.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/input/ScriptedInput.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

enum class Axis {
    Horizontal,
    Vertical,
    LeftTrigger,
    RightTrigger,
    RightStickHorizontal,
    RightStickVertical,
    DpadHorizontal,
    DpadVertical,
    MouseX,
    MouseY,
    MouseScrollWheel,
};

struct AxisName {
    std::string_view name;
    Axis axis;
};

// Names match exactly, spaces and case included: "Mouse X" is an axis, "MouseX" is not.
constexpr AxisName kAxes[] = {
    {"Horizontal", Axis::Horizontal},
    {"Vertical", Axis::Vertical},
    {"Left Trigger", Axis::LeftTrigger},
    {"Right Trigger", Axis::RightTrigger},
    {"RightStickHorizontal", Axis::RightStickHorizontal},
    {"RightStickVertical", Axis::RightStickVertical},
    {"DpadHorizontal", Axis::DpadHorizontal},
    {"DpadVertical", Axis::DpadVertical},
    {"Mouse X", Axis::MouseX},
    {"Mouse Y", Axis::MouseY},
    {"Mouse ScrollWheel", Axis::MouseScrollWheel},
};

std::optional<Axis> FindAxis(std::string_view name) {
    for (const AxisName& a : kAxes)
        if (a.name == name) return a.axis;
    return std::nullopt;
}

// Compares by size and keeps the sign: 0.5 and -0.8 give -0.8. On a tie the first argument wins,
// so 1 and -1 give 1.
float Larger(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

// Values outside the zone pass unchanged rather than being rescaled, so an axis jumps from 0
// straight to the zone's edge.
float DeadZone(float v) {
    return std::fabs(v) < Input::kDeadZone ? 0.f : v;
}

// Keys move toward the target at the sensitivity, fall back at the gravity, and snap through
// zero when the target flips sign, so a quick reverse does not have to unwind first.
float Smooth(float value, float target, float dt) {
    if (target == 0.f) return math::MoveTowards(value, 0.f, Input::kKeyGravity * dt);
    if (value * target < 0.f) value = 0.f;
    return math::MoveTowards(value, target, Input::kKeySensitivity * dt);
}

// Key returns a reference, so the answer for an index out of range needs an object that outlives
// the call.
const ButtonState kNoButton;

}  // namespace

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "Unknown";
}

// No listener can exist yet, and the device list is new, so the keyboard gets id 1 and the mouse
// id 2.
Input::Input() {
    AddDevice(DeviceList::FakeKeyboard());
    AddDevice(DeviceList::FakeMouse());
}

// Counting goes on from the world's clock, so an Input created in the middle of a run hands its
// script and feed matching frame numbers.
Input::Input(const World& world) : Input() {
    frame_ = world.clock().frameCount;
    time_ = world.clock().unscaledTime;
}

// Defined here, where ScriptedInput is a complete type, as deleting the owned script requires.
Input::~Input() = default;

Input& World::input() {
    return System<Input>();
}

// ---- feeding ----------------------------------------------------------------------------------------

bool Input::QueueKey(KeyCode key, bool down) {
    int i = KeyIndex(key);
    // Joystick keys are refused because FinishFrame overwrites them from the pads each frame; they
    // are driven through QueueGamepadButton instead.
    if (i <= 0 || i >= kKeyCodeCount || i >= KeyIndex(KeyCode::JoystickButton0)) return false;
    queue_.emplace_back(KeyEvent{key, down});
    return true;
}

void Input::QueueMouseMove(Vec2 screenPos) {
    queue_.emplace_back(MouseMoveEvent{screenPos});
}

bool Input::QueueMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtonCount) return false;
    // Mouse buttons live in the same key table as the keyboard, so they get the same edges and
    // count toward the any-key flags.
    queue_.emplace_back(KeyEvent{MouseButtonKey(button), down});
    return true;
}

void Input::QueueScroll(Vec2 delta) {
    queue_.emplace_back(ScrollEvent{delta});
}

void Input::QueueText(std::string utf8) {
    queue_.emplace_back(TextEvent{std::move(utf8)});
}

void Input::QueueTouch(int fingerId, TouchPhase phase, Vec2 screenPos) {
    queue_.emplace_back(TouchEvent{fingerId, phase, screenPos});
}

bool Input::QueueGamepadAxis(int pad, GamepadAxis axis, float value) {
    int a = static_cast<int>(axis);
    // NaN would slip through the dead zone, whose comparison it fails. The pad number is not
    // checked here: Apply drops the event if that pad is not connected by then.
    if (std::isnan(value) || a < 0 || a >= kGamepadAxisCount) return false;
    queue_.emplace_back(PadAxisEvent{pad, axis, value});
    return true;
}

bool Input::QueueGamepadButton(int pad, int button, bool down) {
    if (button < 0 || button >= kGamepadButtonCount) return false;
    queue_.emplace_back(PadButtonEvent{pad, button, down});
    return true;
}

// ---- frame ------------------------------------------------------------------------------------------

void Input::BeginFrame() {
    World* w = World::CurrentOrNull();
    // Without a current world the frame still counts and edges still clear, but a zero time step
    // leaves the smoothed axes where they are.
    BeginFrame(w ? w->clock().unscaledDeltaTime : 0.f);
}

void Input::OnFrameStart(World& world) {
    BeginFrame(world.clock().unscaledDeltaTime);
}

void Input::BeginFrame(float unscaledDt) {
    // A negative, infinite or NaN step becomes 0, so `time_` never runs backwards or turns into
    // NaN.
    float dt = std::isfinite(unscaledDt) && unscaledDt > 0.f ? unscaledDt : 0.f;
    ++frame_;
    time_ += dt;
    // Must come before any event is applied, as it clears the edges and deltas that Apply builds
    // up.
    StartFrame();
    if (script_) script_->Feed(*this, frame_, time_);
    if (feed_) feed_(*this, frame_);
    // Called after the script and the feed, so it sees what they queued along with the events that
    // were already waiting.
    if (tap_) tap_(frame_, queue_);
    // Apply must not add to the queue while it is being walked; ApplyTouch therefore passes its
    // mouse move straight to Apply.
    for (const Event& e : queue_) Apply(e);
    queue_.clear();
    FinishFrame(dt);
}

void Input::SetKeyboardForText(bool taken) {
    // Taking the keyboard works at once, while giving it back waits for the next StartFrame. Keys
    // held in the frame that ends text entry thus do not move the axes in that same frame.
    keyboardForTextNextFrame_ = taken;
    if (taken) keyboardForText_ = true;
}

bool Input::IsKeyboardKey(KeyCode key) {
    // Relies on the enum placing the keyboard keys before Mouse0.
    return key != KeyCode::None && KeyIndex(key) < KeyIndex(KeyCode::Mouse0);
}

void Input::StartFrame() {
    keyboardForText_ = keyboardForTextNextFrame_;
    for (ButtonState& k : keys_) k.NewFrame();
    for (auto& pad : pads_) pad->NewFrame();
    mouseAtFrameStart_ = mouse_;
    scroll_ = {};
    text_.clear();
    // Finished touches stayed listed for the whole last frame so that queries could see them end;
    // only now do they go.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // A finger that sends no event this frame keeps these values and reads as resting.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void Input::Apply(const Event& e) {
    if (const auto* k = std::get_if<KeyEvent>(&e)) {
        ButtonState& s = keys_[static_cast<size_t>(KeyIndex(k->key))];
        if (k->down) {
            // Read before Press changes it: a key-down repeated while the key is held adds no
            // further character to the text.
            bool wasHeld = s.held;
            s.Press();
            if (!wasHeld && k->key == KeyCode::Backspace) text_ += '\b';
            if (!wasHeld && (k->key == KeyCode::Return || k->key == KeyCode::KeypadEnter)) text_ += '\n';
        } else {
            s.Release();
        }
    } else if (const auto* m = std::get_if<MouseMoveEvent>(&e)) {
        // The first position ever reported is where the mouse is, not a movement.
        if (!mouseKnown_) mouseAtFrameStart_ = m->pos;
        mouseKnown_ = true;
        mouse_ = m->pos;
    } else if (const auto* s = std::get_if<ScrollEvent>(&e)) {
        scroll_ += s->delta;
    } else if (const auto* t = std::get_if<TextEvent>(&e)) {
        text_ += t->text;
    } else if (const auto* touch = std::get_if<TouchEvent>(&e)) {
        ApplyTouch(*touch);
    } else if (const auto* a = std::get_if<PadAxisEvent>(&e)) {
        if (Gamepad* pad = ConnectedPad(a->pad)) {
            pad->SetAxis(a->axis, math::Clamp(a->value, -1.f, 1.f));
            // Drift inside the dead zone is stored but does not make the pad the current one.
            if (std::fabs(a->value) >= kDeadZone) MarkUsed(*pad);
        }
    } else if (const auto* b = std::get_if<PadButtonEvent>(&e)) {
        if (Gamepad* pad = ConnectedPad(b->pad)) {
            pad->SetButton(b->button, b->down);
            // Letting go of a button does not count as use.
            if (b->down) MarkUsed(*pad);
        }
    }
}

void Input::ApplyTouch(const TouchEvent& e) {
    if (mouseFollowsTouches_ && (e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved))
        Apply(MouseMoveEvent{e.pos});
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == e.finger; });
    if (e.phase == TouchPhase::Began) {
        if (it == touches_.end()) {
            touches_.push_back({e.finger, e.pos, {}, TouchPhase::Began});
        } else {
            *it = {e.finger, e.pos, {}, TouchPhase::Began};  // a lost end: the finger starts over
        }
        return;
    }
    if (it == touches_.end()) return;  // never began: nothing to move or end
    // Movement adds up over the frame: from x 10, moves to 13 and then 18 give a delta of 8.
    it->deltaPosition += e.pos - it->position;
    it->position = e.pos;
    // A touch that began this frame reads Began until the next frame, however it moved.
    if (it->phase == TouchPhase::Began && (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary))
        return;
    // An end or cancel replaces even Began, so a touch that starts and finishes within one frame
    // reads as finished.
    it->phase = e.phase;
}

void Input::FinishFrame(float dt) {
    // Measured from the frame's start to the last position, so several moves in one frame count as
    // one.
    mouseDelta_ = mouse_ - mouseAtFrameStart_;

    // Each joystick key merges that button over the connected pads and is rewritten whole, so an
    // unplugged pad leaves no key held.
    for (int n = 0; n < kGamepadButtonCount; ++n) {
        ButtonState s;
        bool anyReleased = false;
        for (const auto& pad : pads_) {
            if (!pad->connected()) continue;
            const ButtonState& b = pad->buttonState(n);
            s.held |= b.held;
            s.pressed |= b.pressed;
            anyReleased |= b.released;
        }
        // If one pad lets go while another still holds the button, the shared key stays down and
        // reports no release.
        s.released = anyReleased && !s.held;
        keys_[static_cast<size_t>(KeyIndex(JoystickButtonKey(n)))] = s;
    }

    // Comes after the merge above, so pad buttons count as keys here too.
    anyKey_ = anyKeyDown_ = false;
    for (const ButtonState& k : keys_) {
        anyKey_ |= k.held;
        anyKeyDown_ |= k.pressed;
    }

    // While text entry has the keyboard the target is 0, so a moving axis falls back at the
    // gravity instead of stopping dead.
    smoothedHorizontal_ = Smooth(
        smoothedHorizontal_, KeyTarget(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow), dt);
    smoothedVertical_ = Smooth(smoothedVertical_,
                               KeyTarget(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow), dt);
}

// ---- queries ----------------------------------------------------------------------------------------

const ButtonState& Input::Key(KeyCode key) const {
    int i = KeyIndex(key);
    return i > 0 && i < kKeyCodeCount ? keys_[static_cast<size_t>(i)] : kNoButton;
}

// An index is good for the current frame only: erasing finished touches shifts the later ones
// down. Follow a finger by its `fingerId`.
const Touch& Input::TouchAt(int index) const {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("TouchAt(" + std::to_string(index) + "): there are " +
                                std::to_string(touchCount()) + " touches this frame");
    return touches_[static_cast<size_t>(index)];
}

float Input::KeyTarget(KeyCode pos1, KeyCode pos2, KeyCode neg1, KeyCode neg2) const {
    if (keyboardForText_) return 0.f;
    float pos = KeyHeld(pos1) || KeyHeld(pos2) ? 1.f : 0.f;
    float neg = KeyHeld(neg1) || KeyHeld(neg2) ? 1.f : 0.f;
    // Opposite keys cancel to 0, and two keys for the same direction still give just 1.
    return pos - neg;
}

// The dead zone is applied to each pad before they are compared. The strongest deflection wins;
// values are not added, so two pads cannot exceed one pad's range.
float Input::PadValue(GamepadAxis axis) const {
    float v = 0.f;
    for (const auto& pad : pads_)
        if (pad->connected()) v = Larger(v, DeadZone(pad->axis(axis)));
    return v;
}

// Opposite directions cancel on one pad. If two pads press opposite ways, the lower slot wins,
// because Larger keeps its first argument on a tie.
float Input::DpadValue(GamepadButton positive, GamepadButton negative) const {
    float v = 0.f;
    for (const auto& pad : pads_)
        if (pad->connected())
            v = Larger(v, (pad->button(positive) ? 1.f : 0.f) - (pad->button(negative) ? 1.f : 0.f));
    return v;
}

bool Input::IsAxisName(std::string_view name) {
    return FindAxis(name).has_value();
}

float Input::AxisRawValue(std::string_view name) const {
    auto axis = FindAxis(name);
    // An unknown name reads like an axis at rest; IsAxisName tells the two apart.
    if (!axis) return 0.f;
    switch (*axis) {
        case Axis::Horizontal:
            // The keys come first, so a held D (1) beats a stick pushed fully left (-1).
            return Larger(KeyTarget(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow),
                          PadValue(GamepadAxis::LeftX));
        case Axis::Vertical:
            return Larger(KeyTarget(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow),
                          PadValue(GamepadAxis::LeftY));
        case Axis::LeftTrigger:
            // Apply lets pad values down to -1 through, so the clamp is what keeps a trigger at 0
            // or above.
            return math::Clamp01(PadValue(GamepadAxis::LeftTrigger));
        case Axis::RightTrigger:
            return math::Clamp01(PadValue(GamepadAxis::RightTrigger));
        case Axis::RightStickHorizontal:
            return PadValue(GamepadAxis::RightX);
        case Axis::RightStickVertical:
            return PadValue(GamepadAxis::RightY);
        case Axis::DpadHorizontal:
            return DpadValue(GamepadButton::DpadRight, GamepadButton::DpadLeft);
        case Axis::DpadVertical:
            return DpadValue(GamepadButton::DpadUp, GamepadButton::DpadDown);
        case Axis::MouseX:
            return mouseDelta_.x * kMouseAxisScale;
        case Axis::MouseY:
            return mouseDelta_.y * kMouseAxisScale;
        case Axis::MouseScrollWheel:
            return scroll_.y * kMouseAxisScale;
    }
    return 0.f;
}

float Input::AxisValue(std::string_view name) const {
    auto axis = FindAxis(name);
    if (!axis) return 0.f;
    // Only the key part is smoothed, while the stick counts as it is: keys at 0.3 and a stick at
    // -0.6 give -0.6.
    if (*axis == Axis::Horizontal) return Larger(smoothedHorizontal_, PadValue(GamepadAxis::LeftX));
    if (*axis == Axis::Vertical) return Larger(smoothedVertical_, PadValue(GamepadAxis::LeftY));
    return AxisRawValue(name);  // analog and mouse axes are not smoothed
}

// ---- gamepads and devices -----------------------------------------------------------------------------

Gamepad* Input::gamepad(int index) const {
    // An unplugged slot is still returned; use ConnectedPad where that matters. Slots are
    // allocated one by one, so a pointer survives `pads_` growing.
    return index >= 0 && index < static_cast<int>(pads_.size()) ? pads_[static_cast<size_t>(index)].get()
                                                                : nullptr;
}

Gamepad* Input::ConnectedPad(int index) const {
    Gamepad* pad = gamepad(index);
    return pad && pad->connected() ? pad : nullptr;
}

Gamepad* Input::currentGamepad() const {
    Gamepad* best = nullptr;
    for (const auto& pad : pads_)
        if (pad->connected() && (!best || pad->lastUsed_ > best->lastUsed_)) best = pad.get();
    return best;
}

std::vector<Gamepad*> Input::connectedGamepads() const {
    std::vector<Gamepad*> out;
    for (const auto& pad : pads_)
        if (pad->connected()) out.push_back(pad.get());
    return out;
}

// An unplugged slot still carries its old device id, hence the check that it is connected.
Gamepad* Input::gamepadForDevice(int deviceId) const {
    for (const auto& pad : pads_)
        if (pad->connected() && pad->deviceId() == deviceId) return pad.get();
    return nullptr;
}

int Input::AddDevice(InputDeviceInfo info) {
    DeviceList::Added added = devices_.Add(std::move(info));
    // Never null, since Add has just recorded this id.
    const InputDeviceInfo& device = *devices_.Find(added.id);
    if (device.deviceClass == "Gamepad") {
        Gamepad* slot = nullptr;
        for (const auto& pad : pads_)  // a returning pad gets its old slot if it is still free
            if (!pad->connected() && pad->deviceId() == added.id) slot = pad.get();
        // Next choice is the lowest free slot, then a new one. Say pads in slots 0 and 1 are both
        // unplugged: the second returns to slot 1, a new pad takes slot 0, and the first, coming
        // back later, gets slot 2.
        for (size_t i = 0; !slot && i < pads_.size(); ++i)
            if (!pads_[i]->connected()) slot = pads_[i].get();
        if (!slot)
            slot =
                pads_.emplace_back(std::make_unique<Gamepad>(static_cast<int>(pads_.size()), &rumble_)).get();
        slot->Connect(added.id, device.name);
        // Plugging in counts as use, so a new pad can become the current one before it sends any
        // input.
        MarkUsed(*slot);
    }
    InputDeviceInfo copy = device;  // listeners may add or remove devices
    devices_.Notify(copy, added.change);
    return added.id;
}

bool Input::RemoveDevice(int id) {
    InputDeviceInfo removed;
    if (!devices_.Remove(id, &removed)) return false;
    // Done before listeners run, so they already find the slot disconnected and at rest.
    for (const auto& pad : pads_)
        if (pad->connected() && pad->deviceId() == id) pad->Disconnect();
    devices_.Notify(removed, DeviceChange::Removed);
    return true;
}

Gamepad& Input::AddFakeGamepad(std::string name) {
    // Distinct paths, so a new fake pad is never taken for a returning one.
    int id = AddDevice(DeviceList::FakeGamepad(std::move(name), ++fakePads_));
    // AddDevice returns a device id, not a slot index, so the slot has to be searched for.
    for (const auto& pad : pads_)
        if (pad->deviceId() == id) return *pad;
    throw std::logic_error("a gamepad device got no slot");
}

void Input::SetScript(std::unique_ptr<ScriptedInput> script) {
    // Null turns scripting off. The old script is destroyed here, so a script must not replace
    // itself from inside its own Feed.
    script_ = std::move(script);
}

}  // namespace engine

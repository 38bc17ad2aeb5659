#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/ButtonState.h"
#include "engine/input/DeviceList.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class ScriptedInput;

// Keyboard, mouse, touch and gamepad state of one frame, with the named axes game code reads.
//
// Feeding: the backend (or a script, or a test) queues events at any time, from the thread that
// runs the frame loop; they are applied in order at BeginFrame, which World::Step calls first
// thing each frame. So KeyPressed and friends answer "did this happen since the last frame
// began", and a press and release queued within one frame still read as pressed-this-frame and
// released-this-frame.
//
// Coordinates: mouse and touch positions are screen pixels with the origin at the bottom left
// and y growing upwards (the SDL backend flips SDL's top-left y: y = screenHeight - sdlY).
//
// Named axes (AxisValue smooths key input, AxisRawValue does not):
//   "Horizontal"            A/D, Left/Right arrows, left stick X
//   "Vertical"              S/W, Down/Up arrows, left stick Y (up positive)
//   "Left Trigger", "Right Trigger"                     0..1
//   "RightStickHorizontal", "RightStickVertical"         -1..1
//   "DpadHorizontal", "DpadVertical"                     -1, 0 or 1 from the d-pad buttons
//   "Mouse X", "Mouse Y"    this frame's mouse movement in pixels times 0.1
//   "Mouse ScrollWheel"     this frame's vertical scroll in notches times 0.1
// Keys move the smoothed value toward the target at 3 units/s and fall back to 0 at 3 units/s;
// pressing the opposite way snaps the value to 0 first. Analog pad values below 0.19 in
// magnitude read as 0 and pass unchanged above it; with several pads (and keys) the value of
// largest magnitude wins. An unknown axis name reads 0 rather than throwing, because game code
// polls axes every frame.
//
// Game code usually goes through the free functions in engine::input below, which read the
// current world's Input.
class Input : public WorldSystem {
public:
    static constexpr float kDeadZone = 0.19f;
    static constexpr float kKeySensitivity = 3.f;
    static constexpr float kKeyGravity = 3.f;
    static constexpr float kMouseAxisScale = 0.1f;

    Input();  // with the headless keyboard and mouse devices
    // A world's input, made on its first use: it counts the frames and time the world has run,
    // as if it had been there from the start.
    explicit Input(const World& world);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input();

    // ---- frame --------------------------------------------------------------------------------
    // Uses the current world's unscaled delta time (0 without a world) for axis smoothing.
    void BeginFrame();
    void BeginFrame(float unscaledDt);
    // Number of BeginFrame calls so far (1 during the first frame), and their summed dt.
    uint64_t frame() const { return frame_; }
    double time() const { return time_; }

    // ---- feeding (applied at the next BeginFrame) -------------------------------------------------
    // False for KeyCode::None, values outside the enum and JoystickButtonN (use
    // QueueGamepadButton). Mouse0..2 are the same as QueueMouseButton.
    bool QueueKey(KeyCode key, bool down);
    void QueueMouseMove(Vec2 screenPos);
    bool QueueMouseButton(int button, bool down);  // false unless 0..2
    void QueueScroll(Vec2 delta);                  // notches; y positive away from the user
    void QueueText(std::string utf8);
    void QueueTouch(int fingerId, TouchPhase phase, Vec2 screenPos);
    // Events for a pad index that is not connected when the frame begins are dropped.
    bool QueueGamepadAxis(int pad, GamepadAxis axis, float value);  // false for NaN
    bool QueueGamepadButton(int pad, int button, bool down);        // false unless 0..19

    // ---- keys and mouse -------------------------------------------------------------------------
    bool KeyHeld(KeyCode key) const { return Key(key).held; }
    bool KeyPressed(KeyCode key) const { return Key(key).pressed; }
    bool KeyReleased(KeyCode key) const { return Key(key).released; }
    // 0 left, 1 right, 2 middle; other numbers read as not pressed.
    bool MouseHeld(int button) const { return KeyHeld(MouseKey(button)); }
    bool MousePressed(int button) const { return KeyPressed(MouseKey(button)); }
    bool MouseReleased(int button) const { return KeyReleased(MouseKey(button)); }
    Vec3 mousePosition() const { return {mouse_.x, mouse_.y, 0.f}; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    Vec2 mouseScrollDelta() const { return scroll_; }
    // Any key, mouse button or controller button held / pressed this frame.
    bool anyKey() const { return anyKey_; }
    bool anyKeyDown() const { return anyKeyDown_; }
    // Text typed this frame (UTF-8); Backspace adds '\b', Return and KeypadEnter add '\n'.
    const std::string& typedText() const { return text_; }

    // ---- touches ------------------------------------------------------------------------------
    // Touches in the order they began. One that ended or was canceled is reported for the frame
    // it ended in and gone the frame after; one that did not move reads Stationary.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Throws std::out_of_range naming the index and the count.
    const Touch& TouchAt(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    // On a phone the pointer is the finger: with this on, each touch that begins or moves also
    // moves the mouse position (never the buttons), so rules that aim at "the mouse pointer"
    // follow the finger, and the toolkit takes no mouse pointer at all.
    void SetMouseFollowsTouches(bool on) { mouseFollowsTouches_ = on; }
    bool mouseFollowsTouches() const { return mouseFollowsTouches_; }

    // ---- axes ---------------------------------------------------------------------------------
    float AxisValue(std::string_view name) const;
    float AxisRawValue(std::string_view name) const;
    static bool IsAxisName(std::string_view name);

    // ---- gamepads -----------------------------------------------------------------------------
    // The connected pad that most recently had a press or a stick beyond the dead zone (or was
    // plugged in), or null.
    Gamepad* currentGamepad() const;
    Gamepad* gamepad(int index) const;  // a slot, connected or not; null past the last slot
    std::vector<Gamepad*> connectedGamepads() const;
    Gamepad* gamepadForDevice(int deviceId) const;
    // Where Gamepad::SetMotorSpeeds goes; set by the SDL backend.
    void SetRumbleSink(RumbleSink sink) { rumble_ = std::move(sink); }

    // ---- devices ------------------------------------------------------------------------------
    // Listeners hear of changes at once, inside AddDevice / RemoveDevice. Adding a "Gamepad"
    // device connects a pad slot (its old one if it is a reconnection); removing it disconnects
    // the slot, which drops to rest without release edges.
    const std::vector<InputDeviceInfo>& devices() const { return devices_.devices(); }
    int AddDevice(InputDeviceInfo info);  // returns the device id
    bool RemoveDevice(int id);            // false for an unknown id
    int OnDeviceChange(DeviceListener listener) { return devices_.Subscribe(std::move(listener)); }
    bool Unsubscribe(int subscription) { return devices_.Unsubscribe(subscription); }
    // A headless pad, connected at once.
    Gamepad& AddFakeGamepad(std::string name = "Headless Gamepad");

    // ---- scripted input -----------------------------------------------------------------------
    // Fed at the start of each BeginFrame, before the queue is applied.
    void SetScript(std::unique_ptr<ScriptedInput> script);
    ScriptedInput* script() const { return script_.get(); }

    // ---- recording and replaying ----------------------------------------------------------------
    // Any queued event, as the Queue functions above would queue it (without their checks).
    void Queue(InputEvent event) { queue_.push_back(std::move(event)); }
    // Called in each BeginFrame after the script (frame numbers as frame()): the feed may queue
    // events and change devices; the tap then sees every event the frame applies, in order.
    using FrameFeed = std::function<void(Input&, uint64_t frame)>;
    using FrameTap = std::function<void(uint64_t frame, const std::vector<InputEvent>& events)>;
    void SetFrameFeed(FrameFeed feed) { feed_ = std::move(feed); }
    void SetFrameTap(FrameTap tap) { tap_ = std::move(tap); }
    // ---- text entry ---------------------------------------------------------------------------
    // While a focused text field takes the keyboard, the free functions below (what game code
    // reads) see no keyboard key held, pressed or released, and the key-driven axes read 0, so
    // typing never moves, fires or pauses; mouse buttons and gamepads are unaffected, and so are
    // the member reads the toolkit's widgets use. Handing the keyboard back takes effect at the
    // next frame, so the key that ended the entry (Escape, Return) does not reach game code.
    void SetKeyboardForText(bool taken);
    bool keyboardForText() const { return keyboardForText_; }
    // A keyboard key, as opposed to a mouse button or a gamepad button.
    static bool IsKeyboardKey(KeyCode key);

private:
    void OnFrameStart(World& world) override;

    using Event = InputEvent;

    static KeyCode MouseKey(int button) {
        return button >= 0 && button < kMouseButtonCount ? MouseButtonKey(button) : KeyCode::None;
    }
    const ButtonState& Key(KeyCode key) const;
    Gamepad* ConnectedPad(int index) const;
    void StartFrame();
    void Apply(const Event& e);
    void ApplyTouch(const TouchEvent& e);
    void FinishFrame(float dt);
    float PadValue(GamepadAxis axis) const;  // largest magnitude over pads, after the dead zone
    float DpadValue(GamepadButton positive, GamepadButton negative) const;
    float KeyTarget(KeyCode pos1, KeyCode pos2, KeyCode neg1, KeyCode neg2) const;
    void MarkUsed(Gamepad& pad) { pad.lastUsed_ = ++useCounter_; }

    std::vector<Event> queue_;
    std::array<ButtonState, kKeyCodeCount> keys_{};
    Vec2 mouse_;
    Vec2 mouseAtFrameStart_;
    bool keyboardForText_ = false;
    bool keyboardForTextNextFrame_ = false;
    Vec2 mouseDelta_;
    bool mouseKnown_ = false;
    Vec2 scroll_;
    std::string text_;
    std::vector<Touch> touches_;
    bool mouseFollowsTouches_ = false;
    bool anyKey_ = false;
    bool anyKeyDown_ = false;
    float smoothedHorizontal_ = 0.f;
    float smoothedVertical_ = 0.f;

    std::vector<std::unique_ptr<Gamepad>> pads_;
    RumbleSink rumble_;
    uint64_t useCounter_ = 0;
    int fakePads_ = 0;
    DeviceList devices_;

    std::unique_ptr<ScriptedInput> script_;
    FrameFeed feed_;
    FrameTap tap_;
    uint64_t frame_ = 0;
    double time_ = 0.0;
};

// Class-wide input as game code calls it: engine::input::KeyPressed(KeyCode::Space),
// engine::input::AxisValue("Horizontal"), ... Each reads World::Current().input().
namespace input {
bool KeyHeld(KeyCode key);
bool KeyPressed(KeyCode key);
bool KeyReleased(KeyCode key);
bool MouseHeld(int button);
bool MousePressed(int button);
bool MouseReleased(int button);
Vec3 mousePosition();
Vec2 mouseScrollDelta();
bool anyKey();
bool anyKeyDown();
const std::string& typedText();
int touchCount();
Touch TouchAt(int index);
float AxisValue(std::string_view name);
float AxisRawValue(std::string_view name);
Gamepad* currentGamepad();
const std::vector<InputDeviceInfo>& devices();
int OnDeviceChange(DeviceListener listener);
bool Unsubscribe(int subscription);
}  // namespace input

}  // namespace engine

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/ButtonState.h"
#include "engine/input/KeyCode.h"

namespace engine {

// Stick axes run -1..1 with right and up positive (the SDL backend flips SDL's down-positive
// Y); triggers run 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int kGamepadAxisCount = 6;

const char* GamepadAxisName(GamepadAxis axis);
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name);

// Button numbers, the same as the N of KeyCode::JoystickButtonN.
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    LeftShoulder,
    RightShoulder,
    Back,
    Start,
    LeftStick,
    RightStick,
    Guide,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Misc,
    Paddle1,
    Paddle2,
    Paddle3,
    Paddle4,
};
static_assert(static_cast<int>(GamepadButton::Paddle4) + 1 == kGamepadButtonCount);

constexpr int ButtonIndex(GamepadButton b) {
    return static_cast<int>(b);
}

// Where rumble requests go: the SDL backend forwards them to the controller.
using RumbleSink = std::function<void(int pad, float low, float high)>;

// One controller slot. Slots keep their index while a pad is unplugged, so a pad that comes
// back finds its old slot. State is fed by Input at the start of each frame.
class Gamepad {
public:
    Gamepad(int index, const RumbleSink* sink) : index_(index), sink_(sink) {}
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // Most recently used connected pad of the current world, or null.
    static Gamepad* current();

    int index() const { return index_; }
    int deviceId() const { return deviceId_; }
    bool connected() const { return connected_; }
    const std::string& name() const { return name_; }

    // Raw values as the device sent them; Input's named axes apply the dead zone.
    float axis(GamepadAxis a) const { return axes_[static_cast<size_t>(a)]; }
    Vec2 leftStick() const { return {axis(GamepadAxis::LeftX), axis(GamepadAxis::LeftY)}; }
    Vec2 rightStick() const { return {axis(GamepadAxis::RightX), axis(GamepadAxis::RightY)}; }
    float leftTrigger() const { return axis(GamepadAxis::LeftTrigger); }
    float rightTrigger() const { return axis(GamepadAxis::RightTrigger); }

    // Out-of-range buttons read as not pressed.
    bool button(int b) const { return Valid(b) && buttons_[static_cast<size_t>(b)].held; }
    bool buttonDown(int b) const { return Valid(b) && buttons_[static_cast<size_t>(b)].pressed; }
    bool buttonUp(int b) const { return Valid(b) && buttons_[static_cast<size_t>(b)].released; }
    bool button(GamepadButton b) const { return button(ButtonIndex(b)); }
    bool buttonDown(GamepadButton b) const { return buttonDown(ButtonIndex(b)); }
    bool buttonUp(GamepadButton b) const { return buttonUp(ButtonIndex(b)); }

    // Motor speeds are clamped to 0..1 and remembered; a connected pad forwards them to the sink.
    void SetMotorSpeeds(float low, float high);
    void ResetHaptics() { SetMotorSpeeds(0.f, 0.f); }
    float lowFrequencyMotor() const { return low_; }
    float highFrequencyMotor() const { return high_; }

private:
    friend class Input;

    static bool Valid(int b) { return b >= 0 && b < kGamepadButtonCount; }
    void Connect(int deviceId, std::string name);
    void Disconnect();  // state drops to rest without release edges
    void NewFrame();
    void SetAxis(GamepadAxis a, float value) { axes_[static_cast<size_t>(a)] = value; }
    void SetButton(int b, bool down);
    const ButtonState& buttonState(int b) const { return buttons_[static_cast<size_t>(b)]; }

    int index_;
    const RumbleSink* sink_;
    int deviceId_ = 0;
    bool connected_ = false;
    std::string name_;
    std::array<float, kGamepadAxisCount> axes_{};
    std::array<ButtonState, kGamepadButtonCount> buttons_{};
    float low_ = 0.f, high_ = 0.f;
    uint64_t lastUsed_ = 0;  // Input's use counter when this pad last had input
};

}  // namespace engine

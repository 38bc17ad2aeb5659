/*
 * Keeps the connection, axes, buttons and motor speeds of one controller slot, and maps axes to
 * names and back. Input feeds the state through the private methods, while motor speeds go the
 * other way, out through the sink.
 */
#include "engine/input/Gamepad.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
constexpr const char* kAxisNames[kGamepadAxisCount] = {"LeftX",  "LeftY",       "RightX",
                                                       "RightY", "LeftTrigger", "RightTrigger"};

// NaN fails every ordering comparison, so it is turned into 0 before the clamp.
float Motor(float v) {
    return std::isnan(v) ? 0.f : math::Clamp01(v);
}
}  // namespace

const char* GamepadAxisName(GamepadAxis axis) {
    int i = static_cast<int>(axis);
    return i >= 0 && i < kGamepadAxisCount ? kAxisNames[i] : "Unknown";
}

std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name) {
    for (int i = 0; i < kGamepadAxisCount; ++i)
        if (name == kAxisNames[i]) return static_cast<GamepadAxis>(i);
    return std::nullopt;
}

Gamepad* Gamepad::current() {
    return World::Current().input().currentGamepad();
}

void Gamepad::SetMotorSpeeds(float low, float high) {
    low_ = Motor(low);
    high_ = Motor(high);
    // The sink pointer may be null and the function behind it empty, so both are tested.
    if (connected_ && sink_ && *sink_) (*sink_)(index_, low_, high_);
}

void Gamepad::Connect(int deviceId, std::string name) {
    deviceId_ = deviceId;
    name_ = std::move(name);
    connected_ = true;
}

// The device id and name stay, which lets Input find this slot again for a returning device.
void Gamepad::Disconnect() {
    connected_ = false;
    axes_.fill(0.f);
    for (ButtonState& b : buttons_) b.Reset();
    low_ = high_ = 0.f;
}

void Gamepad::NewFrame() {
    for (ButtonState& b : buttons_) b.NewFrame();
}

void Gamepad::SetButton(int b, bool down) {
    if (!Valid(b)) return;
    if (down)
        buttons_[static_cast<size_t>(b)].Press();
    else
        buttons_[static_cast<size_t>(b)].Release();
}

}  // namespace engine

/*
 * Free functions that let game code read input without holding a world: a call looks up the
 * current world's Input afresh and forwards to the member of the same name, so results follow a
 * switch of world. The three keyboard reads first pass through ForGame, which hides keys while a
 * text field has the keyboard.
 */
#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace engine::input {

namespace {
Input& Current() {
    return World::Current().input();
}
// Keys a focused text field has taken read as up.
bool ForGame(const Input& in, KeyCode key) {
    return !in.keyboardForText() || !Input::IsKeyboardKey(key);
}
}  // namespace

bool KeyHeld(KeyCode key) {
    const Input& in = Current();
    return ForGame(in, key) && in.KeyHeld(key);
}
bool KeyPressed(KeyCode key) {
    const Input& in = Current();
    return ForGame(in, key) && in.KeyPressed(key);
}
bool KeyReleased(KeyCode key) {
    const Input& in = Current();
    return ForGame(in, key) && in.KeyReleased(key);
}
bool MouseHeld(int button) {
    return Current().MouseHeld(button);
}
bool MousePressed(int button) {
    return Current().MousePressed(button);
}
bool MouseReleased(int button) {
    return Current().MouseReleased(button);
}
Vec3 mousePosition() {
    return Current().mousePosition();
}
Vec2 mouseScrollDelta() {
    return Current().mouseScrollDelta();
}
bool anyKey() {
    return Current().anyKey();
}
bool anyKeyDown() {
    return Current().anyKeyDown();
}
const std::string& typedText() {
    return Current().typedText();
}
int touchCount() {
    return Current().touchCount();
}
// Returns a copy, so the caller's Touch outlives later changes to the touch list.
Touch TouchAt(int index) {
    return Current().TouchAt(index);
}
float AxisValue(std::string_view name) {
    return Current().AxisValue(name);
}
float AxisRawValue(std::string_view name) {
    return Current().AxisRawValue(name);
}
Gamepad* currentGamepad() {
    return Current().currentGamepad();
}
const std::vector<InputDeviceInfo>& devices() {
    return Current().devices();
}
int OnDeviceChange(DeviceListener listener) {
    return Current().OnDeviceChange(std::move(listener));
}
// Subscription ids belong to one Input, so call this while the world that was current at
// OnDeviceChange is current.
bool Unsubscribe(int subscription) {
    return Current().Unsubscribe(subscription);
}

}  // namespace engine::input

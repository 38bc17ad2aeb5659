#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace engine::input {

namespace {
Input& Current() {
    return World::Current().input();
}
}  // namespace

bool GetKey(KeyCode key) {
    return Current().GetKey(key);
}
bool GetKeyDown(KeyCode key) {
    return Current().GetKeyDown(key);
}
bool GetKeyUp(KeyCode key) {
    return Current().GetKeyUp(key);
}
bool GetMouseButton(int button) {
    return Current().GetMouseButton(button);
}
bool GetMouseButtonDown(int button) {
    return Current().GetMouseButtonDown(button);
}
bool GetMouseButtonUp(int button) {
    return Current().GetMouseButtonUp(button);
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
const std::string& inputString() {
    return Current().inputString();
}
int touchCount() {
    return Current().touchCount();
}
Touch GetTouch(int index) {
    return Current().GetTouch(index);
}
float GetAxis(std::string_view name) {
    return Current().GetAxis(name);
}
float GetAxisRaw(std::string_view name) {
    return Current().GetAxisRaw(name);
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
bool Unsubscribe(int subscription) {
    return Current().Unsubscribe(subscription);
}

}  // namespace engine::input

#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputDevice.h"

namespace engine {

// The connected input devices and the listeners told when one comes or goes. Listeners run at
// once, inside Add / Remove; they may subscribe or unsubscribe (themselves too) while running.
class DeviceList {
public:
    struct Added {
        int id;
        DeviceChange change;  // Added, or Reconnected when a removed device with the same path returns
    };

    // Records the device without telling listeners (the owner calls Notify once it is ready).
    // A device whose class and path (or name, if the path is empty) match a removed one gets its
    // old id back and counts as Reconnected.
    Added Add(InputDeviceInfo info);
    // False when no device has this id.
    bool Remove(int id, InputDeviceInfo* removed = nullptr);
    const InputDeviceInfo* Find(int id) const;
    const std::vector<InputDeviceInfo>& devices() const { return devices_; }

    int Subscribe(DeviceListener listener);
    bool Unsubscribe(int subscription);
    void Notify(const InputDeviceInfo& device, DeviceChange change);

    // Headless stand-ins; the SDL backend reports the real ones.
    static InputDeviceInfo FakeKeyboard();
    static InputDeviceInfo FakeMouse();
    static InputDeviceInfo FakeGamepad(std::string name, int serial);

private:
    static std::string Identity(const InputDeviceInfo& d);

    std::vector<InputDeviceInfo> devices_;
    std::vector<std::pair<std::string, int>> gone_;  // identity -> id of removed devices
    std::vector<std::pair<int, DeviceListener>> listeners_;
    int nextId_ = 1;
    int nextSubscription_ = 1;
};

}  // namespace engine

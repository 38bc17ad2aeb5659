#pragma once

#include <functional>
#include <string>

namespace engine {

// One input device as the device list reports it.
struct InputDeviceInfo {
    int id = 0;  // handed out by the device list; ignored when adding
    std::string name;
    std::string deviceClass;  // "Keyboard", "Mouse" or "Gamepad"
    std::string path;  // distinct per device and stable across unplug / replug: recognises a reconnection
    std::string layout;
    std::string manufacturer;
    std::string interfaceName;  // "SDL", "Headless", ...
};

enum class DeviceChange { Added, Removed, Reconnected };

const char* DeviceChangeName(DeviceChange change);

using DeviceListener = std::function<void(const InputDeviceInfo&, DeviceChange)>;

}  // namespace engine

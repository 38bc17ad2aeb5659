/*
 * Keeps the connected devices, and the identity and id of removed ones, so that a device coming
 * back is recognised and keeps its id. Add and Remove change only these lists; the owner calls
 * Notify separately, once its own state matches the change.
 */
#include "engine/input/DeviceList.h"

#include <algorithm>

namespace engine {

const char* DeviceChangeName(DeviceChange change) {
    switch (change) {
        case DeviceChange::Added:
            return "Added";
        case DeviceChange::Removed:
            return "Removed";
        case DeviceChange::Reconnected:
            return "Reconnected";
    }
    return "Unknown";
}

// The path is preferred because two devices may share a name. Class "Gamepad" with path
// "/Gamepad1" gives "Gamepad", a newline and "/Gamepad1".
std::string DeviceList::Identity(const InputDeviceInfo& d) {
    return d.deviceClass + '\n' + (d.path.empty() ? d.name : d.path);
}

DeviceList::Added DeviceList::Add(InputDeviceInfo info) {
    std::string identity = Identity(info);
    auto back = std::find_if(gone_.begin(), gone_.end(), [&](const auto& g) { return g.first == identity; });
    Added result{0, DeviceChange::Added};
    if (back != gone_.end()) {
        result = {back->second, DeviceChange::Reconnected};
        // The entry is used up, so a second device with the same identity cannot be given the same
        // id.
        gone_.erase(back);
    } else {
        result.id = nextId_++;
    }
    info.id = result.id;
    devices_.push_back(std::move(info));
    return result;
}

bool DeviceList::Remove(int id, InputDeviceInfo* removed) {
    auto it =
        std::find_if(devices_.begin(), devices_.end(), [id](const InputDeviceInfo& d) { return d.id == id; });
    if (it == devices_.end()) return false;
    // The identity has to be built before the move below takes the strings out of the entry.
    gone_.emplace_back(Identity(*it), id);
    if (removed) *removed = std::move(*it);
    devices_.erase(it);
    return true;
}

// The pointer leads into `devices_` and holds only until the next Add or Remove.
const InputDeviceInfo* DeviceList::Find(int id) const {
    for (const InputDeviceInfo& d : devices_)
        if (d.id == id) return &d;
    return nullptr;
}

int DeviceList::Subscribe(DeviceListener listener) {
    int id = nextSubscription_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

bool DeviceList::Unsubscribe(int subscription) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [subscription](const auto& l) { return l.first == subscription; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

void DeviceList::Notify(const InputDeviceInfo& device, DeviceChange change) {
    // Listeners may change the list while we walk it: walk a snapshot of ids and skip any
    // that unsubscribed meanwhile. Copies keep a listener alive while it removes itself.
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (const auto& l : listeners_) ids.push_back(l.first);
    // The caller's reference may lead into `devices_`, which a listener can change.
    const InputDeviceInfo copy = device;
    for (int id : ids) {
        // Looked up again for each id, since an earlier listener may have moved or erased entries.
        // One that subscribes during the walk is not in `ids` and first hears of the next change.
        auto it =
            std::find_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; });
        if (it == listeners_.end()) continue;
        DeviceListener fn = it->second;
        fn(copy, change);
    }
}

InputDeviceInfo DeviceList::FakeKeyboard() {
    return {0, "Keyboard", "Keyboard", "/Keyboard", "Keyboard", "", "Headless"};
}

InputDeviceInfo DeviceList::FakeMouse() {
    return {0, "Mouse", "Mouse", "/Mouse", "Mouse", "", "Headless"};
}

InputDeviceInfo DeviceList::FakeGamepad(std::string name, int serial) {
    return {0,         std::move(name), "Gamepad", "/Gamepad" + std::to_string(serial),
            "Gamepad", "Headless",      "Headless"};
}

}  // namespace engine

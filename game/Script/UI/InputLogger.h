#pragma once

#include <string>

#include "engine/input/InputDevice.h"
#include "engine/scene/Component.h"

// Appends the list of input devices to "input_log.txt" in the data folder at start-up and on
// every device change, so a player's report of a pad that does nothing comes with what the game
// saw. The file is never truncated and grows across runs.
class InputLogger : public engine::Component {
    ENGINE_COMPONENT(InputLogger, engine::Component)
public:
    std::string logPath;

    // What a device says about itself; the input reports no capabilities text.
    struct DescriptionRecord {
        std::string interfaceName;
        std::string deviceClass;
        std::string manufacturer;
        std::string product;
        std::string capabilities;
    };
    static std::string DescriptionText(const DescriptionRecord& d);
    // The block of one device, separator line included.
    static std::string DeviceBlock(const engine::InputDeviceInfo& device);

    void OnActivate() override;
    void OnDestroyed() override;

    void LogDevices(const std::string& header);
    void OnDeviceChange(const engine::InputDeviceInfo& device, engine::DeviceChange change);

private:
    int subscription_ = 0;
};

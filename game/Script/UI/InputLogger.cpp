/*
 * Turns the current device list into text, a header followed by one block per device, and appends
 * it in a single call. Activation writes the initial list and then subscribes to device changes;
 * each change writes the whole list again under its own header. Destruction ends the subscription,
 * whose callback holds a plain pointer to this component.
 */
#include "Script/UI/InputLogger.h"

#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"

namespace {

constexpr const char* kFileName = "input_log.txt";
constexpr size_t kCapabilitiesShown = 40;

// The first `count` UTF-16 code units of a UTF-8 text (characters beyond the basic plane count
// two), and whether anything was left out.
std::string FirstUtf16Units(const std::string& text, size_t count, bool* cut) {
    size_t units = 0, i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length of the sequence, so a character is taken whole or
        // not at all. Four-byte characters need a surrogate pair: with 39 of 40 units used, one of
        // them would make 41, and the text ends at 39.
        const size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const size_t width = bytes == 4 ? 2 : 1;
        if (units + width > count) break;
        units += width;
        i += bytes;
    }
    *cut = i < text.size();
    return text.substr(0, i);
}

}  // namespace

// Picks the first usable source in order: maker with product, product alone, device class, then
// shortened capabilities. A maker without a product is ignored.
std::string InputLogger::DescriptionText(const DescriptionRecord& d) {
    std::string text;
    if (!d.product.empty() && !d.manufacturer.empty()) {
        text = d.manufacturer + " " + d.product;
    } else if (!d.product.empty()) {
        text = d.product;
    } else if (!d.deviceClass.empty()) {
        text = d.deviceClass;
    } else if (!d.capabilities.empty()) {
        bool cut = false;
        text = FirstUtf16Units(d.capabilities, kCapabilitiesShown, &cut);
        if (cut) text += "...";
    } else {
        // Returns at once, because the interface name is already the whole text here and the
        // suffix below would repeat it.
        return d.interfaceName.empty() ? "<Empty Device Description>" : d.interfaceName;
    }
    if (!d.interfaceName.empty()) text += " (" + d.interfaceName + ")";
    return text;
}

std::string InputLogger::DeviceBlock(const engine::InputDeviceInfo& device) {
    // The input's device name is the product name the device reports.
    const DescriptionRecord record{device.interfaceName, device.deviceClass, device.manufacturer, device.name,
                                   ""};
    std::string block =
        "Name: " + device.name + "\nType: " + device.deviceClass + "\nPath: " + device.path + "\n";
    block += engine::fmtx::Composite("Description: {0}\n", DescriptionText(record));
    block += "Layout: " + device.layout + "\nManufacturer: " + device.manufacturer +
             "\nInterface: " + device.interfaceName + "\n------------------------\n";
    return block;
}

void InputLogger::OnActivate() {
    std::string folder = engine::Application::dataFolderPath();
    // Adds the separator only when it is missing; an empty folder stays empty, so the path doesn't
    // turn into one at the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    logPath = folder + kFileName;
    LogDevices("=== Initial Connected Devices ===");
    subscription_ = sceneObject().world().input().OnDeviceChange(
        [this](const engine::InputDeviceInfo& device, engine::DeviceChange change) {
            OnDeviceChange(device, change);
        });
}

void InputLogger::OnDestroyed() {
    // Zero stands for no subscription, so destruction without a prior activation has nothing to
    // undo.
    if (subscription_ != 0) sceneObject().world().input().Unsubscribe(subscription_);
    subscription_ = 0;
}

void InputLogger::OnDeviceChange(const engine::InputDeviceInfo& device, engine::DeviceChange change) {
    LogDevices(engine::fmtx::Composite("=== Device Changed ({0}): {1} ===", engine::DeviceChangeName(change),
                                       device.name));
}

void InputLogger::LogDevices(const std::string& header) {
    std::string text = header + "\n";
    // The list is read anew for every entry, so it shows the devices as the input reports them at
    // that moment.
    for (const engine::InputDeviceInfo& device : sceneObject().world().input().devices())
        text += DeviceBlock(device);
    engine::Application::AppendAllText(kFileName, text);
}

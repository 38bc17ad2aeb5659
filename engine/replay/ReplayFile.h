#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/input/InputDevice.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/ScreenModel.h"

namespace engine {

// A device plugged in (with the id the device list gave it) or taken out (only the id counts).
struct ReplayDevice {
    bool added = true;
    InputDeviceInfo info;
};

// The window and display as the backend reported them.
struct ReplayScreen {
    int width = 0;
    int height = 0;
    FullScreenMode mode = FullScreenMode::Windowed;
    Resolution display;
    // The logical size the interface lays out on when the backend fixes one (0: the window's).
    int uiWidth = 0;
    int uiHeight = 0;
    bool operator==(const ReplayScreen&) const = default;
};

// What changed at one frame. Frame 1 is the first frame; frame 0 holds what happened before it
// (devices the backend listed at start-up). Only frames where something changed are kept.
struct ReplayFrame {
    uint64_t frame = 0;
    std::optional<float> step;  // the frame's unscaled step, when it differs from the one before
    std::vector<bool> focus;    // window focus changes before the frame, in order
    std::vector<ReplayDevice> devices;
    std::optional<ReplayScreen> screen;
    std::vector<InputEvent> events;  // applied in this order at the frame's start

    bool empty() const { return !step && focus.empty() && devices.empty() && !screen && events.empty(); }
};

// A recorded run: enough to play it again exactly in the same build.
struct Replay {
    static constexpr uint32_t kFormatVersion = 1;

    uint32_t version = kFormatVersion;
    std::string build;  // the id of the build that recorded it
    uint64_t seed = 0;
    // Start options as the runner names them ("scene", "clock", "file:settings.json", ...).
    std::vector<std::pair<std::string, std::string>> options;
    uint64_t frameCount = 0;
    std::vector<ReplayFrame> frames;  // frame numbers increasing, none past frameCount

    const std::string* Option(std::string_view key) const;
};

struct ReplayError {
    enum class Kind { NotAReplay, Version, Build, Truncated, Corrupt };
    Kind kind;
    std::string message;
};

// The file form: a magic, the format version, the build id, the seed, the options, the frame
// count, the changed frames (each a frame gap and its items) and a checksum of all before it.
// Little-endian numbers, LEB128 counts, keys by name. Throws nothing.
std::vector<uint8_t> WriteReplay(const Replay& replay);
// `expectedBuild` empty accepts any build. Every fault is reported, never trusted: counts are
// held to the bytes that remain, values to their ranges, and the checksum is compared last.
std::variant<Replay, ReplayError> ReadReplay(std::span<const uint8_t> bytes, std::string_view expectedBuild);

// ReadReplay over a file; an unreadable file is NotAReplay naming the path.
std::variant<Replay, ReplayError> ReadReplayFile(const std::string& path, std::string_view expectedBuild);
bool WriteReplayFile(const std::string& path, const Replay& replay);

}  // namespace engine

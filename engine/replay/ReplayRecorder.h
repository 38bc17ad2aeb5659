#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/input/InputDevice.h"
#include "engine/replay/ReplayFile.h"

namespace engine {

class World;

// Records a world's run: for each frame its step, the window focus changes before it, the
// devices that came and went, the window and display, and every input event the frame applied
// (after any input script, so a scripted run replays without its script). Attach it before the
// backend lists its devices; it lets go of the world's input when destroyed.
class ReplayRecorder {
public:
    // `header` gives the build, the seed and the start options; frames are filled in.
    ReplayRecorder(World& world, Replay header);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // What happened up to now belongs before the first frame (the backend's start-up).
    void MarkStart();
    // Start options known only once the backend is up (the scene, the data folder's files).
    void AddOptions(const std::vector<std::pair<std::string, std::string>>& options) {
        replay_.options.insert(replay_.options.end(), options.begin(), options.end());
    }
    // The recording so far: every frame run since it was attached.
    const Replay& replay() const { return replay_; }

private:
    ReplayFrame& FrameRecord(uint64_t frame);
    void OnFrame(uint64_t frame, const std::vector<InputEvent>& events);
    void FlushPending(ReplayFrame& into);

    World& world_;
    Replay replay_;
    std::vector<bool> pendingFocus_;
    std::vector<ReplayDevice> pendingDevices_;
    std::optional<float> lastStep_;
    std::optional<ReplayScreen> lastScreen_;
    uint64_t firstFrame_ = 0;  // the world's frame count when recording began
    int deviceSubscription_ = 0;
    int focusSubscription_ = 0;
};

}  // namespace engine

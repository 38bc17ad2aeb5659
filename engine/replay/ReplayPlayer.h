#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/replay/ReplayFile.h"

namespace engine {

class Input;
class World;

// Plays a recording back into a world: the host asks BeforeFrame for each frame's step (which
// also raises the focus changes recorded before it), and the frame's devices, window and input
// events go into the world's input as its frame begins, in their recorded order. Live input
// must be kept away from the world meanwhile. It lets go of the world's input when destroyed.
class ReplayPlayer {
public:
    ReplayPlayer(World& world, Replay replay);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Applies what the recording holds from before the first frame; call before loading the scene.
    void ApplyStart();
    // The next frame's step, or nothing once every recorded frame has run.
    std::optional<float> BeforeFrame();
    bool finished() const { return framesRun_ >= replay_.frameCount; }
    uint64_t framesRun() const { return framesRun_; }
    const Replay& replay() const { return replay_; }

private:
    const ReplayFrame* RecordFor(uint64_t frame) const;
    void Feed(Input& input, uint64_t frame);

    World& world_;
    Replay replay_;
    size_t next_ = 0;  // index of the first record not yet fed
    float step_ = 0.f;
    std::optional<ReplayScreen> screen_;
    uint64_t framesRun_ = 0;
    uint64_t firstFrame_ = 0;
};

}  // namespace engine

/*
 * Feeds a recorded run back through the world's input frame feed. ApplyStart uses up the record
 * for frame 0 if there is one; then, for each frame, BeforeFrame reads the step and focus changes
 * without moving on, and Feed applies the rest of the record and advances next_. Records match
 * only on an equal frame number, so one left behind would hold back all that follow.
 */
#include "engine/replay/ReplayPlayer.h"

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WindowFocus.h"
#include "engine/replay/ReplayScreen.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

void ApplyDevices(Input& input, const std::vector<ReplayDevice>& devices) {
    for (const ReplayDevice& d : devices) {
        if (d.added)
            input.AddDevice(d.info);
        else
            input.RemoveDevice(d.info.id);
    }
}

}  // namespace

ReplayPlayer::ReplayPlayer(World& world, Replay replay) : world_(world), replay_(std::move(replay)) {
    Input& input = world_.input();
    firstFrame_ = input.frame();
    input.SetFrameFeed([this](Input& in, uint64_t frame) { Feed(in, frame); });
}

ReplayPlayer::~ReplayPlayer() {
    // The feed captures this, so it must be cleared before the player goes away.
    world_.input().SetFrameFeed({});
}

const ReplayFrame* ReplayPlayer::RecordFor(uint64_t frame) const {
    if (next_ < replay_.frames.size() && replay_.frames[next_].frame == frame) return &replay_.frames[next_];
    return nullptr;
}

void ReplayPlayer::ApplyStart() {
    const ReplayFrame* f = RecordFor(0);
    if (!f) return;
    for (bool focus : f->focus) WindowFocus::Raise(focus);
    ApplyDevices(world_.input(), f->devices);
    ++next_;
}

std::optional<float> ReplayPlayer::BeforeFrame() {
    if (finished()) return std::nullopt;
    const uint64_t frame = framesRun_ + 1;
    if (const ReplayFrame* f = RecordFor(frame)) {
        // A step is stored only when it changes: with 0.016 at frame 1 and 0.033 at frame 3, frame
        // 2 returns the kept 0.016.
        if (f->step) step_ = *f->step;
        for (bool focus : f->focus) WindowFocus::Raise(focus);
    }
    framesRun_ = frame;
    return step_;
}

void ReplayPlayer::Feed(Input& input, uint64_t inputFrame) {
    // Records count from the attach point: with firstFrame_ at 5, input frame 6 looks up record 1.
    const ReplayFrame* f = RecordFor(inputFrame - firstFrame_);
    if (f) {
        ApplyDevices(input, f->devices);
        if (f->screen) screen_ = f->screen;
        for (const InputEvent& e : f->events) input.Queue(e);
        ++next_;
    }
    // The recorded window wins over whatever the real one reported since.
    if (screen_) ReportScreen(world_.platform().screen(), *screen_);
}

}  // namespace engine

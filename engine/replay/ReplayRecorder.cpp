/*
 * Builds a replay from the callbacks that the world's input and the window focus make while it is
 * attached. Device and focus changes gather in pending lists, which either MarkStart moves into
 * frame 0 or the next OnFrame moves into its own record; OnFrame then adds the step, screen and
 * events. MarkStart has to run before the first frame, since records are appended in increasing
 * order.
 */
#include "engine/replay/ReplayRecorder.h"

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WindowFocus.h"
#include "engine/replay/ReplayScreen.h"
#include "engine/scene/World.h"

namespace engine {

ReplayRecorder::ReplayRecorder(World& world, Replay header) : world_(world), replay_(std::move(header)) {
    // The header may arrive with frames of its own; recording starts from none.
    replay_.frames.clear();
    replay_.frameCount = 0;
    Input& input = world_.input();
    firstFrame_ = input.frame();
    deviceSubscription_ = input.OnDeviceChange([this](const InputDeviceInfo& device, DeviceChange change) {
        pendingDevices_.push_back({change != DeviceChange::Removed, device});
    });
    focusSubscription_ = WindowFocus::Subscribe([this](bool hasFocus) { pendingFocus_.push_back(hasFocus); });
    input.SetFrameTap(
        [this](uint64_t frame, const std::vector<InputEvent>& events) { OnFrame(frame, events); });
}

ReplayRecorder::~ReplayRecorder() {
    Input& input = world_.input();
    input.SetFrameTap({});
    input.Unsubscribe(deviceSubscription_);
    WindowFocus::Unsubscribe(focusSubscription_);
}

// Only the last record is compared, so frame numbers must not go back. The returned reference
// holds until a record is next added or removed.
ReplayFrame& ReplayRecorder::FrameRecord(uint64_t frame) {
    if (replay_.frames.empty() || replay_.frames.back().frame != frame)
        replay_.frames.emplace_back().frame = frame;
    return replay_.frames.back();
}

void ReplayRecorder::FlushPending(ReplayFrame& into) {
    into.focus.insert(into.focus.end(), pendingFocus_.begin(), pendingFocus_.end());
    into.devices.insert(into.devices.end(), pendingDevices_.begin(), pendingDevices_.end());
    pendingFocus_.clear();
    pendingDevices_.clear();
}

void ReplayRecorder::MarkStart() {
    if (pendingFocus_.empty() && pendingDevices_.empty()) return;
    FlushPending(FrameRecord(0));
}

void ReplayRecorder::OnFrame(uint64_t frame, const std::vector<InputEvent>& events) {
    const uint64_t n = frame - firstFrame_;
    replay_.frameCount = n;
    ReplayFrame& f = FrameRecord(n);
    FlushPending(f);
    const float step = world_.clock().unscaledDeltaTime;
    // lastStep_ starts empty, so the first frame stores its step whatever it is; after that,
    // 0.016, 0.016, 0.033 stores only the first and third.
    if (step != lastStep_) f.step = lastStep_ = step;
    ReplayScreen screen = ScreenOf(world_.platform().screen());
    if (screen != lastScreen_) f.screen = lastScreen_ = screen;
    f.events.insert(f.events.end(), events.begin(), events.end());
    // A frame without changes leaves no record, though frameCount still includes it.
    if (f.empty()) replay_.frames.pop_back();
}

}  // namespace engine

/*
 * Drives a World through frames without a window, at the pace its options or a step source give.
 * The constructor seeds the random generator, attaches the assets and sets platform and screen;
 * Begin then loads the scene, so loading already sees all of that. Run steps the world until the
 * steps or the game time run out or the stop condition holds, and returns the totals as a summary.
 */
#include "engine/headless/HeadlessRunner.h"

#include <chrono>

#include <fmt/format.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"

namespace engine {

std::string HeadlessSummary::Line() const {
    std::string tags;
    for (const auto& [tag, n] : objectsPerTag) tags += fmt::format(" {}={}", tag, n);
    return fmt::format("frames={} game_s={:.2f} wall_s={:.3f} objects={}{}", frames, gameSeconds, wallSeconds,
                       objects, tags);
}

HeadlessRunner::HeadlessRunner(AssetDatabase& assets, HeadlessOptions options)
    : assets_(assets), options_(std::move(options)) {
    Random::InitState(options_.seed);
    assets_.AttachTo(world_);
    if (options_.platform) world_.platform().SetPlatform(*options_.platform);
    world_.input().SetMouseFollowsTouches(world_.platform().isMobile());
    if (options_.screenWidth > 0 && options_.screenHeight > 0)
        world_.platform().screen().ReportWindow(options_.screenWidth, options_.screenHeight,
                                                world_.platform().screen().fullScreenMode());
}

// The drawing backend keeps each camera's screen equal to the one it draws; without drawing the
// runner does, so pointer and touch positions land on the world point under them.
void HeadlessRunner::KeepCamerasOnScreen() {
    if (options_.screenWidth <= 0 || options_.screenHeight <= 0) return;
    for (Camera* camera : world_.FindComponents<Camera>()) {
        camera->pixelWidth = options_.screenWidth;
        camera->pixelHeight = options_.screenHeight;
    }
}

bool HeadlessRunner::Begin() {
    // An empty scene name counts as success and leaves the world as the constructor set it up.
    return options_.scene.empty() || world_.LoadSceneNow(options_.scene);
}

HeadlessSummary HeadlessRunner::Run(const std::function<void(World&)>& perFrame,
                                    const std::function<bool(World&)>& stopWhen) {
    HeadlessSummary s;
    auto start = std::chrono::steady_clock::now();
    double elapsed = 0.0;
    for (;;) {
        std::optional<float> step = options_.step;
        if (stepSource_) {
            step = stepSource_();
        } else if (elapsed + 1e-9 >= options_.seconds) {
            // With a step of 0.25 and 1 second, frames run at elapsed 0, 0.25, 0.5 and 0.75, and
            // the check at 1.0 ends the run. The 1e-9 keeps a sum that rounding left a hair short
            // from adding a frame.
            step.reset();
        }
        if (!step) break;
        if (perFrame) perFrame(world_);
        // Comes after `perFrame`, so a camera added by that callback has its size before the world
        // steps.
        KeepCamerasOnScreen();
        world_.Step(*step, elapsed + *step);
        elapsed += *step;
        ++s.frames;
        if (afterFrame_) afterFrame_(world_);
        if (stopWhen && stopWhen(world_)) {
            s.stopped = true;
            break;
        }
    }
    s.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    s.gameSeconds = world_.clock().time;
    s.objects = world_.objectCount();
    s.objectsPerTag = world_.CountPerTag();
    return s;
}

}  // namespace engine

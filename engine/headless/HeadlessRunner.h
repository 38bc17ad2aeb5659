#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/platform/PlatformKind.h"
#include "engine/scene/World.h"

namespace engine {

class AssetDatabase;

struct HeadlessOptions {
    std::string scene;        // empty: an empty world
    double seconds = 10.0;    // game time to run, in unscaled seconds
    float step = 1.f / 60.f;  // fixed frame step
    uint64_t seed = 1;
    // The platform the run plays as (empty: the one this program was built for).
    std::optional<PlatformKind> platform;
    // A screen of this size that the interface lays out on and the cameras map to, as a window
    // of it would (0: the screen model's own default).
    int screenWidth = 0;
    int screenHeight = 0;
};

struct HeadlessSummary {
    uint64_t frames = 0;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    size_t objects = 0;
    bool stopped = false;  // the stop condition ended the run before its game time
    std::map<std::string, size_t> objectsPerTag;
    std::string Line() const;  // one-line report
};

// Runs a world without a window: fixed step, fixed seed, recorded sound, no drawing.
class HeadlessRunner {
public:
    HeadlessRunner(AssetDatabase& assets, HeadlessOptions options);
    World& world() { return world_; }
    uint64_t seed() const { return options_.seed; }
    // Loads the scene (false when it does not exist).
    bool Begin();
    // Runs frames until the game time is reached or `stopWhen` (asked after each frame) holds;
    // `perFrame` runs before each frame.
    HeadlessSummary Run(const std::function<void(World&)>& perFrame = {},
                        const std::function<bool(World&)>& stopWhen = {});
    // Each frame's step from `source` instead of the fixed one, until it gives none (the
    // options' seconds then do not count): a recorded run's own steps.
    void SetStepSource(std::function<std::optional<float>()> source) { stepSource_ = std::move(source); }
    // Runs after each frame.
    void SetAfterFrame(std::function<void(World&)> afterFrame) { afterFrame_ = std::move(afterFrame); }

private:
    void KeepCamerasOnScreen();

    AssetDatabase& assets_;
    HeadlessOptions options_;
    World world_;
    std::function<std::optional<float>()> stepSource_;
    std::function<void(World&)> afterFrame_;
};

}  // namespace engine

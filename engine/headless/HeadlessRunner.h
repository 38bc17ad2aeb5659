#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/scene/World.h"

namespace engine {

class AssetDatabase;

struct HeadlessOptions {
    std::string scene;        // empty: an empty world
    double seconds = 10.0;    // game time to run, in unscaled seconds
    float step = 1.f / 60.f;  // fixed frame step
    uint64_t seed = 1;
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
    // Loads the scene (false when it does not exist).
    bool Begin();
    // Runs frames until the game time is reached or `stopWhen` (asked after each frame) holds;
    // `perFrame` runs before each frame.
    HeadlessSummary Run(const std::function<void(World&)>& perFrame = {},
                        const std::function<bool(World&)>& stopWhen = {});

private:
    AssetDatabase& assets_;
    HeadlessOptions options_;
    World world_;
};

}  // namespace engine

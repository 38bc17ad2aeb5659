#include "engine/headless/HeadlessRunner.h"

#include <chrono>

#include <fmt/format.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"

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
}

bool HeadlessRunner::Begin() {
    return options_.scene.empty() || world_.LoadSceneNow(options_.scene);
}

HeadlessSummary HeadlessRunner::Run(const std::function<void(World&)>& perFrame,
                                    const std::function<bool(World&)>& stopWhen) {
    HeadlessSummary s;
    auto start = std::chrono::steady_clock::now();
    double elapsed = 0.0;
    while (elapsed + 1e-9 < options_.seconds) {
        if (perFrame) perFrame(world_);
        world_.Step(options_.step, elapsed + options_.step);
        elapsed += options_.step;
        ++s.frames;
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

// Whole-battle figures, headless: the battle scene played for a span of game time with the wave
// director set to a late clock. Prints median and 99th-percentile frame times and the peak
// number of live enemies (and projectiles). A figure, never a pass or fail.
//
//   bench_battle [--clock S] [--seconds S] [--step DT] [--seed N]
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "GameRegistry.h"
#include "Script/Enemy/Brain.h"
#include "Script/Spawn.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"

namespace {

struct Options {
    double clock = 14401.0;  // late game: a wave every 0.25 s at level 6
    double seconds = 120.0;
    float step = 1.f / 60.f;
    uint64_t seed = 7;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view a = argv[i], v = argv[i + 1];
        auto num = [&](auto& out) {
            return std::from_chars(v.data(), v.data() + v.size(), out).ec == std::errc();
        };
        bool ok = a == "--clock"     ? num(o.clock)
                  : a == "--seconds" ? num(o.seconds)
                  : a == "--step"    ? num(o.step)
                  : a == "--seed"    ? num(o.seed)
                                     : false;
        if (!ok) {
            std::fprintf(stderr, "bench_battle: bad option %s %s\n", argv[i], argv[i + 1]);
            return false;
        }
    }
    return true;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) return 2;
    game::RegisterComponents();
    engine::Random::InitState(o.seed);
    engine::World world;
    engine::AssetDatabase::Default().AttachTo(world);
    if (!world.LoadSceneNow("SampleScene")) {
        std::fprintf(stderr, "bench_battle: no battle scene in the assets\n");
        return 1;
    }
    Spawn::SetTotalTimer(o.clock);

    std::vector<double> frameMs;
    size_t peakEnemies = 0, peakShots = 0;
    using Clock = std::chrono::steady_clock;
    for (double t = 0; t < o.seconds; t += o.step) {
        auto start = Clock::now();
        world.Step(o.step);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        peakEnemies = std::max(peakEnemies, world.CountOfType<Brain>());
        peakShots = std::max(peakShots, world.CountWithTag("Bullet"));
    }
    std::printf("battle at clock %.0f s for %.0f s of game time, step %.4f s: %zu frames\n", o.clock, o.seconds,
                static_cast<double>(o.step), frameMs.size());
    std::printf("frame ms: median %.3f  p99 %.3f  max %.3f\n", Percentile(frameMs, 0.5), Percentile(frameMs, 0.99),
                *std::max_element(frameMs.begin(), frameMs.end()));
    std::printf("peak live enemies %zu, peak live projectiles %zu, level %u\n", peakEnemies, peakShots,
                Spawn::TotalLevel);
    return 0;
}

// The heaviest card mix, headless: at a late clock the frost storm, a full satellite ring, a hammer
// ring and both plant columns are bought through their keys in the battle scene, with the
// character at level 15 holding the fire key. Prints median and 99th-percentile frame times, the
// peak number of live projectiles and enemies, and heap allocations per frame beside the objects
// created in it. A figure, never a pass or fail.
//
//   bench_storm [--clock S] [--seconds S] [--step DT] [--seed N]
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "BattleBench.h"
#include "GameRegistry.h"
#include "Script/Bullet/Bullet.h"
#include "Script/Bullet/Hammer.h"
#include "Script/Bullet/StarBullet.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Player/House.h"
#include "Script/Player/Player.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/Prop/PuffShroom.h"
#include "Script/Prop/Tallnut.h"
#include "Script/Spawn.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Card keys: frost storm, tall-nut column, puff-shroom column, hammer ring, then the satellite card
// again and again until its ring is full (it adds one satellite a use until it cools down).
constexpr engine::KeyCode kCardKeys[] = {engine::KeyCode::Alpha5, engine::KeyCode::Alpha6,
                                         engine::KeyCode::Alpha7, engine::KeyCode::Alpha8};
constexpr size_t kSatelliteUses = 12;
// The battle's first frame sets the starting sun; the cards are bought after it.
constexpr size_t kFirstCardFrame = 2;

// Down on even frames, up on odd ones, from kFirstCardFrame on.
void PressCards(engine::World& world, size_t frame) {
    if (frame < kFirstCardFrame) return;
    const size_t press = (frame - kFirstCardFrame) / 2;
    const bool down = (frame - kFirstCardFrame) % 2 == 0;
    if (press < std::size(kCardKeys))
        world.input().QueueKey(kCardKeys[press], down);
    else if (press < std::size(kCardKeys) + kSatelliteUses)
        world.input().QueueKey(engine::KeyCode::Alpha9, down);
}

}  // namespace

int main(int argc, char** argv) {
    bench::BattleOptions o;
    o.seconds = 20.0;  // the frost storm runs 15 s of it
    if (!bench::ParseBattleOptions(argc, argv, "bench_storm", false, o)) return 2;
    game::RegisterComponents();
    engine::Random::InitState(o.seed);
    engine::World world;
    engine::AssetDatabase::Default().AttachTo(world);
    if (!world.LoadSceneNow("SampleScene")) {
        std::fprintf(stderr, "bench_storm: no battle scene in the assets\n");
        return 1;
    }
    Spawn::SetTotalTimer(o.clock);
    bench::SetLevel(world, 15);
    world.input().QueueKey(engine::KeyCode::J, true);

    std::vector<double> frameMs, allocations, created;
    size_t peakEnemies = 0, peakShots = 0, frame = 0;
    size_t peakStormPeas = 0, peakHammers = 0, peakStars = 0, peakTallnuts = 0, peakPuffs = 0;
    using Clock = std::chrono::steady_clock;
    for (double t = 0; t < o.seconds; t += o.step, ++frame) {
        bench::KeepAlive(world);
        GameManager::Sun = 1'000'000;  // every card stays affordable
        PressCards(world, frame);
        const uint64_t allocBefore = g_allocations.load(std::memory_order_relaxed);
        const uint64_t createdBefore = world.createdCount();
        auto start = Clock::now();
        world.Step(o.step);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        allocations.push_back(
            static_cast<double>(g_allocations.load(std::memory_order_relaxed) - allocBefore));
        created.push_back(static_cast<double>(world.createdCount() - createdBefore));
        peakEnemies = std::max(peakEnemies, world.CountOfType<Brain>());
        peakShots = std::max(peakShots, world.CountOfType<Bullet>());
        peakStormPeas = std::max(peakStormPeas, world.CountWithTag("Penetrating-Bullet"));
        peakHammers = std::max(peakHammers, world.CountOfType<Hammer>());
        peakStars = std::max(peakStars, world.CountOfType<StarBullet>());
        peakTallnuts = std::max(peakTallnuts, world.CountOfType<Tallnut>());
        peakPuffs = std::max(peakPuffs, world.CountOfType<PuffShroom>());
    }
    size_t quiet = 0, quietAllocating = 0;
    for (size_t i = 0; i < created.size(); ++i)
        if (created[i] == 0) {
            ++quiet;
            if (allocations[i] > 0) ++quietAllocating;
        }
    std::printf("card storm at clock %.0f s for %.0f s of game time, step %.4f s: %zu frames\n", o.clock,
                o.seconds, static_cast<double>(o.step), frameMs.size());
    std::printf("frame ms: median %.3f  p99 %.3f  max %.3f\n", bench::Percentile(frameMs, 0.5),
                bench::Percentile(frameMs, 0.99), *std::max_element(frameMs.begin(), frameMs.end()));
    std::printf("peak live projectiles %zu, peak live enemies %zu\n", peakShots, peakEnemies);
    std::printf(
        "peak hammers %zu, stars and satellites %zu, tall-nuts %zu, puff-shrooms %zu; storm snow peas %zu\n",
        peakHammers, peakStars, peakTallnuts, peakPuffs, peakStormPeas);
    std::printf(
        "allocations per frame: median %.0f  p99 %.0f; objects created per frame: median %.0f  p99 %.0f\n",
        bench::Percentile(allocations, 0.5), bench::Percentile(allocations, 0.99),
        bench::Percentile(created, 0.5), bench::Percentile(created, 0.99));
    std::printf("frames that created nothing: %zu, of which allocated: %zu\n", quiet, quietAllocating);
    return 0;
}

// Whole-battle figures, headless: the battle scene played for a span of game time with the wave
// director set to a late clock. Prints median and 99th-percentile frame times and the peak
// number of live enemies and projectiles. A figure, never a pass or fail.
//
//   bench_battle [--clock S] [--seconds S] [--step DT] [--seed N] [--fire-level L]
//
// Without --fire-level the character stands idle and the waves walk into it and the house. With
// --fire-level L the character is put at level L (15: three snow-pea muzzles) and holds the fire
// key for the whole run. Either way the house and the character are refilled to a million health
// before every frame, so the game-over panel never stops time and every frame is a battle frame.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "BattleBench.h"
#include "GameRegistry.h"
#include "Script/Bullet/Bullet.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Player/House.h"
#include "Script/Player/Player.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/Spawn.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"

int main(int argc, char** argv) {
    bench::BattleOptions o;
    if (!bench::ParseBattleOptions(argc, argv, "bench_battle", true, o)) return 2;
    game::RegisterComponents();
    engine::Random::InitState(o.seed);
    engine::World world;
    engine::AssetDatabase::Default().AttachTo(world);
    if (!world.LoadSceneNow("SampleScene")) {
        std::fprintf(stderr, "bench_battle: no battle scene in the assets\n");
        return 1;
    }
    Spawn::SetTotalTimer(o.clock);
    if (o.fireLevel >= 0) {
        bench::SetLevel(world, static_cast<uint32_t>(o.fireLevel));
        world.input().QueueKey(engine::KeyCode::J, true);
    }

    std::vector<double> frameMs;
    size_t peakEnemies = 0, peakShots = 0;
    bool stopped = false;
    using Clock = std::chrono::steady_clock;
    for (double t = 0; t < o.seconds; t += o.step) {
        bench::KeepAlive(world);
        auto start = Clock::now();
        world.Step(o.step);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        peakEnemies = std::max(peakEnemies, world.CountOfType<Brain>());
        peakShots = std::max(peakShots, world.CountOfType<Bullet>());
        stopped = stopped || GameManager::gameState == GameManager::GameStateType::Dead;
    }
    std::printf("battle at clock %.0f s for %.0f s of game time, step %.4f s: %zu frames\n", o.clock,
                o.seconds, static_cast<double>(o.step), frameMs.size());
    if (o.fireLevel >= 0)
        std::printf("character at level %u firing the whole run\n", Player::CurLevel);
    else
        std::printf("character idle\n");
    std::printf("frame ms: median %.3f  p99 %.3f  max %.3f\n", bench::Percentile(frameMs, 0.5),
                bench::Percentile(frameMs, 0.99), *std::max_element(frameMs.begin(), frameMs.end()));
    std::printf("peak live enemies %zu, peak live projectiles %zu, wave level %u, sun %u\n", peakEnemies,
                peakShots, Spawn::TotalLevel, GameManager::Sun);
    if (stopped) std::printf("warning: the game-over panel opened during the run\n");
    return 0;
}

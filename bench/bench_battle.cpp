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

namespace {

struct Options {
    double clock = 14401.0;  // late game: a wave every 0.25 s at level 6
    double seconds = 120.0;
    float step = 1.f / 60.f;
    uint64_t seed = 7;
    int fireLevel = -1;  // -1: the character does not fire
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view a = argv[i], v = argv[i + 1];
        auto num = [&](auto& out) {
            return std::from_chars(v.data(), v.data() + v.size(), out).ec == std::errc();
        };
        bool ok = a == "--clock"        ? num(o.clock)
                  : a == "--seconds"    ? num(o.seconds)
                  : a == "--step"       ? num(o.step)
                  : a == "--seed"       ? num(o.seed)
                  : a == "--fire-level" ? num(o.fireLevel) && o.fireLevel >= 0 &&
                                              o.fireLevel <= static_cast<int>(Player::kMaxLevel)
                                        : false;
        if (!ok) {
            std::fprintf(stderr, "bench_battle: bad option %s %s\n", argv[i], argv[i + 1]);
            return false;
        }
    }
    if (argc % 2 == 0) {
        std::fprintf(stderr, "bench_battle: option %s has no value\n", argv[argc - 1]);
        return false;
    }
    return true;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

constexpr float kUndying = 1e6f;

// The house and the character take their hits as usual but never run out.
void KeepAlive(engine::World& world) {
    if (House* house = House::instance.get()) {
        house->Health = static_cast<int32_t>(kUndying);
        house->currentHealth = kUndying;
    }
    if (engine::SceneObject* hero = world.FindWithTag("Player"))
        if (Player* p = hero->GetComponent<Player>()) {
            p->UltraHealth = static_cast<uint32_t>(kUndying);
            p->Health = kUndying;
            p->currentHealth = kUndying;
        }
}

// Puts the character at a level the way a level-up leaves it, without the level-up effects.
void SetLevel(engine::World& world, uint32_t level) {
    engine::SceneObject* hero = world.FindWithTag("Player");
    Player* p = hero ? hero->GetComponent<Player>() : nullptr;
    if (!p) return;
    p->Level = level;
    if (level >= 1) p->Exp = Player::kLevelTable[level - 1].exp;
    Player::CurLevel = level;
    if (level >= 5) WeaponSwitcher::currentProjectileType = GameManager::ProjectileType::SnowPea;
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
    if (o.fireLevel >= 0) {
        SetLevel(world, static_cast<uint32_t>(o.fireLevel));
        world.input().QueueKey(engine::KeyCode::J, true);
    }

    std::vector<double> frameMs;
    size_t peakEnemies = 0, peakShots = 0;
    bool stopped = false;
    using Clock = std::chrono::steady_clock;
    for (double t = 0; t < o.seconds; t += o.step) {
        KeepAlive(world);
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
    std::printf("frame ms: median %.3f  p99 %.3f  max %.3f\n", Percentile(frameMs, 0.5),
                Percentile(frameMs, 0.99), *std::max_element(frameMs.begin(), frameMs.end()));
    std::printf("peak live enemies %zu, peak live projectiles %zu, wave level %u, sun %u\n", peakEnemies,
                peakShots, Spawn::TotalLevel, GameManager::Sun);
    if (stopped) std::printf("warning: the game-over panel opened during the run\n");
    return 0;
}

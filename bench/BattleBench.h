// What the whole-battle benchmarks share: their options, the percentile of frame times, and the
// character and house kept alive so that every measured frame is a battle frame.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "Script/GameManager.h"
#include "Script/Player/House.h"
#include "Script/Player/Player.h"
#include "Script/Player/WeaponSwitcher.h"
#include "engine/scene/World.h"

namespace bench {

struct BattleOptions {
    double clock = 14401.0;  // late game: a wave every 0.25 s at level 6
    double seconds = 120.0;
    float step = 1.f / 60.f;
    uint64_t seed = 7;
    int fireLevel = -1;  // -1: the character does not fire
};

// "--name value" pairs; --fire-level only where the benchmark takes it. False after printing why.
inline bool ParseBattleOptions(int argc, char** argv, const char* program, bool takesFireLevel,
                               BattleOptions& o) {
    if (argc % 2 == 0) {
        std::fprintf(stderr, "%s: option %s has no value\n", program, argv[argc - 1]);
        return false;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view a = argv[i], v = argv[i + 1];
        auto num = [&](auto& out) {
            return std::from_chars(v.data(), v.data() + v.size(), out).ec == std::errc();
        };
        bool ok =
            a == "--clock"     ? num(o.clock)
            : a == "--seconds" ? num(o.seconds)
            : a == "--step"    ? num(o.step)
            : a == "--seed"    ? num(o.seed)
            : a == "--fire-level" && takesFireLevel
                ? num(o.fireLevel) && o.fireLevel >= 0 && o.fireLevel <= static_cast<int>(Player::kMaxLevel)
                : false;
        if (!ok) {
            std::fprintf(stderr, "%s: bad option %s %s\n", program, argv[i], argv[i + 1]);
            return false;
        }
    }
    return true;
}

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

inline constexpr float kUndying = 1e6f;

// The house and the character take their hits as usual but never run out.
inline void KeepAlive(engine::World& world) {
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
inline void SetLevel(engine::World& world, uint32_t level) {
    engine::SceneObject* hero = world.FindWithTag("Player");
    Player* p = hero ? hero->GetComponent<Player>() : nullptr;
    if (!p) return;
    p->Level = level;
    if (level >= 1) p->Exp = Player::kLevelTable[level - 1].exp;
    Player::CurLevel = level;
    if (level >= 5) WeaponSwitcher::currentProjectileType = GameManager::ProjectileType::SnowPea;
}

}  // namespace bench

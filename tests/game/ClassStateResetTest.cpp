/*
 * Checks that one call of engine::ClassState::ResetAll undoes changes to class-wide values across
 * the game's scripts. A table pairs one static value of each listed class with a function that
 * spoils it and a function that tells whether it is back at its start. The single test resets,
 * checks the whole table, spoils every entry, resets again and checks once more. The values are
 * shared by the whole process, so the order of these steps matters.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Script/Bullet/Bullet.h"
#include "Script/Enemy/Brain.h"
#include "Script/FrostStorm.h"
#include "Script/GameManager.h"
#include "Script/GamepadScript.h"
#include "Script/Player/Fire.h"
#include "Script/Player/Move.h"
#include "Script/Player/Player.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/Prop/Thundering.h"
#include "Script/Prop/ThunderingParticleController.h"
#include "Script/ReStart.h"
#include "Script/Spawn.h"
#include "Script/UI/BarrettCollimator.h"
#include "Script/UI/Card0.h"
#include "Script/UI/Pause.h"
#include "Title/Script/UI/Setting.h"
#include "engine/core/ClassState.h"

namespace {

// One class-wide value per class: how to spoil it and whether it is back at its start.
struct ClassValue {
    std::string name;
    // Must write something that atStart rejects, or the entry would pass without any reset having
    // happened.
    std::function<void()> spoil;
    // Reads the live static and not a saved copy, so the same entry can be asked before and after
    // the reset.
    std::function<bool()> atStart;
};

// The table can be rebuilt on each call because its lambdas capture nothing and reach the statics
// directly. A class without an entry here is not covered, and nothing reports the gap.
std::vector<ClassValue> Values() {
    // Not every start is zero or false: Sensitivity and TargetSpeed start at 2 and EffectsEnabled
    // at true, so a reset that merely cleared memory would fail here. The weapon entry only asks
    // that the type is no longer Chomper.
    return {
        {"GameManager::Sun", [] { GameManager::Sun = 999; }, [] { return GameManager::Sun == 0; }},
        {"Spawn::TotalTimer", [] { Spawn::TotalTimer = 5000; }, [] { return Spawn::TotalTimer == 0; }},
        {"Brain::NowHealth", [] { Brain::NowHealth = 12; }, [] { return Brain::NowHealth == 0; }},
        {"Bullet::Price", [] { Bullet::Price = 7; }, [] { return Bullet::Price == 0; }},
        {"Player::CurLevel", [] { Player::CurLevel = 20; }, [] { return Player::CurLevel == 0; }},
        {"Move::Accelerating", [] { Move::Accelerating = true; }, [] { return !Move::Accelerating; }},
        {"Fire::BarrettMode", [] { Fire::BarrettMode = true; }, [] { return !Fire::BarrettMode; }},
        {"WeaponSwitcher::currentProjectileType",
         [] { WeaponSwitcher::currentProjectileType = GameManager::ProjectileType::Chomper; },
         [] { return WeaponSwitcher::currentProjectileType != GameManager::ProjectileType::Chomper; }},
        {"ReStart::GameScore", [] { ReStart::GameScore = 42; }, [] { return ReStart::GameScore == 0; }},
        {"BarrettCollimator::Sensitivity", [] { BarrettCollimator::Sensitivity = 9; },
         [] { return BarrettCollimator::Sensitivity == 2.f; }},
        {"DayNightCycle::isNight", [] { DayNightCycle::isNight = true; },
         [] { return !DayNightCycle::isNight; }},
        {"GamepadScript::IsControllerConnected", [] { GamepadScript::IsControllerConnected = true; },
         [] { return !GamepadScript::IsControllerConnected; }},
        {"Card0::timer", [] { Card0::timer = 3; }, [] { return Card0::timer == 0; }},
        {"Pause::TargetSpeed", [] { Pause::TargetSpeed = 8; }, [] { return Pause::TargetSpeed == 2.f; }},
        {"Setting::EffectsEnabled", [] { Setting::EffectsEnabled = false; },
         [] { return Setting::EffectsEnabled; }},
        {"Thundering::isThundering", [] { Thundering::isThundering = true; },
         [] { return !Thundering::isThundering; }},
        {"ThunderingParticleController::isStart", [] { ThunderingParticleController::isStart = true; },
         [] { return !ThunderingParticleController::isStart; }},
        {"FrostStorm::FrostStormMode", [] { FrostStorm::FrostStormMode = true; },
         [] { return !FrostStorm::FrostStormMode; }},
    };
}

}  // namespace

// A class that keeps class-wide state but forgot to register its reset would leak one test's
// battle into the next; this spoils a value of each and resets them all with the one call.
TEST(ClassStateResetTest, OneCallPutsEveryClassBackToItsStartingValues) {
    engine::ClassState::ResetAll();
    // Stops at the first wrong start, since a bad expectation here would make the check after the
    // reset meaningless.
    for (const auto& v : Values()) ASSERT_TRUE(v.atStart()) << v.name << " does not start at its default";
    // Everything is spoiled before the one reset, so that single call has to restore all the
    // entries together.
    for (const auto& v : Values()) v.spoil();
    engine::ClassState::ResetAll();
    // Goes on after a failure, so one run names every entry that was not reset.
    for (const auto& v : Values()) EXPECT_TRUE(v.atStart()) << v.name << " was not reset";
}

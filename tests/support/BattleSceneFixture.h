#pragma once

// A headless world on the game's own assets, ready to load the battle scene: the game's components
// registered, the default asset database attached, a fixed random seed, and every class state the
// battle touches reset before and after each test; it steps the world by frames or by seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "GameRegistry.h"
#include "Script/Bullet/Bullet.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/GamepadScript.h"
#include "Script/Player/Fire.h"
#include "Script/Player/House.h"
#include "Script/Player/Move.h"
#include "Script/Player/Player.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/ReStart.h"
#include "Script/Spawn.h"
#include "Script/UI/BarrettCollimator.h"
#include "Script/UI/DamageTextManager.h"
#include "Title/Script/UI/Setting.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"

namespace battlescene {

constexpr float kStep = 1.f / 60.f;

class Fixture : public ::testing::Test {
protected:
    explicit Fixture(uint64_t seed) : seed_(seed) {}

    void SetUp() override {
        game::RegisterComponents();
        engine::ClassState::ResetAll();
        engine::Random::InitState(seed_);
        engine::AssetDatabase::Default().AttachTo(world);
    }
    void TearDown() override { engine::ClassState::ResetAll(); }

    void Frame() { world.Step(kStep); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / kStep))); }

    engine::World world;

private:
    uint64_t seed_;
};

}  // namespace battlescene

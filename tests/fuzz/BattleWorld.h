#pragma once

// The real battle scene, fresh for every input: the game's components, its own assets, a fixed
// random seed and every class-wide value reset before and after.
#include "GameRegistry.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScreenModel.h"
#include "engine/scene/World.h"

namespace fuzz {

class BattleWorld {
public:
    BattleWorld() {
        static const bool registered = (game::RegisterComponents(), true);
        (void)registered;
        engine::ClassState::ResetAll();
        engine::Random::InitState(20241225);
        engine::AssetDatabase::Default().AttachTo(world);
        world.platform().screen().ReportWindow(1280, 720, engine::FullScreenMode::Windowed);
        if (!world.LoadSceneNow("SampleScene")) __builtin_trap();
        Frames(1);
    }
    ~BattleWorld() { engine::ClassState::ResetAll(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
    }

    engine::World world;
};

}  // namespace fuzz

// A scene from any bytes: it builds or is refused with a LoadError, and what builds runs for a
// few frames with the game's components.
#include "FuzzSupport.h"
#include "GameRegistry.h"
#include "JsonMutator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/World.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game::RegisterComponents();
    return 0;
}

ARENA_FUZZ_JSON_MUTATOR()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ScratchFolder::Write("Scenes/Fuzz.json", fuzz::AsText(data, size));
    engine::ClassState::ResetAll();
    engine::Random::InitState(7);
    {
        engine::AssetDatabase db{{fuzz::ScratchFolder::Path(), ARENA_SOURCE_ASSETS, ARENA_GENERATED_ASSETS}};
        engine::World world;
        db.AttachTo(world);
        try {
            if (world.LoadSceneNow("Fuzz"))
                for (int i = 0; i < 10; ++i) world.Step(1.f / 60.f);
        } catch (const engine::LoadError&) {
        }
    }
    engine::ClassState::ResetAll();
    return 0;
}

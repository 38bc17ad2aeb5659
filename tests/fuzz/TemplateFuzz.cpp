// A template from any bytes: it loads or is refused with a LoadError, and what loads can be
// placed in a world and run for a few frames with the game's components.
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
    fuzz::ScratchFolder::Write("Templates/Fuzz/Input.json", fuzz::AsText(data, size));
    engine::ClassState::ResetAll();
    engine::Random::InitState(7);
    {
        // A fresh database per input: the real templates it names load beside it.
        engine::AssetDatabase db{{fuzz::ScratchFolder::Path(), ARENA_SOURCE_ASSETS, ARENA_GENERATED_ASSETS}};
        engine::World world;
        db.AttachTo(world);
        try {
            if (const engine::Template* t = db.LoadTemplate("Fuzz/Input")) {
                world.Instantiate(*t);
                for (int i = 0; i < 10; ++i) world.Step(1.f / 60.f);
            }
        } catch (const engine::LoadError&) {
        }
    }
    engine::ClassState::ResetAll();
    return 0;
}

// A scene from any bytes: it builds or is refused with a LoadError, and what builds runs for a
// few frames with the game's components.
#include "FreshWorld.h"
#include "FuzzSupport.h"
#include "GameRegistry.h"
#include "JsonMutator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game::RegisterComponents();
    return 0;
}

ARENA_FUZZ_JSON_MUTATOR()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ScratchFolder::Write("Scenes/Fuzz.json", fuzz::AsText(data, size));
    fuzz::InFreshWorld([](engine::AssetDatabase&, engine::World& world) {
        if (world.LoadSceneNow("Fuzz"))
            for (int i = 0; i < 10; ++i) world.Step(1.f / 60.f);
    });
    return 0;
}

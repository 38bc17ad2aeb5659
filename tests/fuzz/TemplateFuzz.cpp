// A template from any bytes: it loads or is refused with a LoadError, and what loads can be
// placed in a world and run for a few frames with the game's components.
#include "FreshWorld.h"
#include "FuzzSupport.h"
#include "GameRegistry.h"
#include "JsonMutator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game::RegisterComponents();
    return 0;
}

ARENA_FUZZ_JSON_MUTATOR()

// A fresh database per input: the real templates it names load beside it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ScratchFolder::Write("Templates/Fuzz/Input.json", fuzz::AsText(data, size));
    fuzz::InFreshWorld([](engine::AssetDatabase& db, engine::World& world) {
        if (const engine::Template* t = db.LoadTemplate("Fuzz/Input")) {
            world.Instantiate(*t);
            for (int i = 0; i < 10; ++i) world.Step(1.f / 60.f);
        }
    });
    return 0;
}

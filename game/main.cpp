// The game: opens the title scene (or the battle when there is none) in a window.
#include <cstdio>

#include "GameRegistry.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlHost.h"

int main() {
    game::RegisterComponents();
    engine::Random::InitState(engine::Random::ClockSeed());
    try {
        engine::World world;
        engine::AssetDatabase& assets = engine::AssetDatabase::Default();
        assets.AttachTo(world);
        engine::SdlHost host(world, assets);
        if (!host.ok()) {
            std::fprintf(stderr, "arena: cannot open a window: %s\n", host.error().c_str());
            return 1;
        }
        bool started = world.LoadSceneNow("Title") || world.LoadSceneNow("SampleScene");
        if (!started) {
            std::fprintf(stderr, "arena: no scene to start: the assets folder is missing or incomplete\n");
            return 1;
        }
        host.Run();
    } catch (const engine::LoadError& e) {
        std::fprintf(stderr, "arena: %s\n", e.what());
        return 1;
    }
    return 0;
}

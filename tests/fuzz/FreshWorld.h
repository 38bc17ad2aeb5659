#pragma once

// A fresh world on a fresh asset database for one input: the scratch folder first, then the
// game's own assets, with the class-wide state reset before and after.
#include "FuzzSupport.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/World.h"

namespace fuzz {

// Runs `fn(database, world)`; a LoadError is the input refused, which is fine.
template <class Fn>
void InFreshWorld(Fn&& fn) {
    engine::ClassState::ResetAll();
    engine::Random::InitState(7);
    {
        engine::AssetDatabase db{{ScratchFolder::Path(), ARENA_SOURCE_ASSETS, ARENA_GENERATED_ASSETS}};
        engine::World world;
        db.AttachTo(world);
        try {
            fn(db, world);
        } catch (const engine::LoadError&) {
        }
    }
    engine::ClassState::ResetAll();
}

}  // namespace fuzz

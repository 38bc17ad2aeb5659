#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

// The frost storm: while the frost-storm card's mode is on, a volley of piercing snow peas falls
// from the spawn points every 0.15 seconds. Its clock keeps running between storms, so a storm's
// first volley comes on its first frame tick.
class FrostStorm : public engine::Component {
    ENGINE_COMPONENT(FrostStorm, engine::Component)
public:
    static void Describe(engine::TypeBuilder<FrostStorm>& t);

    static bool FrostStormMode;

    std::vector<engine::Handle<engine::SceneObject>> sp;  // spawn points
    const engine::Template* SnowPea = nullptr;

    void OnTick() override;

    // One volley of `num` snow peas, each from a spawn point drawn at random; nothing unless a
    // storm is on.
    void SpawnSnowPea(int32_t num);

    // Puts the class-wide values back to their start-of-process state.
    static void ResetClassState();

private:
    float Timer = 0.f;
    float EndTimer = 0.15f;
};

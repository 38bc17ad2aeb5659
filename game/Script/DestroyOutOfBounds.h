#pragma once

#include <string_view>

#include "engine/scene/Component.h"

// Removes projectiles that have left the field, checked every frame for each projectile tag.
class DestroyOutOfBounds : public engine::Component {
    ENGINE_COMPONENT(DestroyOutOfBounds, engine::Component)
public:
    static void Describe(engine::TypeBuilder<DestroyOutOfBounds>& t);

    float boundaryX = 9.2f;  // half width of the projectile field
    float boundaryY = 6.f;   // half height

    void OnTick() override;
    static void DestroyObjectsByTag(std::string_view tag);
};

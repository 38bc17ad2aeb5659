#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/ReferenceTraits.h"
#include "engine/ui/Image.h"

// The defended building: enemies that reach it take its health, and the game ends when none is
// left. Its bar, game-over call and repairs come with the rest of the player side.
class House : public engine::Component {
    ENGINE_COMPONENT(House, engine::Component)
public:
    static void Describe(engine::TypeBuilder<House>& t);

    engine::Handle<engine::Image> HouseImage;
    int32_t Health = 200;
    float currentHealth = 200.f;

    void ChangeHealth(float num);
    // How hard the picture shakes after a hit: harder late in the game and when the house is weak.
    static float ShakeStrength(double totalTimer, float currentHealth);

private:
    bool Exists() const;
};

#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider2D;
}
class Player;

// A drifting taco. Eaten by the character it raises the maximum health, by a share of the current
// health; once the maximum has reached its cap it gives experience instead.
class Taco : public engine::Component {
    ENGINE_COMPONENT(Taco, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Taco>& t);

    engine::Vec3 direction;
    float Speed = 0.f;
    float IncreaseMaxHp = 0.f;  // the last raise of the maximum health

    void OnActivate() override;
    void OnTick() override;
    void OnContact(engine::Collider2D& other) override;

    // The flat part of the reward: the game clock per point of maximum health, at least 1 and at
    // most 5 percent of the maximum (1 wins when that is smaller).
    static float ClockBonus(double totalTimer, float maxHp);
    // Experience for a character at its health cap.
    static uint32_t ExperienceAmount(float curHp, float r, float clockBonus);

private:
    void Eat(Player& player);
};

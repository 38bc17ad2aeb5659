#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Collider2D;
}
class Brain;
class Player;

// A drifting bag of fertilizer. A hurt character it touches is healed; one at full health flings
// it at the nearest enemy, where it bursts into a ring of snow peas, or, with no enemy about,
// turns it into sun.
class Fertilizer : public engine::Component {
    ENGINE_COMPONENT(Fertilizer, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Fertilizer>& t);

    engine::Vec3 direction;
    float Speed = 0.f;
    float IncreasedHP = 0.f;  // the last heal given

    void OnActivate() override;
    void OnTick() override;
    void OnContact(engine::Collider2D& other) override;

    // The enemy nearest to `position` (the first of equally near ones); false when there is none.
    static bool FindClosestBrain(engine::Vec3 position, Brain*& closestBrain);
    // The effect goes after `delay` scaled seconds, whether or not its fertilizer is still there.
    static void DestroyEffectAfterDelay(engine::SceneObject* effect, float delay);

    // The heal for a character of maximum health maxHp at game clock totalTimer, with the
    // random share r (20 to 30 percent).
    static float HealAmount(float maxHp, double totalTimer, float r);
    // Snow peas in the burst for the character's health and the game clock.
    static int RingCount(float curHp, double totalTimer);

    bool triggered() const { return Triggered; }

private:
    void OnPlayer(Player& player);
    void OnEnemy(Brain& enemy);

    bool Triggered = false;  // flung at an enemy
};

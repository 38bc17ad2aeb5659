#pragma once

#include <vector>

#include "Script/Prop/Plant.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Routine.h"

// A puff-shroom: a turret plant that answers every hit, and in continuous attack every interval,
// with a volley of five penetrating puffs a second later.
class PuffShroom : public Plant {
    ENGINE_COMPONENT(PuffShroom, Plant)
public:
    static void Describe(engine::TypeBuilder<PuffShroom>& t);

    std::vector<engine::Handle<engine::SceneObject>> Sp;  // the muzzle points, five of them
    bool ContinuousAttack = false;
    float AttackInterval = 2.f;

    void OnActivate() override;
    void OnTick() override;
    void ChangeHealth(float num) override;

    void ChangeAttackSettings(bool isContinuousAttack, float Interval);
    // Sets the attack pose and fires a volley a second later.
    void SetVariables(bool value);

    // The volley: after `delay`, one puff from each muzzle point in its own direction.
    engine::Routine Enumerator(float delay);

    // Flight direction of the puff from muzzle point i.
    static engine::Vec3 MuzzleDirection(size_t i);
    static constexpr size_t kMuzzles = 5;

private:
    void SetAttackPose(bool value);

    float timeSinceLastCheck = 0.f;
};

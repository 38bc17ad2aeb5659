#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

// A puff-shroom: a turret plant that enemies hurt by walking into it. Its health follows the plant
// rules: kept within [-Health, Health], and the plant goes when it reaches zero.
class PuffShroom : public engine::Component {
    ENGINE_COMPONENT(PuffShroom, engine::Component)
public:
    static void Describe(engine::TypeBuilder<PuffShroom>& t);

    int32_t Health = 0;
    float currentHealth = 0.f;
    bool ContinuousAttack = false;
    float AttackInterval = 2.f;

    void ChangeHealth(float num);
    void ChangeAttackSettings(bool isContinuousAttack, float Interval);

private:
    bool Exists() const;
};

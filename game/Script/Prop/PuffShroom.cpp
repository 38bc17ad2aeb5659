#include "Script/Prop/PuffShroom.h"

#include "engine/core/Math.h"
#include "engine/scene/World.h"

void PuffShroom::Describe(engine::TypeBuilder<PuffShroom>& t) {
    t.Field("Health", &PuffShroom::Health);
    t.Field("currentHealth", &PuffShroom::currentHealth);
    t.Field("ContinuousAttack", &PuffShroom::ContinuousAttack);
    t.Field("AttackInterval", &PuffShroom::AttackInterval);
}

bool PuffShroom::Exists() const {
    return sceneObject().world().IsAlive(objectId());
}

void PuffShroom::ChangeHealth(float num) {
    if (Exists()) {
        const float cap = static_cast<float>(Health);
        currentHealth = engine::math::Clamp(currentHealth + num, -cap, cap);
    }
    if (currentHealth <= 0.f) engine::Destroy(&sceneObject());
}

void PuffShroom::ChangeAttackSettings(bool isContinuousAttack, float Interval) {
    ContinuousAttack = isContinuousAttack;
    AttackInterval = Interval;
}

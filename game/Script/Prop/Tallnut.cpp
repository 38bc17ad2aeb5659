#include "Script/Prop/Tallnut.h"

#include "engine/core/Math.h"
#include "engine/scene/World.h"

void Tallnut::Describe(engine::TypeBuilder<Tallnut>& t) {
    t.Field("Health", &Tallnut::Health);
    t.Field("currentHealth", &Tallnut::currentHealth);
}

bool Tallnut::Exists() const {
    return sceneObject().world().IsAlive(objectId());
}

void Tallnut::ChangeHealth(float num) {
    if (Exists()) {
        const float cap = static_cast<float>(Health);
        currentHealth = engine::math::Clamp(currentHealth + num, -cap, cap);
    }
    if (currentHealth <= 0.f) engine::Destroy(&sceneObject());
}

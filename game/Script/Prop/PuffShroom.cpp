#include "Script/Prop/PuffShroom.h"

#include "engine/core/Math.h"
#include "engine/scene/World.h"

void PuffShroom::Describe(engine::TypeBuilder<PuffShroom>& t) {
    t.Field("Health", &PuffShroom::Health);
    t.Field("currentHealth", &PuffShroom::currentHealth);
}

bool PuffShroom::Exists() const {
    return gameObject().world().IsAlive(objectId());
}

void PuffShroom::ChangeHealth(float num) {
    if (Exists()) {
        const float cap = static_cast<float>(Health);
        currentHealth = engine::mathf::Clamp(currentHealth + num, -cap, cap);
    }
    if (currentHealth <= 0.f) engine::Destroy(&gameObject());
}

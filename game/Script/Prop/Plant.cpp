/*
 * Gives the plant kinds their common life cycle: a population check on activation, a health limit
 * on each tick, and removal when health runs out. Overriding kinds call these base versions first
 * and add their own behaviour afterwards.
 */
#include "Script/Prop/Plant.h"

#include "engine/core/ClassState.h"
#include "engine/core/Math.h"
#include "engine/scene/World.h"

int32_t Plant::maxCount = 256;

void Plant::Describe(engine::TypeBuilder<Plant>& t) {
    t.Field("Health", &Plant::Health);
    t.Field("currentHealth", &Plant::currentHealth);
    t.Field("isCustom", &Plant::isCustom);
    t.Field("AutoDestroy", &Plant::AutoDestroy);
}

bool Plant::Exists() const {
    return sceneObject().world().IsAlive(objectId());
}

void Plant::Remove() {
    engine::Destroy(&sceneObject());
}

void Plant::RemoveAfter(float seconds) {
    engine::Destroy(&sceneObject(), seconds);
}

void Plant::OnActivate() {
    // Objects, not components: a plant object counts once whatever it carries.
    int64_t plants = 0;
    sceneObject().world().ForEachOfType(Plant::StaticType(), false, [&plants](engine::Component* c) {
        // GetComponent names one Plant per object, so an object carrying two is counted for just
        // one of them.
        if (c->sceneObject().GetComponent<Plant>() == c) ++plants;
    });
    // The newcomer is in the count, hence the strict comparison: with a cap of 256, the 257th is
    // removed.
    if (plants > static_cast<int64_t>(maxCount)) Remove();
}

void Plant::OnTick() {
    if (Health <= 0) {
        Remove();
    } else if (currentHealth >= static_cast<float>(Health)) {
        currentHealth = static_cast<float>(Health);
    }
}

void Plant::ChangeHealth(float num) {
    if (Exists()) {
        const float cap = static_cast<float>(Health);
        // With Health 200 and currentHealth 150, a change of -500 stops at -200.
        currentHealth = engine::math::Clamp(currentHealth + num, -cap, cap);
    }
    if (currentHealth <= 0.f) Remove();
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&Plant::ResetClassState);
}  // namespace

/*
 * Drifts until an enemy touches it, then plays a sound, spawns one random entry of Go in its place
 * and destroys itself. Other contacts are ignored, and an unopened present expires unless it is
 * custom.
 */
#include "Script/Prop/Present.h"

#include "Script/GameManager.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace {
constexpr float kLifetime = 20.f;
}  // namespace

void Present::Describe(engine::TypeBuilder<Present>& t) {
    t.Field("direction", &Present::direction);
    t.Field("Speed", &Present::Speed);
    t.Field("isCustom", &Present::isCustom);
    t.Field("isStopped", &Present::isStopped);
    t.Field("Go", &Present::Go);
}

void Present::OnActivate() {
    if (!isCustom) engine::Destroy(&sceneObject(), kLifetime);
}

void Present::OnTick() {
    if (GameManager::isMove_Prop && !isStopped)
        transform().SetPosition(transform().position() + direction * Speed * engine::Time::deltaTime());
}

void Present::OnContact(engine::Collider2D& other) {
    // Opened once, by the first enemy that reaches it.
    if (sceneObject().destroying() || !other.sceneObject().CompareTag("Enemy")) return;
    GameManager::PlaySound(sfx::PresentOpen, 0.5f);
    // With nothing to release, the present still makes its sound and disappears.
    if (!Go.empty()) {
        // This relies on RangeInt leaving out its upper bound: with three entries pick is 0, 1 or
        // 2, a valid index.
        const auto pick = static_cast<size_t>(engine::Random::RangeInt(0, static_cast<int>(Go.size())));
        engine::Instantiate(Go[pick], transform().position(), engine::Vec3{});
    }
    engine::Destroy(&sceneObject());
}

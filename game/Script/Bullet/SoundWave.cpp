#include "Script/Bullet/SoundWave.h"

#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneObject.h"

namespace {

constexpr float kThrowSeconds = 0.5f;

// The enemy a wave reaches: armour passes it to the enemy wearing it; loose armour stops nothing.
engine::SceneObject* ReachedObject(engine::Collider2D& other) {
    engine::SceneObject& touched = other.sceneObject();
    if (!touched.CompareTag("EnemyArmor")) return &touched;
    engine::Transform* parent = touched.transform().parent();
    return parent ? &parent->sceneObject() : nullptr;
}

}  // namespace

void SoundWave::OnActivate() {
    Speed = 5.f;
    Bullet::OnActivate();
}

void SoundWave::OnContact(engine::Collider2D& other) {
    if (!IsTarget(other)) return;
    engine::SceneObject* target = ReachedObject(other);
    Brain* enemy = target ? target->GetComponent<Brain>() : nullptr;
    if (!enemy) return;

    if (target->CompareTag("Enemy")) GameManager::PlaySound(sfx::SoftHit, 0.5f);
    DestroySelf();
    // The share is of the health the enemies last reported, not of this enemy's own.
    const int32_t d = TruncToInt(Brain::NowHealth / static_cast<float>(engine::Random::RangeInt(8, 20)));
    Damage = d;
    enemy->ChangeHealth(-static_cast<float>(d), false, false);
    PaySunForHit(d);
    enemy->ChangePosition(static_cast<float>(engine::Random::RangeInt(12, 25)), 0.f, kThrowSeconds);
}

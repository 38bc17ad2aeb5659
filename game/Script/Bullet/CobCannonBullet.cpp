/*
 * A projectile that sets off a blast at each enemy contact and keeps flying, unless isLowerorder
 * makes those contacts count. Enemy contacts go to Explode, which places the effects at the
 * enemies' own positions; armour contacts go to HitArmor, which hurts that one piece and never
 * counts. Activation fixes speed and damage and schedules the lifetime, while the public setters
 * let other code change speed and counting.
 */
#include "Script/Bullet/CobCannonBullet.h"

#include "Script/Bullet/Blast.h"
#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"
#include "engine/scene/World.h"

namespace {
// Bounds Speed in both directions, so repeated ChangeSpeed calls cannot grow it without limit.
constexpr float kSpeedLimit = 1000000.f;
}  // namespace

void CobCannonBullet::Describe(engine::TypeBuilder<CobCannonBullet>& t) {
    t.Field("isLowerorder", &CobCannonBullet::isLowerorder);
    t.Field("currentnum", &CobCannonBullet::currentnum);
    t.Field("maxnum", &CobCannonBullet::maxnum);
}

void CobCannonBullet::OnActivate() {
    // Overwrites any earlier speed, so ChangeSpeed and SetSpeed have a lasting result only when
    // called after activation.
    Speed = 3.3333333f;
    Damage = 8800;
    Bullet::OnActivate();
    ApplyFacing();
    ScheduleLifetime(kLifetime);
}

void CobCannonBullet::OnContact(engine::Collider2D& other) {
    const engine::SceneObject& g = other.sceneObject();
    if (g.CompareTag("Enemy") && EnemyOf(other)) {
        Explode();
    } else if (g.CompareTag("EnemyArmor")) {
        HitArmor(other);
    }
}

void CobCannonBullet::Explode() {
    GameManager::PlaySound(sfx::CobImpact, 0.5f);
    blast::Step(*this, kBlastBox, GameManager::EffectType::CobCannonPopcorn,
                [](const Brain& enemy) { return enemy.transform().position(); });
    // One contact counts once, however many enemies the blast reached. With maxnum 2, the third
    // counted contact ends the shot.
    if (isLowerorder) CountHit(currentnum, maxnum);
}

void CobCannonBullet::HitArmor(engine::Collider2D& other) {
    Armor* armor = ArmorOf(other);
    // Armour whose owner is gone is passed by without damage, sound or effect.
    if (!armor || !HasLiveOwner(*armor)) return;
    armor->ChangeHealth(-static_cast<float>(Damage), true);
    GameManager::PlaySound(sfx::CobImpact, 0.5f);
    const auto slot = static_cast<size_t>(GameManager::EffectType::CobCannonPopcorn);
    const engine::Vec3 at = transform().position() + engine::Vec3{1.f, 0.f, 0.f};
    DestroyEffectAfterDelay(GameManager::SpawnEffect(GameManager::Effects[slot], at, engine::Vec3{}),
                            blast::kEffectSeconds);
}

void CobCannonBullet::DestroyEffectAfterDelay(engine::SceneObject* effect, float delay) {
    engine::Destroy(effect, delay);
}

void CobCannonBullet::ChangeSpeed(float num) {
    // Negative results are allowed: a speed of 3 changed by -5 becomes -2.
    Speed = engine::math::Clamp(Speed + num, -kSpeedLimit, kSpeedLimit);
}

void CobCannonBullet::SetSpeed(float num) {
    Speed = engine::math::Clamp(num, -kSpeedLimit, kSpeedLimit);
}

void CobCannonBullet::ChangeOrder(bool state) {
    isLowerorder = state;
}

bool CobCannonBullet::IsColliderInsideRange(const engine::Collider2D& collider,
                                            const std::vector<engine::Collider2D*>& colliders, float range) {
    const engine::Vec3 at = collider.transform().position();
    for (const engine::Collider2D* c : colliders) {
        // The collider itself may be in the list; at distance 0 it would otherwise fail every
        // positive range.
        if (!c || c == &collider) continue;
        const engine::Vec3 p = c->transform().position();
        // The comparison is strict and ignores z: with range 2, a neighbour exactly 2 away does
        // not count as near, one at 1.9 does.
        if (engine::Vec2::Distance({p.x, p.y}, {at.x, at.y}) < range) return false;
    }
    return true;
}

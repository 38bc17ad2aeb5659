/*
 * A flying bomb that treats enemies and armour differently. An enemy contact runs an area blast
 * through blast::Step and ends the shot only if that step reports something affected. An armour
 * contact hurts just that armour, shows a timed effect and leaves the shot flying. The frame tick
 * replaces the base one with plain movement.
 */
#include "Script/Bullet/CherryBulllet.h"

#include "Script/Bullet/Blast.h"
#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace {
constexpr const char* kIgnoresArmorTag = "Bullet-Explosion";
}  // namespace

void CherryBulllet::OnActivate() {
    Speed = 3.3333333f;
    // Set without asking isCustom, so damage given by a spawner before activation is overwritten.
    Damage = 1800;
    Bullet::OnActivate();
    ApplyFacing();
    ScheduleLifetime(kLifetime);
}

void CherryBulllet::OnTick() {
    if (GameManager::isMove_Bullet)
        transform().SetPosition(transform().position() + direction * Speed * engine::Time::deltaTime());
}

void CherryBulllet::OnContact(engine::Collider2D& other) {
    const engine::SceneObject& g = other.sceneObject();
    if (g.CompareTag("Enemy") && EnemyOf(other)) {
        Explode();
    } else if (g.CompareTag("EnemyArmor") && !sceneObject().CompareTag(kIgnoresArmorTag)) {
        HitArmor(other);
    }
}

void CherryBulllet::Explode() {
    GameManager::PlaySound(sfx::CherryBomb, 0.5f);
    const engine::Vec3 place = EffectPlace();
    // The callback ignores the enemy it is given and answers with one fixed place, worked out
    // before the blast.
    const size_t affected = blast::Step(*this, kBlastBox, GameManager::EffectType::CherryBomb,
                                        [place](const Brain&) { return place; });
    // A blast that affects nothing leaves the cherry alive, so a later contact can set it off
    // again.
    if (affected > 0) DestroySelf();
}

void CherryBulllet::HitArmor(engine::Collider2D& other) {
    Armor* armor = ArmorOf(other);
    // Armour without a live owner gives no damage, sound or effect.
    if (!armor || !HasLiveOwner(*armor)) return;
    armor->ChangeHealth(-static_cast<float>(Damage), true);
    GameManager::PlaySound(sfx::CherryBomb, 0.5f);
    const auto slot = static_cast<size_t>(GameManager::EffectType::CherryBomb);
    DestroyEffectAfterDelay(
        GameManager::SpawnEffect(GameManager::Effects[slot], EffectPlace(), engine::Vec3{}),
        blast::kEffectSeconds);
}

void CherryBulllet::DestroyEffectAfterDelay(engine::SceneObject* effect, float delay) {
    engine::Destroy(effect, delay);
}

engine::Vec3 CherryBulllet::EffectPlace() const {
    return transform().position() + engine::Vec3{1.f, 0.f, 0.f};
}

/*
 * A projectile that explodes at each enemy contact and counts that contact once. The blast queries
 * the physics world for a box centred on the shot, then slows, marks for disintegration, hurts and
 * blackens each object found that has both a Brain and a sprite. Activation fills in speed, damage
 * and hit limit only for shots that are not custom.
 */
#include "Script/Bullet/CreeperHead.h"

#include "Script/Bullet/Blast.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"
#include "engine/collision/CollisionSystem.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

namespace {
constexpr float kSpeedDrop = 100.f;
}  // namespace

void CreeperHead::Describe(engine::TypeBuilder<CreeperHead>& t) {
    t.Field("currentnum", &CreeperHead::currentnum);
    t.Field("maxnum", &CreeperHead::maxnum);
}

void CreeperHead::OnActivate() {
    // A custom shot keeps the spawner's values. maxnum is 0 by default, so if it is left alone the
    // first counted hit ends the shot.
    if (!isCustom) {
        Speed = 1.5f;
        Damage = 18000;
        maxnum = 2;
    }
    Bullet::OnActivate();
}

void CreeperHead::OnContact(engine::Collider2D& other) {
    // Armour objects carry no enemy, so in practice only enemies set it off.
    if (!IsTarget(other) || !EnemyOf(other)) return;
    // The upper bound is exclusive, so the + 1 brings CreeperD into the draw.
    GameManager::PlaySound(engine::Random::RangeInt(sfx::CreeperA, sfx::CreeperD + 1), 0.5f);
    Explode();
    CountHit(currentnum, maxnum);
}

void CreeperHead::Explode() {
    const engine::Vec3 at = transform().position();
    for (engine::Collider2D* c :
         sceneObject().world().physics().OverlapBoxAll({at.x, at.y}, kBlastBox, 0.f)) {
        engine::SceneObject& target = c->sceneObject();
        if (&target == &sceneObject()) continue;
        // Whatever the tag: enemies won over to the player's side go too.
        Brain* enemy = target.GetComponent<Brain>();
        auto* body = target.GetComponent<engine::SpriteRenderer>();
        // Both parts are required, since the sprite is painted below; an enemy without one is left
        // untouched.
        if (!enemy || !body) continue;
        enemy->ChangeSpeed(-kSpeedDrop, false);
        enemy->ChangeDisintegration(true);
        enemy->ChangeHealth(-static_cast<float>(Damage), false, false);
        body->color = engine::Color::Black();
        // Halfway between enemy and head: with the enemy at x 4 and the head at x 2, the effect
        // appears at x 3.
        const engine::Vec3 middle = (enemy->transform().position() + at) * 0.5f;
        blast::SpawnTimedEffect(GameManager::EffectType::CreeperExplode, middle, kEffectSeconds);
    }
}

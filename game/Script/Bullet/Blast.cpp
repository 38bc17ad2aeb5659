/*
 * Applies an area blast around a shot. Step collects the colliders in the box and sorts them by
 * tag: enemies go through Affect, which stops and blackens them and spawns an effect, and pickups
 * are tweened towards the character. Only enemies add to the returned count.
 */
#include "Script/Bullet/Blast.h"

#include "Script/Bullet/Bullet.h"
#include "Script/Enemy/Brain.h"
#include "engine/collision/Collider2D.h"
#include "engine/collision/CollisionSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/tween/Shortcuts.h"

namespace blast {

namespace {

constexpr float kSpeedDrop = 100.f;
constexpr float kPullSeconds = 1.f;

// Both components are checked before anything changes, so an object lacking either is left
// untouched and not counted.
bool Affect(engine::SceneObject& target, GameManager::EffectType effect, const EffectPlace& place) {
    Brain* enemy = target.GetComponent<Brain>();
    auto* body = target.GetComponent<engine::SpriteRenderer>();
    if (!enemy || !body) return false;
    enemy->ChangeSpeed(-kSpeedDrop, false);
    body->color = engine::Color::Black();
    SpawnTimedEffect(effect, place(*enemy), kEffectSeconds);
    enemy->ChangeDisintegration(true);
    return true;
}

void PullToCharacter(engine::SceneObject& pickup) {
    const engine::SceneObject* player = pickup.world().FindWithTag("Player");
    if (!player) return;
    // The target is the character's position at this moment; the pickup does not follow later
    // movement.
    engine::TweenMove(pickup.transform(), player->transform().position(), kPullSeconds);
}

}  // namespace

size_t Step(Bullet& shot, engine::Vec2 box, GameManager::EffectType effect, const EffectPlace& place) {
    engine::World& world = shot.sceneObject().world();
    const engine::Vec3 at = shot.transform().position();
    size_t affected = 0;
    for (engine::Collider2D* c : world.physics().OverlapBoxAll({at.x, at.y}, box, 0.f)) {
        engine::SceneObject& other = c->sceneObject();
        // The shot sits at the centre of its own box, so its own collider can be among the
        // results.
        if (&other == &shot.sceneObject()) continue;
        if (other.CompareTag("Enemy")) {
            if (Affect(other, effect, place)) ++affected;
        } else if (other.CompareTag("Supply")) {
            PullToCharacter(other);
        }
    }
    return affected;
}

engine::SceneObject* SpawnTimedEffect(GameManager::EffectType effect, engine::Vec3 at, float seconds) {
    const auto slot = static_cast<size_t>(effect);
    engine::SceneObject* fx = GameManager::SpawnEffect(GameManager::Effects[slot], at, engine::Vec3{});
    engine::Destroy(fx, seconds);
    return fx;
}

}  // namespace blast

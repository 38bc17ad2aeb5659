/*
 * Moves a pickup along its direction and resolves what it touches in two stages. Contact with the
 * player either heals and uses it up, turns it into sun, or flings it at the closest enemy and
 * arms it. Only an armed bag reacts to an enemy, by bursting into a ring of projectiles there. The
 * amounts come from the player's class-wide health and the spawn clock, so they shift as the game
 * goes on.
 */
#include "Script/Prop/Fertilizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Script/Bullet/SnowPea.h"
#include "Script/Enemy/Brain.h"
#include "Script/FrostStorm.h"
#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "Script/Spawn.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Shortcuts.h"

using engine::Vec3;

namespace {
constexpr float kLifetime = 15.f;
constexpr float kFlingSeconds = 1.f;
constexpr uint32_t kSunWhenUnneeded = 500;
constexpr float kEffectSeconds = 3.f;
constexpr float kRingRadius = 2.f;

// Clamp in which the lower bound wins when the upper one falls below it.
float ClampLowWins(float v, float lo, float hi) {
    // std::clamp is undefined when hi is below lo, which happens here for a small maxHp: at 20 the
    // upper bound is 0.5, and the result is 1.
    return std::max(lo, std::min(v, hi));
}
}  // namespace

void Fertilizer::Describe(engine::TypeBuilder<Fertilizer>& t) {
    t.Field("direction", &Fertilizer::direction);
    t.Field("Speed", &Fertilizer::Speed);
    t.Field("IncreasedHP", &Fertilizer::IncreasedHP);
}

void Fertilizer::OnActivate() {
    // This limit counts from activation and is not extended when the bag is flung.
    engine::Destroy(&sceneObject(), kLifetime);
}

void Fertilizer::OnTick() {
    if (GameManager::isMove_Prop)
        transform().SetPosition(transform().position() + direction * Speed * engine::Time::deltaTime());
}

// r percent of the maximum plus a clock bonus of 1 up to 2.5 percent of the maximum. With maxHp
// 1000, totalTimer 5000 and r 25, the bonus is 5 (its limit is 25) and the heal is 250 + 5 = 255.
float Fertilizer::HealAmount(float maxHp, double totalTimer, float r) {
    const float c = ClampLowWins(static_cast<float>(totalTimer / maxHp), 1.f, maxHp / 100.f * 2.5f);
    return maxHp / 100.f * r + c;
}

// Health per second of clock, held to 10 to 50: 3000 health at 100 seconds gives 30 peas. A zero
// clock with health left divides to infinity and so gives 50, while zero over zero is NaN, which
// must be caught before the cast to int.
int Fertilizer::RingCount(float curHp, double totalTimer) {
    const float share = static_cast<float>(static_cast<double>(curHp) / totalTimer);
    // No health and no clock at all is no share: the smallest ring.
    if (std::isnan(share)) return 10;
    return static_cast<int>(engine::math::Clamp(share, 10.f, 50.f));
}

void Fertilizer::OnContact(engine::Collider2D& other) {
    // A pickup already used this frame gives nothing more.
    if (sceneObject().destroying()) return;
    engine::SceneObject& o = other.sceneObject();
    // The player is served whether or not the bag is armed. An enemy counts only after the fling,
    // and not while FrostStormMode is on, so a drifting bag passes through enemies.
    if (o.CompareTag("Player")) {
        if (Player* p = o.GetComponent<Player>()) OnPlayer(*p);
    } else if (o.CompareTag("Enemy") && Triggered && !FrostStorm::FrostStormMode) {
        if (Brain* b = o.GetComponent<Brain>()) OnEnemy(*b);
    }
}

void Fertilizer::OnPlayer(Player& player) {
    if (Player::CurHp != Player::MaxHp) {
        GameManager::PlaySound(sfx::Fertilizer, 0.75f);
        // Marking the object first makes OnContact turn away further contacts, so one bag cannot
        // heal twice.
        engine::Destroy(&sceneObject());
        IncreasedHP = HealAmount(Player::MaxHp, Spawn::TotalTimer, engine::Random::RangeFloat(20.f, 30.f));
        player.ChangeHealth(IncreasedHP, false);
        return;
    }
    Brain* target = nullptr;
    if (FindClosestBrain(player.transform().position(), target)) {
        // Flung at where the enemy is now; the drift goes on meanwhile.
        engine::TweenMove(transform(), target->transform().position(), kFlingSeconds);
        // The bag is kept alive on this path because it still has to reach the enemy; this flag is
        // what lets OnContact accept that hit.
        Triggered = true;
        return;
    }
    GameManager::PlaySound(sfx::Fertilizer, 0.75f);
    engine::Destroy(&sceneObject());
    GameManager::Sun += kSunWhenUnneeded;
}

void Fertilizer::OnEnemy(Brain& enemy) {
    engine::Destroy(&sceneObject());
    GameManager::PlaySound(sfx::Splat, 0.75f);
    // Copied up front so that the effect and the ring share one centre, whatever the calls in
    // between do to the enemy.
    const Vec3 at = enemy.transform().position();
    const auto frost = static_cast<size_t>(GameManager::EffectType::SnowPea);
    if (engine::SceneObject* effect = GameManager::SpawnEffect(GameManager::Effects[frost], at, Vec3{}))
        DestroyEffectAfterDelay(effect, kEffectSeconds);
    enemy.ChangeDisintegration(true);

    const auto pea = static_cast<size_t>(GameManager::ProjectileType::SnowPea);
    // The callback receives each spawned object with its direction d and passes it to the SnowPea;
    // an object lacking that component gets no direction.
    GameManager::SpawnProjectilesInCircle(GameManager::Projectiles[pea], at,
                                          RingCount(Player::CurHp, Spawn::TotalTimer), kRingRadius,
                                          "Custom-Bullet", [](engine::SceneObject* g, Vec3 d) {
                                              if (SnowPea* shot = g->GetComponent<SnowPea>())
                                                  shot->direction = d;
                                          });
}

bool Fertilizer::FindClosestBrain(Vec3 position, Brain*& closestBrain) {
    // Cleared before the early return, so the caller gets null whenever the result is false.
    closestBrain = nullptr;
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return false;
    float best = std::numeric_limits<float>::infinity();
    for (Brain* b : world->FindComponents<Brain>()) {
        const float distance = Vec3::Distance(b->transform().position(), position);
        // Starting from infinity lets the first enemy in; the strict comparison then keeps the
        // earlier of two at equal distance.
        if (distance < best) {
            best = distance;
            closestBrain = b;
        }
    }
    return closestBrain != nullptr;
}

void Fertilizer::DestroyEffectAfterDelay(engine::SceneObject* effect, float delay) {
    // The world keeps the timer, so the removal outlives the fertilizer.
    engine::Destroy(effect, delay);
}

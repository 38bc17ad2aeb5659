/*
 * Fires delayed volleys from a plant, set off by a health change or by a repeating timer. Both
 * triggers go through SetVariables, which raises the attack pose and starts a routine; the routine
 * waits, lowers the pose and shoots from each muzzle point. The damage is read from the spawn
 * clock when the shots leave, not when the volley was triggered.
 */
#include "Script/Prop/PuffShroom.h"

#include <array>

#include <fmt/format.h>

#include "Script/Bullet/PuffBullet.h"
#include "Script/GameManager.h"
#include "Script/Spawn.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

using engine::Vec3;
using ProjectileType = GameManager::ProjectileType;

namespace {
constexpr const char* kAttack = "isGongJi";
constexpr float kLifetime = 30.f;
constexpr float kVolleyDelay = 1.f;
constexpr int32_t kHealth = 200;

// Even odds between the two kinds, rolled anew for each muzzle, so a volley can mix them.
const engine::Template* RandomPuff() {
    ProjectileType kind =
        engine::Random::RangeInt(0, 2) == 0 ? ProjectileType::BigPuff : ProjectileType::MiniPuff;
    return GameManager::Projectiles[static_cast<size_t>(kind)];
}
}  // namespace

void PuffShroom::Describe(engine::TypeBuilder<PuffShroom>& t) {
    t.Field("Sp", &PuffShroom::Sp);
    t.Field("ContinuousAttack", &PuffShroom::ContinuousAttack);
    t.Field("AttackInterval", &PuffShroom::AttackInterval);
}

// i must be below kMuzzles, as the array is indexed unchecked. The vectors are not of unit length:
// the level ones measure 1.5, the straight upward one 1.
Vec3 PuffShroom::MuzzleDirection(size_t i) {
    // Back, forward, and three upward: diagonally forward, straight up, diagonally back.
    static constexpr std::array<Vec3, kMuzzles> kDirections = {Vec3{-1.5f, 0.f, 0.f}, Vec3{1.5f, 0.f, 0.f},
                                                               Vec3{1.f, 1.f, 1.f}, Vec3{0.f, 1.f, 0.f},
                                                               Vec3{-1.f, 1.f, -1.f}};
    return kDirections[i];
}

void PuffShroom::SetAttackPose(bool value) {
    if (engine::Animator* a = animator.get()) a->SetBool(kAttack, value);
}

void PuffShroom::OnActivate() {
    Plant::OnActivate();
    // A custom plant must arrive with both health values set, since a Health of 0 gets it removed
    // on its first tick.
    if (!isCustom) {
        Health = kHealth;
        currentHealth = static_cast<float>(kHealth);
    }
    animator = GetComponent<engine::Animator>();
    SetAttackPose(false);
    if (!AutoDestroy) RemoveAfter(kLifetime);
}

void PuffShroom::OnTick() {
    Plant::OnTick();
    timeSinceLastCheck += engine::Time::deltaTime();
    if (timeSinceLastCheck < AttackInterval) return;
    // Time beyond the interval is dropped, not carried over. The timer also runs while
    // ContinuousAttack is off, so switching it on can bring the first volley sooner than a full
    // interval.
    timeSinceLastCheck = 0.f;
    if (ContinuousAttack) SetVariables(true);
}

void PuffShroom::ChangeHealth(float num) {
    Plant::ChangeHealth(num);
    // The sign of num is not checked, so a heal provokes a volley just as damage does.
    if (Exists()) SetVariables(true);
}

void PuffShroom::ChangeAttackSettings(bool isContinuousAttack, float Interval) {
    ContinuousAttack = isContinuousAttack;
    AttackInterval = Interval;
}

void PuffShroom::SetVariables(bool value) {
    SetAttackPose(value);
    // Each call starts its own routine: two hits within a second give two volleys, and the first
    // to finish waiting lowers the pose for both.
    StartRoutine(Enumerator(kVolleyDelay));
}

engine::Routine PuffShroom::Enumerator(float delay) {
    co_await engine::WaitSeconds(delay);
    SetAttackPose(false);
    for (size_t i = 0; i < kMuzzles; ++i) {
        const engine::Template* puff = RandomPuff();
        // Sp may hold fewer than five entries or a handle whose object is gone; that muzzle then
        // has no point to fire from.
        engine::SceneObject* point = i < Sp.size() ? Sp[i].get() : nullptr;
        engine::SceneObject* shot =
            point ? engine::Instantiate(puff, point->transform().position(), Vec3{}) : nullptr;
        PuffBullet* bullet = shot ? shot->GetComponent<PuffBullet>() : nullptr;
        if (!bullet) {
            fmt::print(stderr, "puffBullet is null\n");
            // Skips just this muzzle, so one missing point or component does not cost the
            // remaining shots.
            continue;
        }
        // One point of damage per second of the game clock.
        bullet->ChangeOrientation(MuzzleDirection(i), true, static_cast<int32_t>(Spawn::TotalTimer));
    }
}

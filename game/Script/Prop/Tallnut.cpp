/*
 * Extends the plant life cycle with level-based health, a health bar, a brief hurt pose and an
 * optional star variant. Star is read on activation to choose the colour and timers, and again at
 * death to decide whether a projectile is released. A star plant that survives releases its
 * projectile through a timed routine, which then removes it.
 */
#include "Script/Prop/Tallnut.h"

#include "Script/Bullet/Bullet.h"
#include "Script/Spawn.h"
#include "engine/scene/World.h"

namespace {
constexpr const char* kHurt = "tobehurt";
constexpr engine::Color kGold{1.f, 0.92156863f, 0.015686275f, 1.f};
constexpr float kLifetime = 30.f;
constexpr float kStarLifetime = 35.f;
constexpr float kStarRelease = 34.9f;
constexpr int32_t kStarDamage = 1000;
}  // namespace

void Tallnut::Describe(engine::TypeBuilder<Tallnut>& t) {
    t.Field("StarBullet", &Tallnut::StarBullet);
    t.Field("HpBar", &Tallnut::HpBar);
    t.Field("Star", &Tallnut::Star);
    t.Field("isCustomDestruction", &Tallnut::isCustomDestruction);
    t.Field("Destructiontime", &Tallnut::Destructiontime);
}

void Tallnut::OnActivate() {
    Plant::OnActivate();
    if (!isCustom) {
        // Level 4, for example, gives 4 * 250 + 1000 = 2000 health.
        Health = static_cast<int32_t>(Spawn::TotalLevel) * 250 + 1000;
        currentHealth = static_cast<float>(Health);
    }
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    animator = GetComponent<engine::Animator>();

    if (Star) {
        if (engine::SpriteRenderer* sr = spriteRenderer.get()) sr->color = kGold;
        // The release comes at 34.9 seconds, just ahead of the removal at 35, because the routine
        // needs the plant alive to spawn at its position.
        StartRoutine(DestroyAfterTime(kStarRelease));
        RemoveAfter(kStarLifetime);
    } else if (!AutoDestroy) {
        RemoveAfter(kLifetime);
    }
    // Requested on top of the timers above, for star plants and those with AutoDestroy set too.
    if (isCustomDestruction) RemoveAfter(Destructiontime);
}

void Tallnut::OnTick() {
    Plant::OnTick();
    // A plant without a maximum is on its way out; its bar has nothing to show.
    if (engine::Slider* bar = HpBar.get(); bar && Health > 0)
        bar->SetValue(currentHealth / static_cast<float>(Health) * 100.f);
    if (Health <= 0 && Star) InstSB();
}

void Tallnut::ChangeHealth(float num) {
    Plant::ChangeHealth(num);
    if (Exists()) {
        if (engine::Animator* a = animator.get()) a->SetBool(kHurt, true);
        // Hits do not extend the pose: each starts its own one-second routine, and the earliest to
        // finish clears it.
        StartRoutine(Enumerator(1.f));
    }
    if (currentHealth <= 0.f && Star) InstSB();
}

void Tallnut::InstSB() {
    engine::SceneObject* star = engine::Instantiate(StarBullet, transform().position(), engine::Vec3{});
    if (!star) return;
    if (Bullet* shot = star->GetComponent<Bullet>()) {
        shot->Damage = kStarDamage;
        shot->isCustom = true;
    }
}

void Tallnut::ChangeOrientation(bool isStar) {
    // Only the flag changes. Set before activation it also brings the gold colour and star timers;
    // set later it affects just the release at death.
    Star = isStar;
}

engine::Routine Tallnut::Enumerator(float delay) {
    co_await engine::WaitSeconds(delay);
    // The handle is resolved again after the wait, since the animator may have gone meanwhile.
    if (engine::Animator* a = animator.get()) a->SetBool(kHurt, false);
}

engine::Routine Tallnut::DestroyAfterTime(float delay) {
    co_await engine::WaitSeconds(delay);
    InstSB();
    Remove();
}

/*
 * Holds what the shots have in common: flight, the cap on live shots, a light that follows the
 * hour, and helpers for hits, targets and damage. OnActivate records the scale and finds the
 * light, which ApplyFacing and OnTick then rely on, so it has to run first. Price and maxCount are
 * shared by all shots and go back to their defaults through ResetClassState.
 */
#include "Script/Bullet/Bullet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Player/Move.h"
#include "Script/Prop/DayNightCycle.h"
#include "engine/collision/Collider2D.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

using engine::Vec3;

int32_t Bullet::Price = 0;
int32_t Bullet::maxCount = 10240;

namespace {

constexpr const char* kLightChild = "Spot Light 2D";

// Fraction of the way through a band, kept within 0..1 (a band of no length counts as done).
float BandFraction(float h, float start, float end) {
    float t = (h - start) / (end - start);
    // A band of no length gives 0/0 when the hour is exactly on it, and clamp would let that NaN
    // through.
    if (std::isnan(t)) return 1.f;
    return std::clamp(t, 0.f, 1.f);
}

}  // namespace

// The original scale and the light are not listed, because OnActivate derives them from the object
// itself.
void Bullet::Describe(engine::TypeBuilder<Bullet>& t) {
    t.Field("Speed", &Bullet::Speed);
    t.Field("Damage", &Bullet::Damage);
    t.Field("isCustom", &Bullet::isCustom);
    t.Field("AutoDestroy", &Bullet::AutoDestroy);
    t.Field("isStopped", &Bullet::isStopped);
    t.Field("direction", &Bullet::direction);
    t.Field("dawnStart", &Bullet::dawnStart);
    t.Field("dawnEnd", &Bullet::dawnEnd);
    t.Field("dayStart", &Bullet::dayStart);
    t.Field("dayEnd", &Bullet::dayEnd);
    t.Field("duskStart", &Bullet::duskStart);
    t.Field("duskEnd", &Bullet::duskEnd);
    t.Field("nightMaxIntensity", &Bullet::nightMaxIntensity);
    t.Field("dayMinIntensity", &Bullet::dayMinIntensity);
}

void Bullet::ResetClassState() {
    Price = 0;
    maxCount = 10240;
}

void Bullet::OnActivate() {
    // Every kind counts, this one included; the rest of the activation still runs.
    size_t count = sceneObject().world().CountOfType<Bullet>();
    // The negative test comes first because the cast would turn a negative limit into a huge one.
    // With a limit of 10240, a count of 10241 removes this shot.
    if (maxCount < 0 || count > static_cast<size_t>(maxCount)) DestroySelf();

    originalScale = transform().localScale();

    bulletLight.reset();
    if (engine::Transform* child = transform().Find(kLightChild))
        bulletLight = child->sceneObject().GetComponent<engine::Light2D>();
}

void Bullet::OnTick() {
    float dt = engine::Time::deltaTime();
    if (GameManager::isMove_Bullet && !isStopped)
        transform().SetPosition(transform().position() + direction * Speed * dt);

    engine::Light2D* light = bulletLight.get();
    DayNightCycle* cycle = DayNightCycle::Instance.get();
    if (!light || !cycle || !cycle->GlobalLight) return;
    float target = LightTarget(cycle->CurrentHour);
    // The light closes part of the gap each frame: a tenth at a dt of 0.02. The cap at 1 keeps a
    // long frame from overshooting the target.
    light->intensity += (target - light->intensity) * std::min(1.f, 5.f * dt);
}

// Night wraps past midnight, hence the "or" in its test. If dawn runs from 5 to 7, with 1 at night
// and 0.2 by day, hour 6 gives 0.6. An hour in a gap between day and dusk reaches the last line,
// where the clamped fraction of 0 yields the day value.
float Bullet::LightTarget(float h) const {
    if (h >= dayStart && h < dayEnd) return dayMinIntensity;
    if (h >= duskEnd || h < dawnStart) return nightMaxIntensity;
    if (h >= dawnStart && h < dawnEnd)
        return nightMaxIntensity +
               (dayMinIntensity - nightMaxIntensity) * BandFraction(h, dawnStart, dawnEnd);
    return dayMinIntensity + (nightMaxIntensity - dayMinIntensity) * BandFraction(h, duskStart, duskEnd);
}

void Bullet::ApplyFacing() {
    if (Move::isOverturn) {
        direction = {-1.5f, 0.f, 0.f};
        // The mirror is taken from the recorded scale, not the current one, so repeated calls do
        // not flip the shot back.
        transform().SetLocalScale({-originalScale.x, originalScale.y, originalScale.z});
    } else {
        direction = {1.f, 0.f, 0.f};
        transform().SetLocalScale(originalScale);
    }
}

void Bullet::ScheduleLifetime(float seconds) {
    if (GameManager::isMove_Bullet && !AutoDestroy) sceneObject().world().Destroy(sceneObject(), seconds);
}

// The caller owns the counter. With a maximum of 2, the first two hits raise it and the third
// destroys the shot.
void Bullet::CountHit(int32_t& currentnum, int32_t maxnum) {
    if (currentnum < maxnum)
        ++currentnum;
    else
        DestroySelf();
}

void Bullet::DestroySelf() {
    sceneObject().world().Destroy(sceneObject());
}

void Bullet::PaySunForHit(int32_t d) {
    // Integer division sets the bounds: 100 damage gives 2 and 10, and anything from 0 to 9 gives
    // 0 for both.
    const int32_t sun = engine::Random::RangeInt(d / 50, d / 10);
    GameManager::Sun += static_cast<uint32_t>(sun);  // sun wraps as an unsigned count
}

bool Bullet::IsTarget(const engine::Collider2D& other) {
    const engine::SceneObject& g = other.sceneObject();
    return g.CompareTag("Enemy") || g.CompareTag("EnemyArmor");
}

Brain* Bullet::EnemyOf(const engine::Collider2D& other) {
    return other.sceneObject().GetComponent<Brain>();
}

Armor* Bullet::ArmorOf(const engine::Collider2D& other) {
    return other.sceneObject().GetComponent<Armor>();
}

bool Bullet::HasLiveOwner(const Armor& armor) {
    const Brain* owner = armor.Owner.get();
    return owner && !owner->isHypnotized;
}

int32_t Bullet::BiteDamage(const Brain& enemy) {
    if (enemy.ArmorcurrentHealth >= 100.f) {
        int32_t armor = TruncToInt(enemy.ArmorHealth);
        // Truncation drops the fraction, so one is added to exceed the armour: 250.5 gives 251. At
        // the largest int the addition would overflow and is skipped.
        return armor < std::numeric_limits<int32_t>::max() ? armor + 1 : armor;
    }
    return TruncToInt(enemy.Health * 0.5f);
}

// Casting NaN or an out-of-range float to int is undefined in C++, so those cases are settled
// before the cast. In range it rounds towards zero: -2.7 becomes -2.
int32_t Bullet::TruncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation.
const bool kClassStateRegistered = engine::ClassState::Register(&Bullet::ResetClassState);
}  // namespace

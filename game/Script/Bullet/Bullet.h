#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/Light2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Collider2D;
}
class Armor;
class Brain;

// What every projectile shares: flight along `direction`, damage, the behaviour flags, the
// template's scale for mirroring, and a small light that glows at night. Each kind derives from
// it and calls the base activation and frame tick first unless it says otherwise.
class Bullet : public engine::Component {
    ENGINE_COMPONENT(Bullet, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Bullet>& t);

    float Speed = 3.3333333f;
    int32_t Damage = 0;
    bool isCustom = false;     // the spawner configured it: the kind keeps its damage
    bool AutoDestroy = false;  // someone else ends its life: no timed self-destruction
    bool isStopped = false;
    engine::Vec3 direction;  // not normalised: its length scales the speed
    engine::Vec3 originalScale;
    engine::Handle<engine::Light2D> bulletLight;
    float dawnStart = 5.f;
    float dawnEnd = 7.f;
    float dayStart = 7.f;
    float dayEnd = 17.f;
    float duskStart = 17.f;
    float duskEnd = 19.f;
    float nightMaxIntensity = 1.15f;
    float dayMinIntensity = 0.f;

    // Sun for one special shot; the living special shots rewrite it every frame tick.
    static int32_t Price;
    // The most projectiles the scene keeps.
    static int32_t maxCount;

    // Base activation: the population cap, the template's scale, the light child.
    void OnActivate() override;
    // Base frame tick: flight, then the light easing towards the hour's brightness.
    void OnTick() override;

    // The light intensity aimed at for an hour of the day.
    float LightTarget(float hour) const;

    // Puts the class-wide values back to their start-of-process state.
    static void ResetClassState();

protected:
    // Facing right: flies along +x at the template's scale. Facing left: flies along -x one and a
    // half times as fast, mirrored.
    void ApplyFacing();
    // Lifetime rule: the shot ends itself after `seconds` of scaled time, unless projectiles are
    // frozen at this moment or another component ends its life.
    void ScheduleLifetime(float seconds);
    // One counted hit: survives `maxnum` of them and goes on the next.
    void CountHit(int32_t& currentnum, int32_t maxnum);
    void DestroySelf();
    // The sun a share-of-health hit of `d` pays: a random whole number in [d / 50, d / 10), the
    // lower bound when that range is empty.
    static void PaySunForHit(int32_t d);

    // Contacts that projectiles react to at all.
    static bool IsTarget(const engine::Collider2D& other);
    static Brain* EnemyOf(const engine::Collider2D& other);
    static Armor* ArmorOf(const engine::Collider2D& other);
    // Armour is only hurt while its wearer lives and is not on the player's side.
    static bool HasLiveOwner(const Armor& armor);
    // The big bite of the special shots: while the armour still has 100 or more, its whole
    // maximum and one more; otherwise half the enemy's maximum health.
    static int32_t BiteDamage(const Brain& enemy);
    // Damage values are whole numbers; huge or undefined ones saturate instead of overflowing.
    static int32_t TruncToInt(float v);
};

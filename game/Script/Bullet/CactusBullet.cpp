/*
 * A single-hit shot whose strength depends on progress in the game. Activation aims it by facing,
 * takes damage from the player's level and draws speed from a band chosen by the game clock.
 * Contact with a target spends the shot and takes its damage from the enemy or armour met.
 */
#include "Script/Bullet/CactusBullet.h"

#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "Script/Player/Player.h"
#include "Script/Spawn.h"
#include "engine/collision/Collider2D.h"
#include "engine/core/Random.h"

// Set at creation rather than at activation, so that a spawner configuring a custom shot
// between the two keeps its own damage.
void CactusBullet::OnCreate() {
    Damage = 10;
}

void CactusBullet::OnActivate() {
    Bullet::OnActivate();
    ApplyFacing();
    if (!isCustom) Damage = LevelDamage(Player::CurLevel);
    // Custom shots get a drawn speed too; only their damage is kept. At clock 250 the draw runs
    // from 2.55 to 4.55.
    SpeedRange band = SpeedBand(Spawn::TotalTimer);
    Speed = engine::Random::RangeFloat(band.min, band.max);
}

void CactusBullet::OnContact(engine::Collider2D& other) {
    if (!IsTarget(other)) return;
    // Any target spends the shot, even a hypnotized enemy or armour without a live owner, neither
    // of which is hurt.
    DestroySelf();
    float hit = -static_cast<float>(Damage);
    if (Brain* enemy = EnemyOf(other)) {
        if (!enemy->isHypnotized) enemy->ChangeHealth(hit, false, false);
    } else if (Armor* armor = ArmorOf(other); armor && HasLiveOwner(*armor)) {
        armor->ChangeHealth(hit, false);
    }
}

int32_t CactusBullet::LevelDamage(uint32_t level) {
    if (level == 0) return 10;
    if (level == 1) return 20;
    if (level == 2) return 35;
    if (level == 3) return 48;
    if (level <= 9) return 60;
    if (level <= 14) return 80;
    if (level <= 33) return 120;
    return 10;
}

CactusBullet::SpeedRange CactusBullet::SpeedBand(double t) {
    if (t <= 100) return {1.55f, 3.55f};
    if (t <= 300) return {2.55f, 4.55f};
    if (t <= 600) return {2.55f, 5.55f};
    if (t <= 1500) return {3.55f, 6.55f};
    if (t <= 2500) return {4.55f, 6.55f};
    if (t <= 5500) return {6.55f, 9.55f};
    return {8.55f, 10.55f};
}

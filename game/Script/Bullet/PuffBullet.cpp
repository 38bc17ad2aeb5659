/*
 * A fast shot whose drawn size follows its damage. ChangeOrientation supplies direction, piercing
 * and damage before activation, which then fills in a default damage where needed, schedules the
 * lifetime and scales the sprite. Contact hurts an enemy or armour and ends the puff unless
 * Penetrate is set.
 */
#include "Script/Bullet/PuffBullet.h"

#include <algorithm>

#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "engine/collision/Collider2D.h"

void PuffBullet::Describe(engine::TypeBuilder<PuffBullet>& t) {
    t.Field("Size", &PuffBullet::Size);
    t.Field("Penetrate", &PuffBullet::Penetrate);
}

void PuffBullet::OnActivate() {
    Speed = 8.8888f;
    originalScale = transform().localScale();
    // Must come before SettingSize, which reads Damage; the default of 5000 draws the puff at full
    // size.
    if (Damage <= 0) Damage = kDefaultDamage;
    ScheduleLifetime(kLifetime);
    SettingSize();
}

void PuffBullet::OnContact(engine::Collider2D& other) {
    if (!IsTarget(other)) return;
    const float hit = -static_cast<float>(Damage);
    if (Brain* enemy = EnemyOf(other)) {
        enemy->ChangeHealth(hit, false, true);
    } else if (Armor* armor = ArmorOf(other)) {
        if (HasLiveOwner(*armor)) armor->ChangeHealth(hit, false);
    } else {
        return;  // neither: it flies on
    }
    // Armour without a live owner takes no damage but still stops a puff that does not penetrate.
    if (!Penetrate) DestroySelf();
}

void PuffBullet::ChangeOrientation(engine::Vec3 newdirection, bool ispenetrate, int32_t damage) {
    direction = newdirection;
    Penetrate = ispenetrate;
    Damage = damage;
}

void PuffBullet::SettingSize() {
    // Damage 550 gives t 0.5, Size 1.75 and a scale of 5.25.
    const float t = std::clamp((static_cast<float>(Damage) - 100.f) / 900.f, 0.f, 1.f);
    Size = 0.5f + 2.5f * t;
    transform().SetLocalScale({3.f * Size, 3.f * Size, 1.f});
}

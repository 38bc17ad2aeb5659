/*
 * Runs a star shot in one of three modes: a guard circling the object tagged "Player", a custom
 * star set up by a spawner, or an ordinary shot scaled by the level. OnActivate reads the mode
 * flags once to choose speed, direction and size, so they must be set before activation. OnTick
 * then moves a guard along its circle or refreshes an ordinary shot's damage and price. OnContact
 * does not end the star, so a hit leaves it in play.
 */
#include "Script/Bullet/StarBullet.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Spawn.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace {

constexpr std::array<int32_t, 7> kDamage{50, 75, 120, 200, 288, 360, 480};
constexpr std::array<int32_t, 7> kPrice{50, 65, 100, 150, 200, 300, 388};
constexpr int32_t kGuardDamagePerStage = 180;
constexpr float kCustomSpeed = 9.99f;

// Stages past the end of the tables keep the last row: stage 9 becomes row 6, which gives damage
// 480 and price 388.
size_t Row(uint32_t stage) {
    return std::min<size_t>(stage, kDamage.size() - 1);
}

}  // namespace

void StarBullet::Describe(engine::TypeBuilder<StarBullet>& t) {
    t.Field("isGuard", &StarBullet::isGuard);
    t.Field("Size", &StarBullet::Size);
    t.Field("orbitRadius", &StarBullet::orbitRadius);
    t.Field("orbitSpeed", &StarBullet::orbitSpeed);
    t.Field("angle", &StarBullet::angle);
}

// Set at creation rather than at activation, so that a spawner making a custom star (the star
// tall-nut) keeps the damage it gives it.
void StarBullet::OnCreate() {
    Damage = 50;
}

void StarBullet::OnActivate() {
    Speed = 6.666f;
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    Bullet::OnActivate();
    transform().SetLocalScale(originalScale);
    if (isGuard) {
        // Grows by 180 a level: 180 at level 0, 540 at level 2. It must be set before SettingSize,
        // which derives the scale from Damage.
        Damage = TruncToInt(static_cast<float>(kGuardDamagePerStage) *
                            (static_cast<float>(Spawn::TotalLevel) + 1.f));
        SettingSize();
        Speed = 0.f;
        direction = {0.f, 0.f, 0.f};
    } else if (isCustom) {
        SettingSize();
        Speed = kCustomSpeed;
        direction = {1.f, 0.f, 0.f};
    } else {
        ApplyFacing();
    }
    ScheduleLifetime(kLifetime);
}

void StarBullet::OnTick() {
    Bullet::OnTick();
    if (isGuard) {
        Orbit();
    } else if (!isCustom) {
        // Read again every tick, so a star already in flight follows a change of level. Custom
        // stars skip this and keep the damage their spawner gave them.
        Damage = StageDamage(Spawn::TotalLevel);
        Price = StagePrice(Spawn::TotalLevel);
    }
}

void StarBullet::Orbit() {
    const engine::SceneObject* player = sceneObject().world().FindWithTag("Player");
    if (!player) return;
    angle += orbitSpeed * engine::Time::deltaTime();
    const float rad = angle * engine::kDeg2Rad;
    const engine::Vec3 centre = player->transform().position();
    transform().SetPosition(
        {centre.x + orbitRadius * std::cos(rad), centre.y + orbitRadius * std::sin(rad), 0.f});
}

void StarBullet::OnContact(engine::Collider2D& other) {
    if (IsTarget(other)) {
        const float hit = -static_cast<float>(Damage);
        if (Brain* enemy = EnemyOf(other)) {
            enemy->ChangeHealth(hit, false, false);
        } else if (Armor* armor = ArmorOf(other); armor && HasLiveOwner(*armor)) {
            armor->ChangeHealth(hit, false);
        }
        return;
    }
    if (isCustom && other.sceneObject().CompareTag("Bullet") &&
        other.sceneObject().GetComponent<StarBullet>()) {
        AddSun();
        GameManager::PlaySound(sfx::Coin, 0.75f);
    }
}

void StarBullet::SettingSize() {
    // Damage 15 to 100 maps to Size 0.5 to 3 and is held at either end. Damage 50 gives t of about
    // 0.41, Size 1.53 and a scale of 4.59; a guard starts at 180, so it has full size.
    const float t = std::clamp((static_cast<float>(Damage) - 15.f) / 85.f, 0.f, 1.f);
    Size = 0.5f + 2.5f * t;
    transform().SetLocalScale({3.f * Size, 3.f * Size, 1.f});
}

void StarBullet::AddSun() {
    // A price of 50 pays 500 sun. The product is taken in 64 bits so that a large price cannot
    // overflow signed arithmetic before the cast.
    GameManager::Sun += static_cast<uint32_t>(static_cast<int64_t>(Price) * 10);  // wraps like all sun
}

void StarBullet::ChangeOrientation(bool isC) {
    isCustom = isC;
}

int32_t StarBullet::StageDamage(uint32_t stage) {
    return kDamage[Row(stage)];
}

int32_t StarBullet::StagePrice(uint32_t stage) {
    return kPrice[Row(stage)];
}

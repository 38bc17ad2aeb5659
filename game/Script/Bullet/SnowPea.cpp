/*
 * A shot that hurts and slows enemies, with its flight chosen by the tag of its scene object. A
 * custom shot keeps the direction it was given, a penetrating one goes along -y, and others are
 * aimed by facing. Both of those tags let it survive enemy contacts, while an armour contact ends
 * it whatever the tag.
 */
#include "Script/Bullet/SnowPea.h"

#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"
#include "engine/scene/SceneObject.h"

namespace {
constexpr const char* kCustomTag = "Custom-Bullet";
constexpr const char* kPenetratingTag = "Penetrating-Bullet";
constexpr float kSlowdownSeconds = 10.f;
}  // namespace

// Set at creation rather than at activation, so that a spawner configuring a custom shot
// between the two keeps its own speed and damage.
void SnowPea::OnCreate() {
    Speed = 3.3333333f;
    Damage = 40;
}

void SnowPea::OnActivate() {
    // Has to run first: it records the originalScale that the penetrating branch restores.
    Bullet::OnActivate();
    if (sceneObject().CompareTag(kCustomTag)) {
        // The spawner has aimed it.
    } else if (sceneObject().CompareTag(kPenetratingTag)) {
        direction = {0.f, -1.f, 0.f};
        transform().SetLocalScale(originalScale);
    } else {
        ApplyFacing();
    }
    // The flag is separate from the custom tag, so a tagged shot without it still gets the level's
    // damage.
    if (!isCustom) Damage = LevelDamage(Player::CurLevel);
}

void SnowPea::ChangeLocationDirection(engine::Vec3 value) {
    direction = value;
}

bool SnowPea::PassesThrough() const {
    return sceneObject().CompareTag(kPenetratingTag) || sceneObject().CompareTag(kCustomTag);
}

void SnowPea::OnContact(engine::Collider2D& other) {
    if (!IsTarget(other)) return;
    if (Brain* enemy = EnemyOf(other)) {
        GameManager::PlaySound(sfx::SnowHit, 0.75f);
        if (!PassesThrough()) DestroySelf();
        enemy->ChangeHealth(-static_cast<float>(Damage), true, false);
        enemy->ChangeSlowdown(kSlowdownSeconds);
    } else if (Armor* armor = ArmorOf(other)) {
        // Armour takes double: a shot of 40 costs it 80. Without a live owner it is unhurt, yet
        // the shot still ends.
        if (HasLiveOwner(*armor)) armor->ChangeHealth(-2.f * static_cast<float>(Damage), false);
        DestroySelf();
    }
}

int32_t SnowPea::LevelDamage(uint32_t level) {
    switch (level) {
        case 5:
            return 60;
        case 6:
            return 85;
        case 7:
            return 125;
        case 8:
            return 165;
        default:
            break;
    }
    if (level >= 9 && level <= 14) return 200;
    if (level >= 15 && level <= 33) return 400;
    // Levels below 5 and above 33 end up here, with the same 40 that creation sets.
    return 40;
}

/*
 * Gives a worn piece of armour its own health and ties it to the enemy above it in the hierarchy.
 * OnActivate finds that wearer, and for a Zamboni halves its speed. Damage arrives through
 * ChangeHealth, which adds it to the shared total, lowers the health, removes the armour at zero
 * and then shows the number, the sound and the worn sprite. DestroyArmor gives a Zamboni's wearer
 * its original speed back.
 */
#include "Script/Enemy/Armor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Script/Enemy/Brain.h"
#include "Script/UI/DamageTextManager.h"
#include "SoundIds.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/collision/Collider2D.h"
#include "engine/collision/CollisionSystem.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

using engine::Vec3;
using engine::math::Clamp;

namespace {

constexpr float kSpeedLimit = 1000000.f;
constexpr float kContactRayLength = 0.5f;

// Converting an out-of-range float to int is undefined, so such values are pinned to the limits
// and NaN becomes 0. The upper test uses >= because 2147483647.f is stored as 2147483648.
int TruncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// These names become part of the sprite keys, so changing one also changes which asset is loaded.
const char* TypeName(GameManager::ArmorType type) {
    using A = GameManager::ArmorType;
    switch (type) {
        case A::None:
            return "None";
        case A::Cone:
            return "Cone";
        case A::Bucket:
            return "Bucket";
        case A::Glasses:
            return "Glasses";
        case A::Screendoor:
            return "Screendoor";
        case A::Zamboni:
            return "Zamboni";
    }
    return "";
}

}  // namespace

void Armor::Describe(engine::TypeBuilder<Armor>& t) {
    t.Field("armortype", &Armor::armortype);
    t.Field("Health", &Armor::Health);
    t.Field("currentHealth", &Armor::currentHealth);
}

bool Armor::Exists() const {
    return sceneObject().world().IsAlive(objectId());
}

void Armor::OnActivate() {
    // An Owner that is already set ends the method here, so a second activation cannot halve the
    // speed again: 4 becomes 2 and stays 2.
    if (Owner) return;
    Owner = GetComponentInParent<Brain>();
    if (Brain* wearer = Owner.get(); wearer && armortype == GameManager::ArmorType::Zamboni)
        wearer->Speed = Clamp(wearer->Speed * 0.5f, -kSpeedLimit, kSpeedLimit);
}

void Armor::Initialize(GameManager::ArmorType type, float health, float current) {
    armortype = type;
    Health = health;
    currentHealth = current;
}

void Armor::ChangeHealth(float num, bool mute) {
    if (!Exists()) return;

    // Must come before the health changes, since it counts no more than the armour had left. With
    // 30 health, a change of -50 adds -30.
    GameManager::BulletDamage += Clamp(num, -currentHealth, currentHealth);

    // Damage beyond the remaining health ends here. Damage that lands exactly on zero takes the
    // other branch and is caught by its own test, so both remove the armour. Healing stops at
    // Health.
    if (currentHealth + num < 0.f) {
        currentHealth = 0.f;
        DestroyArmor();
    } else {
        currentHealth = std::min(currentHealth + num, Health);
        if (currentHealth <= 0.f) DestroyArmor();
    }

    // A change smaller than one would be truncated to 0, so it shows no number.
    if (num >= 1.f || num <= -1.f) {
        if (DamageTextManager* texts = DamageTextManager::Instance.get()) {
            Vec3 p = transform().position();
            texts->ShowDamageText({p.x + 0.65f, p.y - 0.75f, 0.f}, TruncToInt(num), "EnemyArmor", 0);
        }
    }

    // Reached even after DestroyArmor, so the last hit is heard as well; the object remains until
    // the end of the frame.
    if (!mute) PlayArmorSound();
    DisplayDamage();
}

std::string Armor::DamageSpriteKey(GameManager::ArmorType type, int stage) {
    return std::string("Images/") + TypeName(type) + std::to_string(stage);
}

void Armor::DisplayDamage() {
    // Glasses keep their sprite however worn they are.
    if (armortype == GameManager::ArmorType::Glasses) return;
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    if (!renderer) return;
    engine::AssetDatabase* db = sceneObject().world().assets();
    // Loaded on every call: the database answers repeats from memory.
    auto load = [&](int stage) { return db ? db->LoadSprite(DamageSpriteKey(armortype, stage)) : nullptr; };
    // With Health 100 the first sprite appears below 75 and the second below 40. At 30 both tests
    // pass, so the order matters: the later one has to win.
    if (currentHealth < Health * 0.25f * 3.f) renderer->sprite = load(1);
    if (currentHealth < Health / 5.f * 2.f) renderer->sprite = load(2);
}

void Armor::PlayArmorSound() {
    using A = GameManager::ArmorType;
    switch (armortype) {
        case A::Cone:
            // RangeInt leaves out its upper bound, so the + 1 lets the second sound be drawn too.
            GameManager::PlaySound(engine::Random::RangeInt(sfx::ConeHitA, sfx::ConeHitB + 1), 0.5f);
            break;
        case A::Bucket:
        case A::Screendoor:
        case A::Zamboni:
            GameManager::PlaySound(engine::Random::RangeInt(sfx::BucketHitA, sfx::BucketHitB + 1), 0.5f);
            break;
        case A::Glasses:
            GameManager::PlaySound(sfx::GlassesHit, 0.5f);
            break;
        case A::None:
            break;
    }
}

void Armor::DestroyArmor() {
    // Restores the stored speed instead of doubling the current one, so the result does not depend
    // on what happened to Speed in between.
    if (Brain* wearer = Owner.get(); wearer && armortype == GameManager::ArmorType::Zamboni)
        wearer->Speed = Clamp(wearer->originalSpeed, -kSpeedLimit, kSpeedLimit);
    engine::Destroy(&sceneObject());
}

engine::Vec2 Armor::ForwardInPlane(Vec3 euler) {
    // Rotation order z, then x, then y: z alone leaves the forward axis pointing out of the plane.
    const float x = euler.x * engine::kDeg2Rad;
    const float y = euler.y * engine::kDeg2Rad;
    // A turn of 90 degrees about y gives (1, 0), and one of 90 about x gives (0, -1).
    engine::Vec2 f{std::cos(x) * std::sin(y), -std::sin(x)};
    // Round away the sine of a whole turn so an unturned object has an exactly zero axis.
    if (std::fabs(f.x) < 1e-6f) f.x = 0.f;
    if (std::fabs(f.y) < 1e-6f) f.y = 0.f;
    return f;
}

void Armor::OnContact(engine::Collider2D& other) {
    engine::SceneObject& o = other.sceneObject();
    // This handler deals no damage; a projectile does that by calling ChangeHealth. It only
    // removes armour whose health is already zero, and only when the short ray meets this same
    // collider.
    if (!o.CompareTag("Bullet") && !o.CompareTag("Penetrating-Bullet")) return;
    // A zero axis (armour not turned out of the plane) casts no ray and so hits nothing.
    engine::Vec2 origin = transform().position();
    engine::RayHit hit = sceneObject().world().physics().Raycast(
        origin, ForwardInPlane(transform().eulerAngles()), kContactRayLength);
    if (hit.collider == &other && currentHealth <= 0.f) DestroyArmor();
}

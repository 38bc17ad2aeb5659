#pragma once

#include <string>

#include "Script/GameManager.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

class Brain;

// The armour an enemy wears (cone, bucket, glasses, screen door, Zamboni): a child object with
// its own health that projectiles hit first. It cracks, clanks and falls off; a Zamboni slows
// its wearer while it lasts.
class Armor : public engine::Component {
    ENGINE_COMPONENT(Armor, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Armor>& t);

    GameManager::ArmorType armortype = GameManager::ArmorType::None;
    float Health = 0.f;
    float currentHealth = 0.f;
    engine::Handle<Brain> Owner;

    void OnActivate() override;
    void OnContact(engine::Collider2D& other) override;

    void Initialize(GameManager::ArmorType type, float Health, float currentHealth);
    void ChangeHealth(float num, bool mute);
    void DisplayDamage();
    void PlayArmorSound();

    // Asset key of a damage sprite: "Images/Cone1" (worn), "Images/Cone2" (badly worn).
    static std::string DamageSpriteKey(GameManager::ArmorType type, int stage);
    // The x and y of the forward (local z) axis for these world Euler angles in degrees; zero
    // unless the object is turned about x or y.
    static engine::Vec2 ForwardInPlane(engine::Vec3 euler);

private:
    void DestroyArmor();
    bool Exists() const;
};

#pragma once

#include "Script/Bullet/Bullet.h"

namespace engine {
class SceneObject;
}

// The cherry bomb left at the crosshair when sniper mode ends: a blast as wide as the lawn's
// middle that stops and disintegrates every enemy in it and draws the pickups in it to the
// character. It ends with its first blast; armour only takes its damage and lets it fly on.
class CherryBulllet : public Bullet {
    ENGINE_COMPONENT(CherryBulllet, Bullet)
public:
    void OnActivate() override;
    // Flies even when told to stop and carries no light: only the freeze holds it.
    void OnTick() override;
    void OnContact(engine::Collider2D& other) override;

    void DestroyEffectAfterDelay(engine::SceneObject* effect, float delay);

    static constexpr engine::Vec2 kBlastBox{16.f, 9.f};
    static constexpr float kLifetime = 10.f;

private:
    void Explode();
    void HitArmor(engine::Collider2D& other);
    // The blast's fire shows a little ahead of the cherry.
    engine::Vec3 EffectPlace() const;
};

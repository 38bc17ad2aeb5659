#pragma once

#include <cstdint>
#include <vector>

#include "Script/Bullet/Bullet.h"

namespace engine {
class SceneObject;
}

// The cob cannon, a free bonus shot: a small blast that stops and disintegrates every enemy
// near the one it meets, with popcorn bursting off each. It flies on through the blasts; once the
// firing code has switched its template to counting hits, it survives two and goes on the third.
// Armour only takes its damage.
class CobCannonBullet : public Bullet {
    ENGINE_COMPONENT(CobCannonBullet, Bullet)
public:
    static void Describe(engine::TypeBuilder<CobCannonBullet>& t);

    bool isLowerorder = false;  // the shot counts its hits
    int32_t currentnum = 0;
    int32_t maxnum = 2;

    void OnActivate() override;
    void OnContact(engine::Collider2D& other) override;

    void DestroyEffectAfterDelay(engine::SceneObject* effect, float delay);
    void ChangeSpeed(float num);
    void SetSpeed(float num);
    void ChangeOrder(bool state);
    // True when no collider of the list other than `collider` itself lies within `range` of
    // it (distance between their positions in the plane); true for an empty list.
    static bool IsColliderInsideRange(const engine::Collider2D& collider,
                                      const std::vector<engine::Collider2D*>& colliders, float range);

    static constexpr engine::Vec2 kBlastBox{5.f, 5.f};
    static constexpr float kLifetime = 30.f;

private:
    void Explode();
    void HitArmor(engine::Collider2D& other);
};

#pragma once

#include <cstdint>

#include "Script/Bullet/Bullet.h"

// A special shot bought with sun: takes half an enemy's health (or all of a strong armour's
// worth) and passes through two targets. It skips the base activation, so it is not counted
// against the projectile cap and carries no light.
class DiamondBullet : public Bullet {
    ENGINE_COMPONENT(DiamondBullet, Bullet)
public:
    static void Describe(engine::TypeBuilder<DiamondBullet>& t);

    int32_t currentnum = 0;
    int32_t maxnum = 2;

    void OnActivate() override;
    void OnTick() override;
    void OnContact(engine::Collider2D& other) override;

    // Sun for one diamond at a wave stage.
    static int32_t StagePrice(uint32_t stage);
};

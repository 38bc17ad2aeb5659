#pragma once

#include <cstdint>

#include "Script/Bullet/Bullet.h"

// A special shot bought with sun: bites away half an enemy (or all of a strong armour's worth)
// and, through armour, twice the wearer's health. It flies the way its template points and
// survives more bites as the waves grow.
class ChomperBullet : public Bullet {
    ENGINE_COMPONENT(ChomperBullet, Bullet)
public:
    static void Describe(engine::TypeBuilder<ChomperBullet>& t);

    int32_t currentnum = 0;
    int32_t maxnum = 3;

    void OnTick() override;
    void OnContact(engine::Collider2D& other) override;

    // Sun for one chomper and the counted hits it survives, at a wave stage.
    static int32_t StagePrice(uint32_t stage);
    static int32_t StageMaxnum(uint32_t stage);

private:
    void SpawnDevour(engine::Vec3 at) const;
};

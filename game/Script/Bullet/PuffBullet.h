#pragma once

#include <cstdint>

#include "Script/Bullet/Bullet.h"

// The puff-shroom's shot: grows with its damage and may pass through enemies.
class PuffBullet : public Bullet {
    ENGINE_COMPONENT(PuffBullet, Bullet)
public:
    static void Describe(engine::TypeBuilder<PuffBullet>& t);

    float Size = 0.f;
    bool Penetrate = false;

    // Aims and arms the puff; its creator calls it before the puff's activation.
    void ChangeOrientation(engine::Vec3 newdirection, bool ispenetrate, int32_t damage);
};

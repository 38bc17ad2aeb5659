#pragma once

#include "Script/Bullet/Bullet.h"

// The cob-cannon projectile. Completed with the explosive shots; the firing component already
// fires it as a random bonus and switches its template to counting hits after the first bonus.
class CobCannonBullet : public Bullet {
    ENGINE_COMPONENT(CobCannonBullet, Bullet)
public:
    static void Describe(engine::TypeBuilder<CobCannonBullet>& t);

    bool isLowerorder = false;  // the shot counts its hits
};

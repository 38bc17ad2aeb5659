#pragma once

#include "Script/Bullet/Bullet.h"

// The star projectile, which also serves as the guarding satellite. Completed with the special
// shots; the satellite card already counts the guards among the stars on the field.
class StarBullet : public Bullet {
    ENGINE_COMPONENT(StarBullet, Bullet)
public:
    bool isGuard = false;  // a satellite circling the character
};

#pragma once

#include "Script/Bullet/Bullet.h"

// The hammer projectile. Completed with the special shots; the debug hammer ring of the firing
// component already sets each hammer's `direction` outward from the character.
class Hammer : public Bullet {
    ENGINE_COMPONENT(Hammer, Bullet)
};

#pragma once

#include <cstdint>

#include "Script/Bullet/Bullet.h"

// The basic shot below level 5: a cactus spike whose damage grows with the player's level and
// whose speed grows with the game clock. It breaks on the first enemy or armour it touches.
class CactusBullet : public Bullet {
    ENGINE_COMPONENT(CactusBullet, Bullet)
public:
    void OnCreate() override;
    void OnActivate() override;
    void OnContact(engine::Collider2D& other) override;

    // Damage of a shot fired at a player level.
    static int32_t LevelDamage(uint32_t level);
    struct SpeedRange {
        float min, max;
    };
    // The band the flight speed is drawn from at a game-clock value (seconds).
    static SpeedRange SpeedBand(double totalTimer);
};

#pragma once

#include <cstdint>

#include "Script/Bullet/Bullet.h"

// The basic shot from level 5: an icy pea that hits silently and slows the enemy. Tagged
// "Custom-Bullet" it keeps the spawner's aim, tagged "Penetrating-Bullet" it falls straight
// down; both pass through enemies. Armour takes double damage and always stops it.
class SnowPea : public Bullet {
    ENGINE_COMPONENT(SnowPea, Bullet)
public:
    void OnCreate() override;
    void OnActivate() override;
    void OnContact(engine::Collider2D& other) override;

    // For spawners that aim snow peas themselves.
    void ChangeLocationDirection(engine::Vec3 value);

    // Damage of a shot fired at a player level.
    static int32_t LevelDamage(uint32_t level);

private:
    bool PassesThrough() const;
};

#pragma once

#include "Script/Bullet/Bullet.h"

// The sound wave fired in sound-wave mode: it takes a share of an enemy's health, pays a little
// sun and throws the enemy back towards where it came from, then fades with that one hit. It
// flies the way its template points.
class SoundWave : public Bullet {
    ENGINE_COMPONENT(SoundWave, Bullet)
public:
    void OnActivate() override;
    void OnContact(engine::Collider2D& other) override;
};

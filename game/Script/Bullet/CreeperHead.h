#pragma once

#include <cstdint>

#include "Script/Bullet/Bullet.h"

// A slow head, summoned by a debug command, that blows up at the enemies it reaches: every enemy
// in a box around it, on whichever side, takes heavy damage, is stopped, painted black and turned
// to dust. It survives two blasts and goes on the third.
class CreeperHead : public Bullet {
    ENGINE_COMPONENT(CreeperHead, Bullet)
public:
    static void Describe(engine::TypeBuilder<CreeperHead>& t);

    int32_t currentnum = 0;
    int32_t maxnum = 0;

    void OnActivate() override;
    void OnContact(engine::Collider2D& other) override;

    static constexpr engine::Vec2 kBlastBox{6.f, 6.f};
    static constexpr float kEffectSeconds = 5.f;

private:
    void Explode();
};

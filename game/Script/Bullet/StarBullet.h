#pragma once

#include <cstdint>

#include "Script/Bullet/Bullet.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Handle.h"

// The star: the shot bought with sun, whose damage and price grow with the wave stage; the
// guarding satellite that circles the character; and the big custom star a star tall-nut lets
// go, which pays sun when it meets an ordinary star. Stars pass through everything and end after
// 20 seconds.
class StarBullet : public Bullet {
    ENGINE_COMPONENT(StarBullet, Bullet)
public:
    static void Describe(engine::TypeBuilder<StarBullet>& t);

    bool isGuard = false;  // a satellite
    float Size = 0.f;
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    float orbitRadius = 3.f;
    float orbitSpeed = 120.f;  // degrees per second
    float angle = 0.f;         // degrees

    void OnCreate() override;
    void OnActivate() override;
    void OnTick() override;
    void OnContact(engine::Collider2D& other) override;

    // Drawn from 1.5 to 9 times its art between damage 15 and 100.
    void SettingSize();
    void AddSun();
    void ChangeOrientation(bool isC);

    // Damage and price of the star shot at a wave stage.
    static int32_t StageDamage(uint32_t stage);
    static int32_t StagePrice(uint32_t stage);

    static constexpr float kLifetime = 20.f;

private:
    void Orbit();
};

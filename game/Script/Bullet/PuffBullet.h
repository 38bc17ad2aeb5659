#pragma once

#include "Script/Bullet/Bullet.h"

// The puff-shroom's spore: fast, drawn bigger the more damage it carries, and, when the plant
// says so, passing through the enemies it hits. It ends after 45 seconds.
class PuffBullet : public Bullet {
    ENGINE_COMPONENT(PuffBullet, Bullet)
public:
    static void Describe(engine::TypeBuilder<PuffBullet>& t);

    float Size = 0.f;
    bool Penetrate = false;

    // No population count and no light.
    void OnActivate() override;
    void OnContact(engine::Collider2D& other) override;

    // Called by the plant right after it makes the puff, before the puff's activation.
    void ChangeOrientation(engine::Vec3 newdirection, bool ispenetrate, int32_t damage);
    // Drawn from 1.5 to 9 times its art between damage 100 and 1000.
    void SettingSize();

    static constexpr int32_t kDefaultDamage = 5000;
    static constexpr float kLifetime = 45.f;
};

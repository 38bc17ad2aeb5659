#pragma once

#include "Script/Prop/Plant.h"
#include "engine/scene/Template.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Slider.h"

// A tall-nut: a wall of health that enemies must chew through, with a bar above it. A star
// tall-nut is gold and releases a big star when it dies or just before its longer life ends.
class Tallnut : public Plant {
    ENGINE_COMPONENT(Tallnut, Plant)
public:
    static void Describe(engine::TypeBuilder<Tallnut>& t);

    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    const engine::Template* StarBullet = nullptr;
    engine::Handle<engine::Slider> HpBar;  // a percentage
    bool Star = false;
    bool isCustomDestruction = false;
    float Destructiontime = 0.f;

    void OnActivate() override;
    void OnTick() override;
    void ChangeHealth(float num) override;

    // Releases the star: a custom star projectile of damage 1000 where the tall-nut stands.
    void InstSB();
    void ChangeOrientation(bool isStar);

    engine::Routine Enumerator(float delay);
    engine::Routine DestroyAfterTime(float delay);
};

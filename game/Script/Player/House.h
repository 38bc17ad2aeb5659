#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

// The defended building: enemies that reach it take its health, its bar and floating numbers
// show the changes, its picture shakes when hit, and the game is over for as long as it has no
// health left. Pickups reach the one house through House::instance.
class House : public engine::Component {
    ENGINE_COMPONENT(House, engine::Component)
public:
    static void Describe(engine::TypeBuilder<House>& t);

    static engine::Handle<House> instance;

    engine::Handle<engine::Slider> HpBar;  // a percentage
    engine::Handle<engine::Image> HouseImage;
    int32_t Health = 200;  // maximum health
    float currentHealth = 200.f;
    engine::Vec3 OriginalPosition;  // the picture at rest, taken on activation

    void OnActivate() override;
    void OnTick() override;

    void ChangeHealth(float num);
    void SettingHealth(float ch, int32_t maxh);
    void Die();
    // How hard the picture shakes after a hit: harder late in the game and when the house is weak.
    static float ShakeStrength(double totalTimer, float currentHealth);

    // Puts the class-wide value back to its start-of-process state.
    static void ResetClassState() { instance.reset(); }

private:
    bool Exists() const;
};

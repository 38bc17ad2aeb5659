#pragma once

#include "engine/scene/Component.h"

// Sits on the HUD's current-projectile icon so a tap opens and closes the projectile menu: a
// phone has no right mouse button. Like the star button, its click needs a target that
// outlives the character, which is re-created on a revive; the button's onClick calls
// "ToggleAlternativeBullets" here, which passes it to the character's weapon switcher.
class WeaponMenuButton : public engine::Component {
    ENGINE_COMPONENT(WeaponMenuButton, engine::Component)
public:
    static void Describe(engine::TypeBuilder<WeaponMenuButton>& t);

    // Nothing happens when no weapon switcher is left in the scene.
    void ToggleAlternativeBullets();
};

/*
 * Passes the icon's tap to the WeaponSwitcher found in the world at that moment, so a re-created
 * character is picked up without rewiring.
 */
#include "Script/UI/WeaponMenuButton.h"

#include "Script/Player/WeaponSwitcher.h"
#include "engine/scene/World.h"

void WeaponMenuButton::Describe(engine::TypeBuilder<WeaponMenuButton>& t) {
    t.Method("ToggleAlternativeBullets", &WeaponMenuButton::ToggleAlternativeBullets);
}

void WeaponMenuButton::ToggleAlternativeBullets() {
    if (WeaponSwitcher* switcher = sceneObject().world().FindComponent<WeaponSwitcher>())
        switcher->ToggleAlternativeBullets();
}

#pragma once

#include <utility>
#include <vector>

#include "Script/GameManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Button;
}

// Holds the projectile kind the player fires and runs the small menu of four kinds: the basic
// shot, the star, the diamond and the chomper. The right mouse button or pad button 1 opens it;
// a choice closes it (a tapped choice on the next left click, so the tap itself is not eaten).
// The menu's four buttons are wired to SwitchProjectile here, on activation: the menu may sit in
// the HUD while the character that owns this component is re-created on a revive.
class WeaponSwitcher : public engine::Component {
    ENGINE_COMPONENT(WeaponSwitcher, engine::Component)
public:
    static void Describe(engine::TypeBuilder<WeaponSwitcher>& t);

    static GameManager::ProjectileType currentProjectileType;

    engine::Handle<engine::SceneObject> AlternativeProjectiles;
    bool shouldCloseMenu = false;

    void OnActivate() override;
    void OnTick() override;
    void OnDestroyed() override;

    // Invoked by the menu buttons: the selected button's name says which kind was chosen.
    void SwitchProjectile();
    void ToggleAlternativeBullets();

    // Puts the class-wide value back to its start-of-process state.
    static void ResetClassState();

private:
    void WireMenuButtons();

    std::vector<std::pair<engine::Handle<engine::Button>, engine::ListenerId>> wired_;
};

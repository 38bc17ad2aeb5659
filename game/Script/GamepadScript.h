#pragma once

#include "engine/scene/Component.h"

// Whether a gamepad is plugged in, for everything that offers pad controls (firing, projectile
// choice, the game-over panel, crosshair, focus navigation). Refreshed every frame tick from the
// input's controller list; phones never set it. A pad pulled out mid-battle pauses the game, so
// the player does not lose the fight while reaching for the cable.
class GamepadScript : public engine::Component {
    ENGINE_COMPONENT(GamepadScript, engine::Component)
public:
    void OnTick() override;

    // Back to the values a fresh run starts with.
    static void ResetClassState();
    static bool IsControllerConnected;
};

#pragma once

#include "engine/scene/Component.h"

// Whether a gamepad is plugged in, for everything that offers pad controls (firing, projectile
// choice, the game-over panel, focus navigation). Only the class-wide flag lives here so far;
// the detection itself comes with the rest of the gamepad support.
class GamepadScript : public engine::Component {
    ENGINE_COMPONENT(GamepadScript, engine::Component)
public:
    // Back to the values a fresh run starts with.
    static void ResetClassState();
    static bool IsControllerConnected;
};

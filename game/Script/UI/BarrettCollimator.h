#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

// The sniper crosshair. Completed with the sniper card; firing already aims at its class-wide
// position when a gamepad is connected, and the pause menu sets the stick sensitivity.
class BarrettCollimator : public engine::Component {
    ENGINE_COMPONENT(BarrettCollimator, engine::Component)
public:
    static engine::Vec3 tp;
    static float Sensitivity;

    // Puts the class-wide values back to their start-of-process state.
    static void ResetClassState();
};

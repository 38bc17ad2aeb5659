#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

// Moves the player character and its clones inside the field; completed with the movement
// code. Projectiles and firing read its class-wide facing and sprint state.
class Move : public engine::Component {
    ENGINE_COMPONENT(Move, engine::Component)
public:
    static bool isOverturn;
    static bool Accelerating;
    static float accelerationMultiplier;
    static engine::Vec3 originalScale;
    static float Speedboost;
};

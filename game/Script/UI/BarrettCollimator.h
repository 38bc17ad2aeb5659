#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

// The sniper crosshair: shown only in sniper mode, where it follows the mouse pointer, or the
// right stick when a gamepad is connected (then it cannot leave the screen). Firing aims at its
// class-wide position with a gamepad, and the pause menu sets the stick sensitivity.
class BarrettCollimator : public engine::Component {
    ENGINE_COMPONENT(BarrettCollimator, engine::Component)
public:
    static void Describe(engine::TypeBuilder<BarrettCollimator>& t);

    static engine::Vec3 tp;
    static float Sensitivity;

    engine::Handle<engine::SceneObject> Collimator;
    float moveSpeed = 10.f;

    void OnTick() override;

    // Puts the class-wide values back to their start-of-process state.
    static void ResetClassState();

private:
    engine::Vec3 StickAim(engine::Vec3 from) const;
};

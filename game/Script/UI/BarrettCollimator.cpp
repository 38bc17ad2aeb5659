/*
 * Moves a crosshair marker while Fire::BarrettMode is on and hides it otherwise. With a
 * controller, the tick stores the marker's position in the shared tp and lets StickAim step it;
 * with a mouse, it converts the pointer to world space and leaves tp alone. A reset registered
 * with ClassState restores both class-wide values.
 */
#include "Script/UI/BarrettCollimator.h"

#include "Script/GamepadScript.h"
#include "Script/Player/Fire.h"
#include "engine/core/ClassState.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"

engine::Vec3 BarrettCollimator::tp{};
float BarrettCollimator::Sensitivity = 2.f;

void BarrettCollimator::Describe(engine::TypeBuilder<BarrettCollimator>& t) {
    t.Field("Collimator", &BarrettCollimator::Collimator);
    t.Field("moveSpeed", &BarrettCollimator::moveSpeed);
}

void BarrettCollimator::OnTick() {
    engine::SceneObject* marker = Collimator.get();
    if (!marker) return;
    if (!Fire::BarrettMode) {
        marker->SetActive(false);
        return;
    }
    marker->SetActive(true);

    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::Vec3 aim;
    if (GamepadScript::IsControllerConnected) {
        // tp takes the position before this tick's step, so its readers see where the marker stood
        // before the move.
        tp = marker->transform().position();
        aim = StickAim(tp);
    } else {
        aim = camera->ScreenToWorldPoint(engine::input::mousePosition());
    }
    marker->transform().SetPosition({aim.x, aim.y, 0.f});
}

// The stick moves the crosshair at moveSpeed × Sensitivity units a second at full deflection,
// held inside the camera's screen. The input reports the stick's up as positive, so pushing up
// moves the crosshair up.
engine::Vec3 BarrettCollimator::StickAim(engine::Vec3 from) const {
    const float h = engine::input::AxisRawValue("RightStickHorizontal");
    const float v = engine::input::AxisRawValue("RightStickVertical");
    // With the defaults, a full push over a 0.02 second frame gives 10 * 0.02 * 2 = 0.4 units.
    const float step = moveSpeed * engine::Time::deltaTime() * Sensitivity;
    const engine::Vec3 candidate{from.x + h * step, from.y + v * step, from.z};

    const engine::Camera* camera = engine::Camera::main();
    // OnTick has already returned if there is no main camera, so the pointer is used directly.
    // Clamping in pixels makes the limits follow the camera's current view.
    engine::Vec3 screen = camera->WorldToScreenPoint(candidate);
    screen.x = engine::math::Clamp(screen.x, 0.f, static_cast<float>(camera->pixelWidth));
    screen.y = engine::math::Clamp(screen.y, 0.f, static_cast<float>(camera->pixelHeight));
    return camera->ScreenToWorldPoint(screen);
}

void BarrettCollimator::ResetClassState() {
    // These values must match the definitions at the top.
    tp = {};
    Sensitivity = 2.f;
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&BarrettCollimator::ResetClassState);
}  // namespace

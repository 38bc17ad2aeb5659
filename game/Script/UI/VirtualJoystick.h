#pragma once

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"

// The on-screen stick of touch play: a disc with a handle that follows the finger. It turns the
// touch into a vector in the unit disc that the movement reads every frame, and turns the handle
// picture towards the way the character goes.
class VirtualJoystick : public engine::Component,
                        public engine::IDragHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerDownHandler {
    ENGINE_COMPONENT(VirtualJoystick, engine::Component)
public:
    static void Describe(engine::TypeBuilder<VirtualJoystick>& t);

    engine::Handle<engine::Image> joystickBackground;
    engine::Handle<engine::Image> joystickHandle;

    void OnActivate() override;

    engine::Vec2 GetInputVector() const { return inputVector; }

    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;

    void UpdateHandleOrientation();
    void ResetHandleAppearance();

private:
    const engine::Sprite* joystickHandleSprite = nullptr;
    engine::Vec2 inputVector;
    engine::Vec3 originalScale{1, 1, 1};
    engine::Vec3 originalRotation;
    float flipThreshold = 0.1f;
    float rotationThreshold = 0.25f;
};

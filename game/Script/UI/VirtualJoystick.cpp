/*
 * Converts pointer positions on the disc into an input vector of length at most 1, and moves and
 * turns the handle to match. Press and drag share one path through OnDrag, which stores the vector
 * before the handle's orientation is derived from it. Release clears the vector and restores the
 * scale and rotation captured at activation.
 */
#include "Script/UI/VirtualJoystick.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/ui/RectScreenMath.h"
#include "engine/ui/RectTransform.h"

void VirtualJoystick::Describe(engine::TypeBuilder<VirtualJoystick>& t) {
    t.Field("joystickBackground", &VirtualJoystick::joystickBackground);
    t.Field("joystickHandle", &VirtualJoystick::joystickHandle);
}

void VirtualJoystick::OnActivate() {
    engine::Image* handle = joystickHandle.get();
    if (!handle) return;
    // Captured before any drag alters the handle, since every later orientation is built from
    // these values.
    joystickHandleSprite = handle->sprite;
    originalScale = handle->transform().localScale();
    originalRotation = handle->transform().localEulerAngles();
}

void VirtualJoystick::OnDrag(const engine::PointerEventData& eventData) {
    engine::Image* background = joystickBackground.get();
    if (!background) return;
    engine::RectTransform& area = background->rectTransform();

    engine::Vec2 local;
    if (!engine::RectScreenMath::ScreenPointToLocalPointInRectangle(&area, eventData.position,
                                                                    eventData.pressEventCamera, local))
        return;

    // A disc without area has no range to measure the finger against.
    const engine::Rect r = area.rect();
    if (r.width <= 0 || r.height <= 0) return;
    const engine::Vec2 size{r.width, r.height};

    // Half the disc's size counts as 1: on a disc 200 wide, a local x of 50 gives 50 / 200 * 2 =
    // 0.5, and the handle is placed back at 0.5 * 200 / 2 = 50.
    inputVector = {local.x / size.x * 2.f, local.y / size.y * 2.f};
    // Beyond the rim only the direction counts: (3, 4) becomes (0.6, 0.8), which also keeps the
    // handle on the disc.
    if (inputVector.Magnitude() > 1.f) inputVector = inputVector.Normalized();

    if (engine::Image* handle = joystickHandle.get())
        handle->rectTransform().SetAnchoredPosition(
            {inputVector.x * size.x / 2.f, inputVector.y * size.y / 2.f});

    UpdateHandleOrientation();
}

void VirtualJoystick::OnPointerUp(const engine::PointerEventData& /*eventData*/) {
    // Cleared even without a handle, or GetInputVector would go on reporting the last drag.
    inputVector = {};
    if (engine::Image* handle = joystickHandle.get()) handle->rectTransform().SetAnchoredPosition({});
    ResetHandleAppearance();
}

void VirtualJoystick::OnPointerDown(const engine::PointerEventData& eventData) {
    // A tap moves the handle at once, before any drag.
    OnDrag(eventData);
}

void VirtualJoystick::UpdateHandleOrientation() {
    engine::Image* handle = joystickHandle.get();
    if (!handle) return;
    engine::Transform& t = handle->transform();

    // The vertical test comes first and wins over a stronger sideways pull: (0.9, 0.3) turns the
    // handle to 90 degrees, while (0.9, 0.2) falls through to the mirroring below.
    if (std::fabs(inputVector.y) > rotationThreshold) {
        t.SetLocalEulerAngles({0.f, 0.f, inputVector.y > 0 ? 90.f : -90.f});
        t.SetLocalScale(originalScale);
    } else if (std::fabs(inputVector.x) > flipThreshold) {
        t.SetLocalEulerAngles(originalRotation);
        engine::Vec3 s = originalScale;
        // Mirrors a copy of the stored scale, not the current one, so repeated drags to the left
        // don't flip the picture back and forth.
        if (inputVector.x < 0) s.x = -s.x;
        t.SetLocalScale(s);
    } else {
        ResetHandleAppearance();
    }
}

void VirtualJoystick::ResetHandleAppearance() {
    engine::Image* handle = joystickHandle.get();
    if (!handle) return;
    handle->transform().SetLocalScale(originalScale);
    handle->transform().SetLocalEulerAngles(originalRotation);
}

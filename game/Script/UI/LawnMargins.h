#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Camera;
}  // namespace engine

// Covers the screen outside the lawn with the camera's backdrop. A screen wider or taller than the
// lawn (most phones, a 4:3 tablet) shows some of the field around it, where shots and pickups fly
// on until the out-of-bounds remover takes them; covered, they leave at the lawn's edge as on a
// screen of the lawn's own shape. It sits first in the interface, so every control draws over it,
// and sizes its children "Left", "Right", "Bottom" and "Top" every frame, following the camera.
class LawnMargins : public engine::Component {
    ENGINE_COMPONENT(LawnMargins, engine::Component)
public:
    static void Describe(engine::TypeBuilder<LawnMargins>& t);

    engine::Vec2 lawnHalfSize{8.89f, 5.f};  // world units around the world's origin

    void OnCreate() override;
    void OnTick() override;

private:
    void Cover(const engine::Handle<engine::RectTransform>& side, engine::Vec2 anchorMin,
               engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 size, const engine::Camera& camera);

    engine::Handle<engine::RectTransform> left_, right_, bottom_, top_;  // empty once destroyed
};

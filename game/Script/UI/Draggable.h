#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

// Lets a finger or the mouse move an interface panel around inside its parent panel; the panel
// keeps its grip point under the pointer and stops at the parent's edges.
class Draggable : public engine::Component, public engine::IPointerDownHandler, public engine::IDragHandler {
    ENGINE_COMPONENT(Draggable, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Draggable>& t);

    engine::Handle<engine::RectTransform> rectTransform;
    engine::Handle<engine::RectTransform> parentRectTransform;
    engine::Vec2 minPosition;
    engine::Vec2 maxPosition;

    void OnCreate() override;

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;

    engine::Vec2 ClampPosition(engine::Vec2 position) const;

private:
    bool isDragging = false;
    engine::Vec2 offset;
};

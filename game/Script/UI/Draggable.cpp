/*
 * Works out at creation which anchored positions keep the panel inside its parent, then turns
 * pointer events into positions within that range. A press stores the distance between panel and
 * pointer, and later drags add it back, so the press has to come first. Both handlers measure the
 * pointer in the parent's local space, which makes the two readings comparable.
 */
#include "Script/UI/Draggable.h"

#include "engine/ui/RectScreenMath.h"

// Nothing for the designer: the rectangles and the range are worked out at creation.
void Draggable::Describe(engine::TypeBuilder<Draggable>& /*t*/) {}

void Draggable::OnCreate() {
    rectTransform = GetComponent<engine::RectTransform>();
    engine::RectTransform* own = rectTransform.get();
    parentRectTransform = own ? own->parentRectTransform() : nullptr;
    engine::RectTransform* parent = parentRectTransform.get();
    if (!own || !parent) return;

    // The anchored range that keeps the whole panel inside its parent.
    const engine::Rect p = parent->rect();
    const engine::Rect r = own->rect();
    // With a parent spanning x -400 to 400 and a panel spanning -100 to 100, the range becomes
    // -300 to 300.
    minPosition = engine::Vec2{p.x, p.y} - engine::Vec2{r.x, r.y};
    maxPosition = engine::Vec2{p.xMax(), p.yMax()} - engine::Vec2{r.xMax(), r.yMax()};
}

void Draggable::OnPointerDown(const engine::PointerEventData& eventData) {
    isDragging = true;
    engine::RectTransform* own = rectTransform.get();
    engine::Vec2 local;
    if (!own || !engine::RectScreenMath::ScreenPointToLocalPointInRectangle(
                    parentRectTransform.get(), eventData.position, eventData.pressEventCamera, local))
        return;
    // A panel at 50 gripped at 80 stores -30; dragging to 120 then puts it at 90.
    offset = own->anchoredPosition() - local;
}

void Draggable::OnDrag(const engine::PointerEventData& eventData) {
    if (!isDragging) return;
    engine::RectTransform* own = rectTransform.get();
    engine::Vec2 local;
    if (!own || !engine::RectScreenMath::ScreenPointToLocalPointInRectangle(
                    parentRectTransform.get(), eventData.position, eventData.pressEventCamera, local))
        return;
    own->SetAnchoredPosition(ClampPosition(local + offset));
}

engine::Vec2 Draggable::ClampPosition(engine::Vec2 position) const {
    return {engine::math::Clamp(position.x, minPosition.x, maxPosition.x),
            engine::math::Clamp(position.y, minPosition.y, maxPosition.y)};
}

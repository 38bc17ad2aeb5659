/*
 * Turns pointer, selection and enable events into one visual state and finds the neighbour to
 * select on a move event. The handlers only set flags and then call EvaluateAndTransition, which
 * derives the state from all flags together and passes it to DoStateTransition when it differs
 * from the last one shown. Selection itself belongs to the event system: Select asks for it, and
 * hasSelection_ follows through OnSelect and OnDeselect. Moves go from OnMove through the virtual
 * FindSelectableOn... methods to Navigate, so a subclass can redirect them by overriding a finder.
 */
#include "engine/ui/Selectable.h"

#include <cmath>
#include <limits>

#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

const FieldType& FieldTraits<Selectable::Transition>::Type() {
    using T = Selectable::Transition;
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const FieldType type = NamedEnumField<T>({{"None", T::None}, {"ColorTint", T::ColorTint}});
    return type;
}

const FieldType& FieldTraits<Navigation::Mode>::Type() {
    using M = Navigation::Mode;
    static const FieldType type = NamedEnumField<M>({{"None", M::None},
                                                     {"Horizontal", M::Horizontal},
                                                     {"Vertical", M::Vertical},
                                                     {"Automatic", M::Automatic},
                                                     {"Explicit", M::Explicit}});
    return type;
}

const FieldType& FieldTraits<Navigation>::Type() {
    // The targets carry meaning only in Explicit mode; the finders ignore them in the other modes.
    static const FieldType type = RecordField<Navigation>("a navigation object {\"mode\": ...}", "navigation")
                                      .Member("mode", &Navigation::mode)
                                      .Member("selectOnUp", &Navigation::selectOnUp)
                                      .Member("selectOnDown", &Navigation::selectOnDown)
                                      .Member("selectOnLeft", &Navigation::selectOnLeft)
                                      .Member("selectOnRight", &Navigation::selectOnRight);
    return type;
}

const FieldType& FieldTraits<ColorBlock>::Type() {
    static const FieldType type =
        RecordField<ColorBlock>("a colour block object {\"normalColor\": ...}", "colour block")
            .Member("normalColor", &ColorBlock::normalColor)
            .Member("highlightedColor", &ColorBlock::highlightedColor)
            .Member("pressedColor", &ColorBlock::pressedColor)
            .Member("selectedColor", &ColorBlock::selectedColor)
            .Member("disabledColor", &ColorBlock::disabledColor)
            .Member("colorMultiplier", &ColorBlock::colorMultiplier)
            .Member("fadeDuration", &ColorBlock::fadeDuration);
    return type;
}

void Selectable::Describe(TypeBuilder<Selectable>& t) {
    // Binds the data member rather than SetInteractable, so a change made through the field shows
    // in the tint at the next OnTick.
    t.Field("interactable", &Selectable::interactable_)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("navigation", &Selectable::navigation)
        .Field("targetGraphic", &Selectable::targetGraphic);
}

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    // A control that can no longer be used gives up the selection, but only if it holds it;
    // another object's selection is left alone.
    if (!value) {
        EventSystem* es = EventSystem::current();
        if (es && es->currentSelectedObject() == &sceneObject()) es->SetSelectedObject(nullptr);
    }
    EvaluateAndTransition();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // A flash counts as a press although no pointer is down. The comparison is strict against
    // unscaled time, so the resting value of -1 means no flash.
    if (pointerDown_ || flashUntil_ > sceneObject().world().clock().unscaledTime)
        return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    SelectionState state = currentSelectionState();
    // lastState_ starts as Normal, so without transitioned_ a control that begins in Normal would
    // never get its first tint. An instant call goes through even for an unchanged state, which
    // cuts short a fade towards the same colour.
    if (transitioned_ && state == lastState_ && !instant) return;
    transitioned_ = true;
    lastState_ = state;
    DoStateTransition(state, instant);
}

// Picks the colour for the state and hands it to the target graphic. With another transition kind
// or no graphic it does nothing, and the graphic keeps the tint it has.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    float m = colors.colorMultiplier;
    // The multiplier scales alpha as well as the colour channels, and nothing is clamped here: a
    // channel of 0.5 with a multiplier of 1.5 is passed on as 0.75.
    g->CrossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m}, instant ? 0.f : colors.fadeDuration, true, true);
}

void Selectable::FlashPressed() {
    // Lasts as long as the fade into the pressed colour. Nothing signals the end; OnTick notices
    // it when the clock passes this time and fades back.
    flashUntil_ = sceneObject().world().clock().unscaledTime + colors.fadeDuration;
    EvaluateAndTransition();
}

void Selectable::Select() {
    // While the event system is in the middle of a selection change the request is dropped, not
    // queued, so a selection handler cannot start a nested change.
    if (EventSystem* es = EventSystem::current(); es && !es->alreadySelecting())
        es->SetSelectedObject(&sceneObject());
}

void Selectable::OnCreate() {
    // Fills in only an unset handle, so a graphic assigned beforehand is kept.
    if (!targetGraphic) targetGraphic = Handle<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnabled() {
    EventSystem* es = EventSystem::current();
    // OnDisabled cleared the flag, and the selection may have changed in the meantime, so it is
    // read afresh from the event system. The tint is then applied without a fade.
    hasSelection_ = es && es->currentSelectedObject() == &sceneObject();
    EvaluateAndTransition(true);
}

void Selectable::OnDisabled() {
    // Forgets the pointer as well as the selection, since a press or hover left over from before
    // would otherwise colour the control when it is enabled again.
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    flashUntil_ = -1;
    EvaluateAndTransition(true);
}

void Selectable::OnTick() {
    // Catches changes that come without an event: a flash running out, or interactable_ written
    // through its described field. Costs little when the state is unchanged, as the evaluation
    // returns early.
    EvaluateAndTransition();
}

void Selectable::OnPointerDown(const PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable() && navigation.mode != Navigation::Mode::None) Select();
    // Set even while not interactable, when Disabled hides it. If the control becomes interactable
    // with the button still held, it shows as Pressed.
    pointerDown_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(const PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect(const BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(const BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransition();
}

// Scores the other interactable controls by the screen position of their centres, as seen from
// this control's edge, and returns the best one. Null when the direction is zero, this object has
// no RectTransform, its canvas cannot be mapped, or no candidate lies ahead.
Selectable* Selectable::FindSelectable(Vec2 direction) {
    Vec2 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0) return nullptr;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return nullptr;
    // Start from the edge of this control in that direction, so neighbours side by side win.
    Rect r = rt->rect();
    float m = std::max(std::fabs(dir.x), std::fabs(dir.y));
    // Dividing by the larger component stretches the direction until it meets the rectangle's
    // border. For a 200 by 50 control, (1, 0) gives the point 100 to the right of the centre, and
    // a perfect diagonal gives a corner.
    Vec2 edgeLocal = r.center() + Vec2{r.width * dir.x / m * 0.5f, r.height * dir.y / m * 0.5f};
    Vec2 from;
    if (!rt->LocalToScreen(edgeLocal, from)) return nullptr;
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (Selectable* s : sceneObject().world().FindComponents<Selectable>()) {
        if (s == this || !s->IsInteractable() || s->navigation.mode == Navigation::Mode::None) continue;
        auto* srt = s->GetComponent<RectTransform>();
        if (!srt) continue;
        Vec2 centre;
        if (!srt->LocalToScreen(srt->rect().center(), centre)) continue;
        Vec2 toward = centre - from;
        float dot = Vec2::Dot(dir, toward);
        // Drops candidates behind or exactly beside the start point. It also drops a centre that
        // coincides with it, which would make the division below 0 by 0.
        if (dot <= 0) continue;
        // This is the cosine of the angle off the direction divided by the distance, so both
        // nearness and alignment count. Moving right, a centre at (100, 0) scores 100/10000 = 0.01
        // and one at (50, 50) scores 50/5000 = 0.01, a tie that the first one found keeps.
        float score = dot / toward.SqrMagnitude();
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

Selectable* Selectable::FindSelectableOnLeft() {
    // An explicit target is returned as it is, with no search and no check that it is
    // interactable; null means no move that way.
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnLeft.get();
    return navigation.allows(Navigation::Mode::Horizontal) ? FindSelectable({-1, 0}) : nullptr;
}

Selectable* Selectable::FindSelectableOnRight() {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnRight.get();
    return navigation.allows(Navigation::Mode::Horizontal) ? FindSelectable({1, 0}) : nullptr;
}

Selectable* Selectable::FindSelectableOnUp() {
    // Up is positive y, as screen coordinates grow upwards.
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnUp.get();
    return navigation.allows(Navigation::Mode::Vertical) ? FindSelectable({0, 1}) : nullptr;
}

Selectable* Selectable::FindSelectableOnDown() {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown.get();
    return navigation.allows(Navigation::Mode::Vertical) ? FindSelectable({0, -1}) : nullptr;
}

void Selectable::Navigate(const AxisEventData& eventData, Selectable* target) {
    // An inactive or missing target leaves the event unused and the selection where it is.
    if (target && target->IsActive()) {
        eventData.Use();
        target->Select();
    }
}

void Selectable::OnMove(const AxisEventData& eventData) {
    switch (eventData.moveDir) {
        case MoveDirection::Left:
            // The finders are virtual, so a subclass that returns null for a direction stops the
            // move here.
            Navigate(eventData, FindSelectableOnLeft());
            break;
        case MoveDirection::Right:
            Navigate(eventData, FindSelectableOnRight());
            break;
        case MoveDirection::Up:
            Navigate(eventData, FindSelectableOnUp());
            break;
        case MoveDirection::Down:
            Navigate(eventData, FindSelectableOnDown());
            break;
        case MoveDirection::None:
            break;
    }
}

}  // namespace engine

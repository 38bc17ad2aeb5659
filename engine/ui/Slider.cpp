/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle inside
 * their parents. Drags and arrow keys arrive as events, become a value, and end in Set, which
 * clamps, redraws and notifies in that order. Dragging works on the fraction of the track's
 * length, while keys step the value itself. Selectable supplies the tint, the press state and the
 * navigation, so the overrides here call the base version as well.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

const FieldType& FieldTraits<Slider::Direction>::Type() {
    using D = Slider::Direction;
    static const FieldType type = NamedEnumField<D>({{"LeftToRight", D::LeftToRight},
                                                     {"RightToLeft", D::RightToLeft},
                                                     {"BottomToTop", D::BottomToTop},
                                                     {"TopToBottom", D::TopToBottom}});
    return type;
}

void Slider::Describe(TypeBuilder<Slider>& t) {
    // Fields bind to the raw members, so loaded values can be out of range or fractional until
    // OnEnabled clamps them.
    t.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged);
}

float Slider::ClampValue(float v) const {
    // NaN passes through std::clamp unchanged, so non-finite input is replaced first.
    if (!std::isfinite(v)) v = minValue_;
    // The minimum may be set above the maximum, and std::clamp is undefined when its low bound
    // exceeds the high one.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    float out = std::clamp(v, lo, hi);
    // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
    // 4.
    return wholeNumbers_ ? std::nearbyint(out) : out;
}

float Slider::value() const {
    return wholeNumbers_ ? std::nearbyint(value_) : value_;
}

void Slider::Set(float v, bool notify) {
    float next = ClampValue(v);
    // Compares after clamping, so a request that changes nothing stays silent: at 10 in a range of
    // 0 to 10, setting 15 raises no event.
    if (next == value_) return;
    value_ = next;
    // Comes before the event, so listeners see the fill and handle already moved.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(next);
}

void Slider::SetMinValue(float v) {
    if (v == minValue_) return;
    minValue_ = v;
    Set(value_, true);
    // Needed even after Set, which returns early when the value still fits. With value 5, widening
    // 0..10 to 0..20 keeps the value but moves the fraction from 0.5 to 0.25.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == maxValue_) return;
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (v == wholeNumbers_) return;
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range has no meaningful fraction and would divide by zero. A reversed range works:
    // 7.5 between a minimum of 10 and a maximum of 0 gives -2.5/-10 = 0.25.
    if (std::fabs(maxValue_ - minValue_) < 1e-6f) return 0;
    return math::Clamp01((value() - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float v) {
    SetValue(minValue_ + (maxValue_ - minValue_) * math::Clamp01(v));
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int axis = horizontal() ? 0 : 1;
    auto setAxis = [axis](Vec2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
    if (RectTransform* fill = fillRect.get()) {
        Vec2 aMin{0, 0}, aMax{1, 1};
        auto* image = fill->GetComponent<Image>();
        // A filled image does its own cutting, so its rectangle keeps the whole track and only the
        // amount changes.
        if (image && image->type == Image::ImageType::Filled)
            image->fillAmount = n;
        else if (reversed())
            setAxis(aMin, 1 - n);
        else
            setAxis(aMax, n);
        fill->SetAnchorMin(aMin);
        fill->SetAnchorMax(aMax);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 aMin{0, 0}, aMax{1, 1};
        float at = reversed() ? 1 - n : n;
        // Equal anchors along the axis pin the handle to a point, leaving its length to its
        // sizeDelta.
        setAxis(aMin, at);
        setAxis(aMax, at);
        handle->SetAnchorMin(aMin);
        handle->SetAnchorMax(aMax);
    }
}

// The handle's parent is preferred, then the fill's, because anchors are fractions of the parent
// and a drag must be measured against the same rectangle. The slider's own rectangle is the last
// resort.
RectTransform* Slider::TrackRect() const {
    for (const Handle<RectTransform>* h : {&handleRect, &fillRect})
        if (RectTransform* r = h->get())
            if (RectTransform* parent = r->parentRectTransform()) return parent;
    return GetComponent<RectTransform>();
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
    return IsActive() && IsInteractable() && eventData.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* track = TrackRect();
    if (!track) return;
    Rect r = track->rect();
    float length = horizontal() ? r.width : r.height;
    if (length <= 0) return;
    Vec2 local;
    if (!track->ScreenPointToLocalPointInRectangle(eventData.position, local)) return;
    // Local points are measured from the pivot, so this shifts the origin to the bottom left
    // corner. On a track 200 wide with a central pivot, a local x of -50 becomes 50, which is a
    // fraction of 0.25 with no grab offset.
    local -= Vec2{r.x, r.y};
    float along = horizontal() ? local.x - offset_.x : local.y - offset_.y;
    float n = math::Clamp01(along / length);
    SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    Selectable::OnPointerDown(eventData);
    // Clears the grab point of the previous drag, which would otherwise shift a press on the bare
    // track.
    offset_ = {};
    RectTransform* handle = handleRect.get();
    if (handle && handle->Contains(eventData.pointerPressRaycast.screenPosition)) {
        Vec2 local;
        // Remembers where the handle was grabbed, relative to its pivot. The value stays as it is
        // on the press, and later drags subtract this offset so the handle does not jump under the
        // pointer.
        if (handle->ScreenPointToLocalPointInRectangle(eventData.position, local)) offset_ = local;
    } else {
        UpdateDrag(eventData);
    }
}

void Slider::OnDrag(const PointerEventData& eventData) {
    if (MayDrag(eventData)) UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // Lets the handle follow the smallest movement instead of waiting for the drag threshold.
    eventData.useDragThreshold = false;
}

void Slider::OnMove(const AxisEventData& eventData) {
    if (!IsActive() || !IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    float step = stepSize();
    switch (eventData.moveDir) {
        case MoveDirection::Left:
            // The key changes the value only along the slider's own axis and when nothing can be
            // selected that way; otherwise it navigates. A reversed slider swaps the sign, so the
            // handle still moves in the direction pressed.
            if (horizontal() && !FindSelectableOnLeft())
                Set(reversed() ? value() + step : value() - step, true);
            else
                Selectable::OnMove(eventData);
            break;
        case MoveDirection::Right:
            if (horizontal() && !FindSelectableOnRight())
                Set(reversed() ? value() - step : value() + step, true);
            else
                Selectable::OnMove(eventData);
            break;
        case MoveDirection::Up:
            if (!horizontal() && !FindSelectableOnUp())
                Set(reversed() ? value() - step : value() + step, true);
            else
                Selectable::OnMove(eventData);
            break;
        case MoveDirection::Down:
            if (!horizontal() && !FindSelectableOnDown())
                Set(reversed() ? value() + step : value() - step, true);
            else
                Selectable::OnMove(eventData);
            break;
        case MoveDirection::None:
            break;
    }
}

// Along its own axis an automatically navigated slider keeps the arrow keys for its value.
Selectable* Slider::FindSelectableOnLeft() {
    // The null also tells OnMove to step the value. In the other modes the normal lookup runs, so
    // a neighbour found that way takes the key instead.
    if (navigation.mode == Navigation::Mode::Automatic && horizontal()) return nullptr;
    return Selectable::FindSelectableOnLeft();
}
Selectable* Slider::FindSelectableOnRight() {
    if (navigation.mode == Navigation::Mode::Automatic && horizontal()) return nullptr;
    return Selectable::FindSelectableOnRight();
}
Selectable* Slider::FindSelectableOnUp() {
    if (navigation.mode == Navigation::Mode::Automatic && !horizontal()) return nullptr;
    return Selectable::FindSelectableOnUp();
}
Selectable* Slider::FindSelectableOnDown() {
    if (navigation.mode == Navigation::Mode::Automatic && !horizontal()) return nullptr;
    return Selectable::FindSelectableOnDown();
}

void Slider::OnEnabled() {
    Selectable::OnEnabled();
    // Assigned directly rather than through Set, so correcting a loaded value raises no
    // onValueChanged.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::OnTick() {
    Selectable::OnTick();
    // Picks up members changed without a setter, such as direction or fillRect. Anchor writes that
    // change nothing do not request a new layout, so repeating this each tick is cheap.
    UpdateVisuals();
}

}  // namespace engine

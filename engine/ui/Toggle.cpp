/*
 * Keeps an on/off state and shows it through the alpha of a graphic. Clicks and Submit pass
 * through InternalToggle, which ignores them while inactive or not interactable, whereas setters
 * called from code skip that check.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

const FieldType& FieldTraits<Toggle::ToggleTransition>::Type() {
    using T = Toggle::ToggleTransition;
    static const FieldType type = NamedEnumField<T>({{"None", T::None}, {"Fade", T::Fade}});
    return type;
}

void Toggle::Describe(TypeBuilder<Toggle>& t) {
    t.Field("isOn", &Toggle::isOn_)
        .Field("toggleTransition", &Toggle::toggleTransition)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::OnEnabled() {
    Selectable::OnEnabled();
    // A value loaded into isOn_ has not gone through Set, so the graphic is matched to it here
    // without a fade.
    PlayEffect(true);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    // Stored before the effect and the event, so listeners that read isOn() see the new value.
    isOn_ = value;
    // Before its first frame a toggle shows its state at once rather than fading into it.
    PlayEffect(toggleTransition == ToggleTransition::None || !activated());
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.f : 0.f, instant ? 0.f : 0.1f, true);
}

void Toggle::OnPointerClick(const PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(const BaseEventData&) {
    InternalToggle();
}

}  // namespace engine

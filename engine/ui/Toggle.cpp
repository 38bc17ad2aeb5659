#include "engine/ui/Toggle.h"

#include "engine/scene/ReferenceTraits.h"
#include "engine/ui/Graphic.h"

namespace engine {

void FieldTraits<Toggle::ToggleTransition>::Apply(Toggle::ToggleTransition& f, const nlohmann::json& v,
                                                  LoadContext&) {
    using T = Toggle::ToggleTransition;
    detail::ApplyEnumField<T>(f, v, {{"None", T::None}, {"Fade", T::Fade}});
}

void Toggle::Describe(TypeBuilder<Toggle>& t) {
    t.Field("isOn", &Toggle::isOn_)
        .Field("toggleTransition", &Toggle::toggleTransition)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::OnEnabled() {
    Selectable::OnEnabled();
    PlayEffect(true);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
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

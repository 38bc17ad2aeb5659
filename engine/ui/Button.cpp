/*
 * Fires onClick for left clicks and for Submit, both through the same check that the control is
 * active and interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("onClick", &Button::onClick);
}

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(const BaseEventData&) {
    Press();
    // Checked again because an onClick listener may have switched the button off.
    if (IsActive() && IsInteractable()) FlashPressed();
}

}  // namespace engine

#pragma once

#include "engine/scene/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

// A check box: a click or Submit flips isOn and fires onValueChanged with the new value. Its
// `graphic` (the check mark) fades in while on and out while off.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    ENGINE_COMPONENT(Toggle, Selectable)
public:
    enum class ToggleTransition { None, Fade };

    static void Describe(TypeBuilder<Toggle>& t);

    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Handle<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    void OnPointerClick(const PointerEventData& eventData) override;
    void OnSubmit(const BaseEventData& eventData) override;
    void OnEnabled() override;

private:
    void Set(bool value, bool notify);
    void InternalToggle();
    void PlayEffect(bool instant);

    bool isOn_ = false;
};

ENGINE_NAMED_ENUM_FIELD(Toggle::ToggleTransition)

}  // namespace engine

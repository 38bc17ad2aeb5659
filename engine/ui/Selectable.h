#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTraits.h"
#include "engine/scene/Handle.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Navigation.h"

namespace engine {

class Graphic;

// A control: tracks the pointer over it, the press and the selection, and tints its target
// graphic by state (disabled, then pressed, then selected, then highlighted, else normal).
// A press selects it in the event system unless its navigation mode is None.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
    ENGINE_COMPONENT(Selectable, Component)
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    static void Describe(TypeBuilder<Selectable>& t);

    Navigation navigation;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Handle<Graphic> targetGraphic;  // the graphic on the same object when not set

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    bool IsInteractable() const { return interactable_; }
    bool IsActive() const { return isActiveAndEnabled(); }

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return hasSelection_; }

    // Makes this the event system's selected element.
    void Select();

    // Navigation targets; null when there is none that way.
    virtual Selectable* FindSelectableOnLeft();
    virtual Selectable* FindSelectableOnRight();
    virtual Selectable* FindSelectableOnUp();
    virtual Selectable* FindSelectableOnDown();
    // The nearest active, interactable control roughly in `direction` (screen space).
    Selectable* FindSelectable(Vec2 direction);

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;
    void OnSelect(const BaseEventData& eventData) override;
    void OnDeselect(const BaseEventData& eventData) override;
    void OnMove(const AxisEventData& eventData) override;

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnTick() override;

protected:
    // Re-tints when the state changed since the last time.
    void EvaluateAndTransition(bool instant = false);
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Shows the pressed tint for one fade after a keyboard submit.
    void FlashPressed();

private:
    void Navigate(const AxisEventData& eventData, Selectable* target);

    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    double flashUntil_ = -1;
    bool transitioned_ = false;
    SelectionState lastState_ = SelectionState::Normal;
};

ENGINE_NAMED_ENUM_FIELD(Selectable::Transition)
ENGINE_NAMED_ENUM_FIELD(Navigation::Mode)

}  // namespace engine

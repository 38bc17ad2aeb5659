#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A control that fires onClick on a click (press and release on it with the left button or a
// finger) or a Submit while selected. Designer listeners come from the scene file:
//   "onClick": [{"target": {"path": "Canvas/PauseMenu"}, "component": "Pause", "method": "OnPause"}]
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    ENGINE_COMPONENT(Button, Selectable)
public:
    static void Describe(TypeBuilder<Button>& t);

    UiEvent<> onClick;

    void OnPointerClick(const PointerEventData& eventData) override;
    void OnSubmit(const BaseEventData& eventData) override;

private:
    void Press();
};

}  // namespace engine

#pragma once

#include "engine/scene/Handle.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Dropdown;

// One entry of an open dropdown list: hovering selects it, a click or Submit chooses it.
class DropdownItem : public Selectable,
                     public IPointerClickHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
    ENGINE_COMPONENT(DropdownItem, Selectable)
public:
    Handle<Dropdown> dropdown;
    int index = 0;

    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnSubmit(const BaseEventData& eventData) override;
    void OnCancel(const BaseEventData& eventData) override;
};

}  // namespace engine

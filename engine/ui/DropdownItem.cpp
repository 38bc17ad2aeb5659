/*
 * Passes a pick or a cancel on to the owning dropdown, which changes the value and closes the
 * list.
 */
#include "engine/ui/DropdownItem.h"

#include "engine/ui/Dropdown.h"

namespace engine {

void DropdownItem::OnPointerEnter(const PointerEventData& eventData) {
    Selectable::OnPointerEnter(eventData);
    // Hover moves the selection, so pointer and arrow keys share one current entry.
    Select();
}

void DropdownItem::OnPointerClick(const PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (Dropdown* d = dropdown.get()) d->OnSelectItem(index);
}

void DropdownItem::OnSubmit(const BaseEventData&) {
    if (Dropdown* d = dropdown.get()) d->OnSelectItem(index);
}

void DropdownItem::OnCancel(const BaseEventData&) {
    if (Dropdown* d = dropdown.get()) d->Hide();
}

}  // namespace engine

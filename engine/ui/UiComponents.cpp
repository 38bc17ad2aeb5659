/*
 * Calls StaticType() on the toolkit's component classes for its effect and ignores what it
 * returns.
 */
#include "engine/ui/UiComponents.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/DropdownItem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

// A new component that scenes should be able to name needs its line here. Base classes stand
// before those derived from them, such as Graphic before Text and Selectable before Toggle and
// Slider.
void RegisterUiComponents() {
    RectTransform::StaticType();
    Canvas::StaticType();
    CanvasScaler::StaticType();
    Graphic::StaticType();
    Image::StaticType();
    Text::StaticType();
    Outline::StaticType();
    Selectable::StaticType();
    Button::StaticType();
    Toggle::StaticType();
    Slider::StaticType();
    Dropdown::StaticType();
    DropdownItem::StaticType();
    InputField::StaticType();
    EventSystem::StaticType();
}

}  // namespace engine

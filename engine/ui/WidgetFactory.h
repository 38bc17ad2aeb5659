#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Button;
class Canvas;
class Dropdown;
class EventSystem;
class Image;
class InputField;
class RectTransform;
class Slider;
class Text;
class Toggle;
class Transform;
class World;

// Builds the standard controls in code, with the structure the scene files use for them, for
// tools, tests and game code that makes interface at run time. Each element is anchored at its
// parent's centre, at `position` (canvas units from that centre) with `size`.
//   Button:     Image + Button, child "Text"
//   Toggle:     Toggle, children "Background" (Image, the tint target) > "Checkmark" (Image), "Label"
//   Slider:     Slider, children "Background", "Fill Area" > "Fill", "Handle Slide Area" > "Handle"
//   Dropdown:   Image + Dropdown, child "Label" (the caption)
//   InputField: Image + InputField, children "Placeholder" and "Text", 10 units of side padding
class WidgetFactory {
public:
    // A screen canvas with a scaler matching `referenceResolution` by `match`.
    static Canvas& CreateCanvas(World& world, std::string name = "Canvas",
                                Vec2 referenceResolution = {1920, 1080}, float match = 0.5f,
                                int sortingOrder = 0);
    static EventSystem& CreateEventSystem(World& world);

    static RectTransform& CreateRect(Transform& parent, std::string name, Vec2 position, Vec2 size);
    static Image& CreateImage(Transform& parent, std::string name, Vec2 position, Vec2 size);
    static Text& CreateText(Transform& parent, std::string name, std::string text, Vec2 position, Vec2 size);
    static Button& CreateButton(Transform& parent, std::string name, std::string label, Vec2 position,
                                Vec2 size);
    static Toggle& CreateToggle(Transform& parent, std::string name, std::string label, Vec2 position,
                                Vec2 size);
    static Slider& CreateSlider(Transform& parent, std::string name, Vec2 position, Vec2 size);
    static Dropdown& CreateDropdown(Transform& parent, std::string name, std::vector<std::string> options,
                                    Vec2 position, Vec2 size);
    static InputField& CreateInputField(Transform& parent, std::string name, Vec2 position, Vec2 size);
};

}  // namespace engine

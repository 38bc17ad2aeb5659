#pragma once

#include "engine/core/Math.h"
#include "engine/scene/FieldTraits.h"

namespace engine {

// The tints of a control's states, faded over fadeDuration seconds of unscaled time.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

// In a file: an object with any of the members above; missing ones keep their defaults.
template <>
struct FieldTraits<ColorBlock> {
    static const FieldType& Type();
};

}  // namespace engine

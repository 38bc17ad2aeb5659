#pragma once

#include "engine/scene/FieldTraits.h"
#include "engine/scene/Handle.h"

namespace engine {

class Selectable;

// How arrow keys leave a control. Automatic picks the nearest control in the direction;
// Explicit uses the four named ones. The numbers are bit flags: Horizontal 1, Vertical 2.
struct Navigation {
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };

    Mode mode = Mode::Automatic;
    Handle<Selectable> selectOnUp;
    Handle<Selectable> selectOnDown;
    Handle<Selectable> selectOnLeft;
    Handle<Selectable> selectOnRight;

    bool allows(Mode axis) const { return (static_cast<int>(mode) & static_cast<int>(axis)) != 0; }
};

// In a file: {"mode": "Explicit", "selectOnUp": {"path": "..."}, ...}; members are optional.
template <>
struct FieldTraits<Navigation> {
    static const FieldType& Type();
};

}  // namespace engine

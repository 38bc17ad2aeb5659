#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// Gives the Text on the same object an outline. The draw list outlines evenly, so the
// thickness is the larger of the two distances.
class Outline : public Component {
    ENGINE_COMPONENT(Outline, Component)
public:
    static void Describe(TypeBuilder<Outline>& t);

    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};   // canvas units
    bool useGraphicAlpha = true;  // the outline fades with the text
};

}  // namespace engine

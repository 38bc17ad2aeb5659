#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

// A drifting vase that breaks when shot; one in ten is gold. Only its look is settled here,
// the drift and the breaking come with the other pickups.
class Vase : public engine::Component {
    ENGINE_COMPONENT(Vase, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Vase>& t);

    int32_t random = 0;  // 0 marks a gold vase

    // True turns the vase gold (gold tint, sunflower material); false leaves it as it is.
    void ChangeAppearance(bool Gold);
};

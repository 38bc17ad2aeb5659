#pragma once

#include "engine/scene/Component.h"

// The title screen's start button; a gamepad's first button starts the game too.
class ClickStart : public engine::Component {
    ENGINE_COMPONENT(ClickStart, engine::Component)
public:
    static void Describe(engine::TypeBuilder<ClickStart>& t);

    void OnTick() override;
    // Replaces the title scene with the battle scene "SampleScene".
    void OnClickStart();
};

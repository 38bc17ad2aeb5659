#pragma once

#include "engine/scene/Component.h"

// Marks a line of the HUD that names keys and mouse buttons. A phone has neither, and the
// touch controls speak for themselves, so on Android the line hides as the battle starts.
class KeyboardHint : public engine::Component {
    ENGINE_COMPONENT(KeyboardHint, engine::Component)
public:
    static void Describe(engine::TypeBuilder<KeyboardHint>& t);

    void OnCreate() override;
};

#pragma once

#include "engine/scene/Component.h"

// Marks a line that names keys, mouse buttons or gamepad buttons. A phone has none of them (its
// gamepad flag stays off), and the touch controls speak for themselves, so on Android the line
// hides as its scene starts.
class KeyboardHint : public engine::Component {
    ENGINE_COMPONENT(KeyboardHint, engine::Component)
public:
    static void Describe(engine::TypeBuilder<KeyboardHint>& t);

    void OnCreate() override;
};

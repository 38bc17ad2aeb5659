#pragma once

#include <string>

#include "engine/scene/Component.h"

// A diagnostic overlay in the top left corner naming the last key or pad button pressed, to
// check a controller's mapping while playing.
class PlayerJoystickClass : public engine::Component {
    ENGINE_COMPONENT(PlayerJoystickClass, engine::Component)
public:
    std::string currentButton;

    void OnTick() override;
    void OnImmediateGui() override;
};

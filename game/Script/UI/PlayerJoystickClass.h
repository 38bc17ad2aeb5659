#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

// A diagnostic overlay in the bottom right corner naming the last key or pad button pressed,
// to check a controller's mapping while playing.
class PlayerJoystickClass : public engine::Component {
    ENGINE_COMPONENT(PlayerJoystickClass, engine::Component)
public:
    std::string currentButton;

    void OnTick() override;
    void OnImmediateGui() override;
    // Where the overlay goes on a screen of this logical size (top-left origin, y down), left of
    // the star button whose left edge is at `starLeft` (from the left of the screen).
    static engine::Rect OverlayRect(engine::Vec2 screen, float starLeft);
};

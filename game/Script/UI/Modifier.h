#pragma once

#include "engine/scene/Component.h"

// Completed with the HUD and menus; the game manager finds it in the scene at creation.
class Modifier : public engine::Component {
    ENGINE_COMPONENT(Modifier, engine::Component)
};

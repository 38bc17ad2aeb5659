#pragma once

#include "engine/scene/Component.h"

// The title scene's settings; the two switches are read by the battle.
class Setting : public engine::Component {
    ENGINE_COMPONENT(Setting, engine::Component)
public:
    // Back to the values a fresh run starts with.
    static void ResetClassState();
    static bool EffectsEnabled;
    static bool UseAlternativeProjectileSelection;
};

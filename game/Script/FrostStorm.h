#pragma once

#include "engine/scene/Component.h"

// The frost storm. While its mode holds, flung fertilizers pass through enemies.
class FrostStorm : public engine::Component {
    ENGINE_COMPONENT(FrostStorm, engine::Component)
public:
    static bool FrostStormMode;

    static void ResetClassState() { FrostStormMode = false; }
};

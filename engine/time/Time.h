#pragma once

#include "engine/scene/World.h"

namespace engine {

// Class-wide access to the current world's clock, as game code expects it.
class Time {
public:
    static float deltaTime() { return World::Current().clock().deltaTime; }  // read by most frame ticks
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float realTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
};

}  // namespace engine

#pragma once

namespace engine {

// Class-wide access to the current world's clock, as game code expects it.
class Time {
public:
    static float deltaTime();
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

#pragma once

#include <cstdint>

namespace engine {

// The frame clock of a world. Scaled time is unscaled time times timeScale, so a time scale
// of 0 freezes movement, routines, invokes, tweens and delayed destruction.
struct Clock {
    float timeScale = 1.f;
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtimeSinceStartup = 0.0;
    uint64_t frameCount = 0;

    void Advance(float unscaledDt, double realNow);
};

// Class-wide access to the current world's clock, as game code expects it.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
};

}  // namespace engine

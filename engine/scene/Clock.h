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
    double realTime = 0.0;
    uint64_t frameCount = 0;

    void Advance(float unscaledDt, double realNow) {
        unscaledDeltaTime = unscaledDt;
        deltaTime = unscaledDt * timeScale;
        time += deltaTime;
        unscaledTime += unscaledDt;
        realTime = realNow;
        ++frameCount;
    }
};

}  // namespace engine

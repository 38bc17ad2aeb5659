/*
 * Maps linear progress to eased progress with closed-form curves that keep no state. Most out
 * curves are the in curves mirrored through u = 1 - t, and the in-out curves pass through 0.5
 * halfway.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kBackOvershoot = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of the same steepness, each shifted to its own lowest point. The second spans 1/d
// to 2/d around 1.5/d, so at either edge it gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 1 and joins its
// neighbours without a jump.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

// A NaN t fails the first test and gives 0.
float EasedValue(Ease ease, float t) {
    // The ends are pinned so a finished tween lands on its target whatever the curve's rounding.
    if (!(t > 0.f)) return 0.f;
    if (t >= 1.f) return 1.f;
    const float u = 1.f - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - u * u;
        case Ease::InOutQuad:
            return t < 0.5f ? 2.f * t * t : 1.f - 2.f * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.f - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * u * u * u;
        case Ease::InBack:
            // Dips below 0 first: at t = 0.5 it gives about -0.088.
            return (kBackOvershoot + 1.f) * t * t * t - kBackOvershoot * t * t;
        case Ease::OutBack:
            return 1.f - (kBackOvershoot + 1.f) * u * u * u + kBackOvershoot * u * u;
        case Ease::OutElastic:
            // Period 0.3 of the duration, as the usual elastic curve.
            return std::exp2(-10.f * t) * std::sin((10.f * t - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InSine:
            return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.f);
        case Ease::InOutSine:
            return (1.f - std::cos(t * kPi)) / 2.f;
    }
    return t;
}

}  // namespace engine

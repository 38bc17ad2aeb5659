#pragma once

#include <cstdint>

namespace engine {

// Easing curves under the names tweening libraries use.
enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    OutElastic,
    OutBounce,
    InSine,
    OutSine,
    InOutSine,
};

// Eased progress for linear progress t. t is clamped to 0..1, every curve gives exactly 0 at 0 and
// 1 at 1; back and elastic curves overshoot in between. A value outside the enum eases linearly.
float EasedValue(Ease ease, float t);

}  // namespace engine

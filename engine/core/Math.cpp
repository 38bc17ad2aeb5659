/*
 * Colour maths: contrast is built on luminance, which first undoes the sRGB curve per channel,
 * while the HSV conversion picks one of six hue sectors and blends inside it.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Color::RelativeLuminance() const {
    auto linear = [](float c) {
        c = std::clamp(c, 0.f, 1.f);
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

float Color::ContrastRatio(Color x, Color y) {
    float a = x.RelativeLuminance(), b = y.RelativeLuminance();
    // The 0.05 keeps the divisor above zero for black; white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

Color Color::HSVToRGB(float h, float s, float v) {
    h = h - std::floor(h);
    float sector = h * 6.f;
    // A tiny negative hue can wrap to exactly 1, giving sector 6; % 6 sends it back to case 0.
    int i = static_cast<int>(std::floor(sector)) % 6;
    float f = sector - std::floor(sector);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

}  // namespace engine

#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

enum class BlendKind : uint8_t { Alpha, Additive };

// A colour as the frame stores it, one byte per channel.
struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// One corner of a drawn quad: logical position (y down), colour, and texture coordinates
// normalised to the atlas page. The layout (two floats, four bytes, two floats) is the one
// window backends take as it is, so quads reach them without a copy.
struct DrawVertex {
    Vec2 position;
    Rgba8 color;
    Vec2 uv;
};

// A rectangle of whole logical pixels, top-left origin.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The overlap of two rectangles; an empty one (w or h 0) at a's corner when they do not meet.
inline PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine

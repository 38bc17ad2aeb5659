#pragma once

#include <cstdint>

#include "engine/render/TextureAtlas.h"

namespace engine {

// Runs of like texels in a page's rows, so a rasterizer can fill or skip a stretch of a glyph
// without blending it texel by texel. Each texel holds the run that starts at it going right:
// its kind in the top two bits, its length (1..63) in the low six. Stretches too short to be
// worth a fill are Mixed up to the next long run.
namespace texel_runs {

enum Kind : uint8_t {
    kMixed = 0,    // anything: blend texel by texel
    kClear = 1,    // alpha 0
    kSolid = 2,    // alpha 255 (two-tone pages: all face)
    kOutline = 3,  // two-tone pages only: alpha 255, all outline
};

constexpr int kMaxLength = 63;
// Shorter uniform stretches than this are left to the blend.
constexpr int kMinUniform = 8;

inline Kind KindOf(uint8_t code) {
    return static_cast<Kind>(code >> 6);
}
inline int LengthOf(uint8_t code) {
    return code & kMaxLength;
}

// Recomputes the runs inside a rectangle of the page (runs stop at its edges); allocates the
// table on first use.
void Mark(TextureAtlas::Page& page, int x, int y, int w, int h);

}  // namespace texel_runs

}  // namespace engine

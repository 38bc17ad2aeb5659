/*
 * Merges a glyph's face and outline coverage into one image that spans both. AlphaAt answers 0
 * outside an ink, so the two may differ in size and position.
 */
#include "engine/render/TwoToneGlyph.h"

#include <algorithm>

namespace engine {

namespace {

uint32_t AlphaAt(const GlyphInk& e, int x, int y) {
    int lx = x - e.dx, ly = y - e.dy;
    if (e.w == 0 || !e.page || lx < 0 || ly < 0 || lx >= e.w || ly >= e.h) return 0;
    const TextureAtlas::Page& p = *e.page;
    return p.pixels[static_cast<size_t>(e.y + ly) * p.width + e.x + lx] >> 24;
}

}  // namespace

TwoToneGlyph CombineTwoTone(const GlyphInk& f, const GlyphInk& o) {
    TwoToneGlyph g;
    if (f.w == 0 && o.w == 0) return g;
    int x0 = std::min(f.w ? f.dx : o.dx, o.w ? o.dx : f.dx);
    int y0 = std::min(f.w ? f.dy : o.dy, o.w ? o.dy : f.dy);
    int x1 = std::max(f.dx + f.w, o.dx + o.w), y1 = std::max(f.dy + f.h, o.dy + o.h);
    g.dx = x0;
    g.dy = y0;
    g.w = x1 - x0;
    g.h = y1 - y0;
    g.argb.assign(static_cast<size_t>(g.w) * g.h, 0);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            uint32_t fa = AlphaAt(f, x0 + x, y0 + y), oa = AlphaAt(o, x0 + x, y0 + y);
            // The outline shows only where the face leaves room: face 100 and outline 200 give 100
            // + 122 = 222. The total never passes 255, so it fits the alpha byte.
            uint32_t total = fa + (oa * (255 - fa) + 127) / 255;  // face over outline
            g.argb[static_cast<size_t>(y) * g.w + x] = (total << 24) | (fa << 16);
        }
    return g;
}

}  // namespace engine

#include "engine/sdl/GlyphCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace engine {

GlyphCache::GlyphCache(int maxSide, int pageSize, size_t maxPages)
    : atlas_(pageSize, maxSide), twoTone_(pageSize, maxSide), maxPages_(maxPages) {
    atlas_.SetCoverageOnly(true);
    twoTone_.SetTwoTone(true);
}

void GlyphCache::BeginFrame() {
    if (atlas_.pageCount() + twoTone_.pageCount() <= maxPages_) return;
    glyphs_.clear();
    atlas_.Clear();
    twoTone_.Clear();
}

const GlyphEntry& GlyphCache::Get(const FontFace& face, char32_t cp, GlyphKind kind) {
    uint64_t key = (static_cast<uint64_t>(face.id) << 32) | (static_cast<uint64_t>(cp) << 2) |
                   static_cast<uint64_t>(kind);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    GlyphEntry g =
        kind == GlyphKind::Combined ? Combine(face, cp) : Rasterise(face, cp, kind == GlyphKind::Outline);
    return glyphs_.emplace(key, g).first->second;
}

GlyphEntry GlyphCache::Combine(const FontFace& face, char32_t cp) {
    // Copies: the lookups below may rehash the map.
    GlyphEntry f = Get(face, cp, GlyphKind::Face);
    GlyphEntry o = Get(face, cp, GlyphKind::Outline);
    GlyphEntry g;
    g.advance = f.advance;
    if (f.w == 0 && o.w == 0) return g;
    int x0 = std::min(f.w ? f.dx : o.dx, o.w ? o.dx : f.dx);
    int y0 = std::min(f.w ? f.dy : o.dy, o.w ? o.dy : f.dy);
    int x1 = std::max(f.dx + f.w, o.dx + o.w), y1 = std::max(f.dy + f.h, o.dy + o.h);
    int w = x1 - x0, h = y1 - y0;
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0);
    auto alphaAt = [&](const GlyphEntry& e, int x, int y) -> uint32_t {
        int lx = x - e.dx, ly = y - e.dy;
        if (e.w == 0 || lx < 0 || ly < 0 || lx >= e.w || ly >= e.h) return 0;
        const TextureAtlas::Page& p = atlas_.page(e.page);
        return p.pixels[static_cast<size_t>(e.y + ly) * p.width + e.x + lx] >> 24;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t fa = alphaAt(f, x0 + x, y0 + y), oa = alphaAt(o, x0 + x, y0 + y);
            uint32_t total = fa + (oa * (255 - fa) + 127) / 255;  // face over outline
            px[static_cast<size_t>(y) * w + x] = (total << 24) | (fa << 16);
        }
    if (auto r = twoTone_.Add(px.data(), w, h, w)) {
        g.page = r->page;
        g.x = r->x;
        g.y = r->y;
        g.dx = static_cast<int16_t>(x0);
        g.dy = static_cast<int16_t>(y0);
        g.w = static_cast<uint16_t>(w);
        g.h = static_cast<uint16_t>(h);
        g.u0 = r->u0;
        g.v0 = r->v0;
        g.u1 = r->u1;
        g.v1 = r->v1;
    }
    return g;
}

GlyphEntry GlyphCache::Rasterise(const FontFace& face, char32_t cp, bool outline) {
    ++rasterisations_;
    GlyphEntry g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(face.face, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
    TTF_Font* font = outline ? face.outline : face.face;
    if (!font) return g;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, cp, white);
    if (!s) return g;
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        SDL_FreeSurface(s);
        return g;
    }
    SDL_LockSurface(argb);
    const auto* px = static_cast<const uint32_t*>(argb->pixels);
    int pitch = argb->pitch / 4;
    // Keep only the inked part: glyph surfaces are a full line tall.
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            if (px[y * pitch + x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 >= x0) {
        int w = x1 - x0 + 1, h = y1 - y0 + 1;
        if (auto r = atlas_.Add(px + y0 * pitch + x0, w, h, pitch)) {
            // The surface starts at the glyph's left bearing when that is negative; an outlined
            // surface is larger by the outline on every side.
            int originX = std::min(0, minx) - (outline ? face.outlinePx : 0);
            int originY = outline ? -face.outlinePx : 0;
            g.page = r->page;
            g.x = r->x;
            g.y = r->y;
            g.dx = static_cast<int16_t>(originX + x0);
            g.dy = static_cast<int16_t>(originY + y0);
            g.w = static_cast<uint16_t>(w);
            g.h = static_cast<uint16_t>(h);
            g.u0 = r->u0;
            g.v0 = r->v0;
            g.u1 = r->u1;
            g.v1 = r->v1;
        }
    }
    SDL_UnlockSurface(argb);
    if (argb != s) SDL_FreeSurface(argb);
    SDL_FreeSurface(s);
    return g;
}

}  // namespace engine

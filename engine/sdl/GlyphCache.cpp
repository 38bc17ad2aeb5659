/*
 * Turns glyphs into atlas images on first request and answers later requests from a map. On a
 * miss, Get either renders through SDL_ttf or merges two images; the merge calls back into Get, so
 * the face and outline it needs become cached entries as well. Entries store positions inside
 * atlas pages, so the map and both atlases are emptied together, in BeginFrame.
 */
#include "engine/sdl/GlyphCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/render/TwoToneGlyph.h"

namespace engine {

GlyphCache::GlyphCache(int maxSide, int pageSize, size_t maxPages)
    : atlas_(pageSize, maxSide), twoTone_(pageSize, maxSide), maxPages_(maxPages) {
    atlas_.SetCoverageOnly(true);
    twoTone_.SetTwoTone(true);
}

void GlyphCache::BeginFrame() {
    // Both atlases count towards the limit, which is tested here and not in Get, so one frame may
    // run past it without losing entries it already holds.
    if (atlas_.pageCount() + twoTone_.pageCount() <= maxPages_) return;
    glyphs_.clear();
    atlas_.Clear();
    twoTone_.Clear();
}

const GlyphEntry& GlyphCache::Get(const FontFace& face, char32_t cp, GlyphKind kind) {
    // Face id in the high 32 bits, code point above the two bits of the kind: id 1, 'A' (65) and
    // Outline (1) give a low half of 65 * 4 + 1 = 261.
    uint64_t key = (static_cast<uint64_t>(face.id) << 32) | (static_cast<uint64_t>(cp) << 2) |
                   static_cast<uint64_t>(kind);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    GlyphEntry g =
        kind == GlyphKind::Combined ? Combine(face, cp) : Rasterise(face, cp, kind == GlyphKind::Outline);
    // Glyphs that failed or have no ink are stored too, so they are not tried again until the
    // cache is emptied.
    return glyphs_.emplace(key, g).first->second;
}

GlyphEntry GlyphCache::Combine(const FontFace& face, char32_t cp) {
    // Copies: the lookups below may rehash the map.
    GlyphEntry f = Get(face, cp, GlyphKind::Face);
    GlyphEntry o = Get(face, cp, GlyphKind::Outline);
    auto ink = [this](const GlyphEntry& e) {
        return GlyphInk{e.w ? &atlas_.page(e.page) : nullptr, e.x, e.y, e.dx, e.dy, e.w, e.h};
    };
    TwoToneGlyph two = CombineTwoTone(ink(f), ink(o));
    GlyphEntry g;
    g.advance = f.advance;
    if (two.w == 0) return g;
    // If the atlas takes no image, the entry keeps zero size but still moves the pen.
    if (auto r = twoTone_.Add(two.argb.data(), two.w, two.h, two.w)) {
        g.page = r->page;
        g.x = r->x;
        g.y = r->y;
        g.dx = static_cast<int16_t>(two.dx);
        g.dy = static_cast<int16_t>(two.dy);
        g.w = static_cast<uint16_t>(two.w);
        g.h = static_cast<uint16_t>(two.h);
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
    // Metrics come from the plain face even for an outline, so both kinds advance the pen equally.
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
    // SDL gives the pitch in bytes; the loops step in 4-byte pixels.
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
    // Without ink x1 is still -1, and the entry keeps zero size.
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
            // With minx -2, a 3 pixel outline and ink from column 1, originX is -5 and dx is -4.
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
    // Without a conversion both names mean one surface, which must be freed once.
    if (argb != s) SDL_FreeSurface(argb);
    SDL_FreeSurface(s);
    return g;
}

}  // namespace engine

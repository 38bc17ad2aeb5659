#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/render/TextureAtlas.h"
#include "engine/sdl/FontLibrary.h"

namespace engine {

// A rasterised glyph in the glyph atlas. Offsets are from the pen position on the line's top
// edge, in real pixels; w or h is 0 for glyphs with no ink (spaces).
struct GlyphEntry {
    uint16_t page = 0;
    int x = 0, y = 0;  // pixels inside the page
    int16_t dx = 0, dy = 0;
    uint16_t w = 0, h = 0;
    int advance = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

enum class GlyphKind : uint8_t {
    Face,
    Outline,
    Combined,  // face over outline in one two-tone image (software drawing only)
};

// Every glyph is rasterised once per face (and once more for its outline) into atlas pages,
// white, so the vertex colour gives face and outline colours. Steady-state text costs only
// lookups; rasterisations() counts the misses. Combined glyphs are made from the two cached
// images, without rasterising again, into pages of their own.
class GlyphCache {
public:
    // maxSide: the largest texture the renderer takes.
    GlyphCache(int maxSide, int pageSize, size_t maxPages);

    const GlyphEntry& Get(const FontFace& face, char32_t cp, GlyphKind kind);
    // Call between frames: empties the cache when it has outgrown its pages.
    void BeginFrame();

    TextureAtlas& atlas() { return atlas_; }
    TextureAtlas& twoToneAtlas() { return twoTone_; }
    uint64_t rasterisations() const { return rasterisations_; }
    size_t size() const { return glyphs_.size(); }

private:
    GlyphEntry Rasterise(const FontFace& face, char32_t cp, bool outline);
    GlyphEntry Combine(const FontFace& face, char32_t cp);

    TextureAtlas atlas_;
    TextureAtlas twoTone_;
    size_t maxPages_;
    std::unordered_map<uint64_t, GlyphEntry> glyphs_;
    uint64_t rasterisations_ = 0;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/TextureAtlas.h"

namespace engine {

// A glyph's inked pixels inside an atlas page (white, alpha is coverage), placed by its offset
// from the pen; w or h 0 for a glyph with no ink.
struct GlyphInk {
    const TextureAtlas::Page* page = nullptr;
    int x = 0, y = 0;    // pixels inside the page
    int dx = 0, dy = 0;  // from the pen position
    int w = 0, h = 0;
};

// A glyph's face and outline in one image, for pages marked twoTone: alpha is the total coverage
// (the face over the outline), red the face's share. Its offset covers both; empty when neither
// has ink.
struct TwoToneGlyph {
    int dx = 0, dy = 0, w = 0, h = 0;
    std::vector<uint32_t> argb;
};

TwoToneGlyph CombineTwoTone(const GlyphInk& face, const GlyphInk& outline);

}  // namespace engine

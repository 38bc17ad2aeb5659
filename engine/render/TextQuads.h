#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/text/TextStyle.h"

namespace engine {

class GeometryBatch;

// Lays out text and emits its glyphs as quads; the backend supplies it, since the glyphs come
// from the fonts it rasterises.
class TextQuads {
public:
    virtual ~TextQuads() = default;
    // Inside the box (left, top, width, height; logical pixels, y down), placed by the style's
    // alignment; with wrap, lines break to fit the width. `alpha` scales every colour's opacity.
    virtual void Draw(GeometryBatch& batch, std::string_view text, const TextStyle& style, Rect box,
                      bool wrap, float alpha) = 0;
};

}  // namespace engine

#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/TextQuads.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/GlyphCache.h"
#include "engine/text/RichText.h"
#include "engine/text/TextStyle.h"

namespace engine {

// Lays out (rich) text with the cached glyphs and emits it as quads: every outline first, then
// every face, so an outline never covers a neighbouring letter. Coordinates are logical pixels
// with y down; glyphs are rasterised at the real pixel size (logical size x pixelScale) so text
// stays sharp in any window.
class TextRenderer : public TextQuads {
public:
    // maxTextureSide: the largest texture the renderer takes.
    explicit TextRenderer(int maxTextureSide);

    void SetPixelScale(float realPerLogical) { pixelScale_ = realPerLogical > 0 ? realPerLogical : 1.f; }
    void BeginFrame() { glyphs_.BeginFrame(); }

    // Draws inside the box (left, top, width, height), placed by the style's alignment. With
    // wrap, lines break to fit the width. `alpha` scales every colour's opacity.
    void Draw(GeometryBatch& batch, std::string_view text, const TextStyle& style, Rect box, bool wrap,
              float alpha = 1.f) override;
    // Logical size of the laid-out text.
    Vec2 Measure(std::string_view text, const TextStyle& style, float wrapWidth);

    FontLibrary& fonts() { return fonts_; }
    GlyphCache& glyphs() { return glyphs_; }

private:
    struct Placed {
        const FontFace* face;
        char32_t cp;
        float x;  // real pixels from the line start
        Color color;
        int line;
    };
    struct Line {
        float width = 0;
        int ascent = 0;
        int height = 0;
    };
    // Fills placed_ and lines_; wrapWidth in real pixels (0: no wrapping).
    void Layout(std::string_view text, const TextStyle& style, float wrapWidth);

    float pixelScale_ = 1;
    FontLibrary fonts_;
    GlyphCache glyphs_;
    std::vector<TextRun> runs_;
    std::vector<Placed> placed_;
    std::vector<Line> lines_;
};

}  // namespace engine

/*
 * Turns a string into positioned glyph quads in two stages. Layout splits the text into styled
 * runs, walks their codepoints with a pen in real pixels, and leaves the result in placed_ and
 * lines_. Measure sums those lines, while Draw aligns them in a box and emits the quads. Both run
 * Layout first and overwrite the same vectors, so a layout does not outlive the next call. Callers
 * work in logical pixels; pixelScale_ converts on the way in and out.
 */
#include "engine/sdl/TextRenderer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/text/Utf8.h"

namespace engine {

namespace {
// Channels are clamped first because a value outside 0..1 would not fit the byte; 0.5 gives 127.5,
// which rounds to 128.
Rgba8 ToRgba8(Color c) {
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}
}  // namespace

TextRenderer::TextRenderer(int maxTextureSide) : glyphs_(maxTextureSide, 1024, 4) {}

void TextRenderer::Layout(std::string_view text, const TextStyle& style, float wrapWidth) {
    placed_.clear();
    lines_.clear();
    RichTextBase base{style.color, style.bold, style.italic, style.fontSize};
    if (style.richText)
        ParseRichText(text, base, runs_);
    else
        PlainTextRun(text, base, runs_);
    // A positive width never rounds away: 0.3 at scale 1 rounds to 0 and is raised to 1 pixel.
    int outlinePx = style.outlineWidth > 0
                        ? std::max(1, static_cast<int>(std::lround(style.outlineWidth * pixelScale_)))
                        : 0;

    // One line exists from the start, so lines_.back() is valid throughout and empty text still
    // has a line for the last loop to size.
    lines_.push_back({});
    float pen = 0;
    // Where the current line may break: index into placed_ of the first glyph of the next line.
    size_t breakAt = 0;
    // Pen position that belongs to breakAt: the width the old line keeps, and how far the moved
    // glyphs shift left.
    float breakPen = 0;
    bool haveBreak = false;
    char32_t prev = 0;
    const FontFace* prevFace = nullptr;
    auto newLine = [&]() {
        lines_.back().width = pen;
        lines_.push_back({});
        pen = 0;
        haveBreak = false;
        prev = 0;
    };
    for (const TextRun& run : runs_) {
        int px = std::max(1, static_cast<int>(std::lround(run.size * pixelScale_)));
        const FontFace* face = fonts_.Face(style.fontKey, px, run.bold, run.italic, outlinePx);
        if (!face) return;
        std::string_view s = run.textIn(text);
        for (size_t i = 0; i < s.size();) {
            char32_t c = NextCodepoint(s, i);
            if (c == '\r') continue;
            if (c == '\n') {
                newLine();
                continue;
            }
            const GlyphEntry& g = glyphs_.Get(*face, c, GlyphKind::Face);
            float adv = static_cast<float>(g.advance);
            // Kerning applies only between neighbours of the same face; newLine clears prev, so
            // the first glyph after a line feed is not kerned.
            if (face->kerning && prev && prevFace == face)
                pen += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(face->face, prev, c));
            bool wide = IsWideBreakable(c);
            // A space may hang past the edge instead of starting a line. Requiring pen > 0 keeps a
            // glyph wider than wrapWidth from leaving an empty line before it.
            if (wrapWidth > 0 && pen + adv > wrapWidth && pen > 0 && c != ' ') {
                if (wide || !haveBreak) {
                    newLine();
                } else {
                    // Move the glyphs after the last break to a new line.
                    float shift = breakPen;
                    // With wrapWidth 100 and unkerned 12-pixel glyphs, "aaaa bbbb" overflows at
                    // the fourth b (96 + 12). The break is at 60, so this line keeps width 60,
                    // three b's move to 0, 12 and 24, and the pen drops to 36 for the fourth.
                    lines_.back().width = shift;
                    lines_.push_back({});
                    for (size_t k = breakAt; k < placed_.size(); ++k) {
                        placed_[k].x -= shift;
                        placed_[k].line = static_cast<int>(lines_.size()) - 1;
                    }
                    pen -= shift;
                    haveBreak = false;
                }
            }
            // Taken only after wrapping, because a new line changes which one is last and
            // push_back may move the vector's storage.
            Line& line = lines_.back();
            line.ascent = std::max(line.ascent, face->ascent + outlinePx);
            line.height = std::max(line.height, face->lineSkip + 2 * outlinePx);
            placed_.push_back({face, c, pen, run.color, static_cast<int>(lines_.size()) - 1});
            pen += adv;
            if (c == ' ') {
                breakAt = placed_.size();
                breakPen = pen;
                haveBreak = true;
            } else if (wide) {
                // A line may break after any ideograph.
                breakAt = placed_.size();
                breakPen = pen;
                haveBreak = true;
            }
            prev = c;
            prevFace = face;
        }
    }
    lines_.back().width = pen;
    // Empty lines take the height of the base size.
    for (Line& l : lines_) {
        if (l.height == 0) {
            int px = std::max(1, static_cast<int>(std::lround(style.fontSize * pixelScale_)));
            if (const FontFace* f = fonts_.Face(style.fontKey, px, style.bold, style.italic, outlinePx)) {
                l.height = f->lineSkip + 2 * outlinePx;
                l.ascent = f->ascent + outlinePx;
            }
        }
    }
}

Vec2 TextRenderer::Measure(std::string_view text, const TextStyle& style, float wrapWidth) {
    Layout(text, style, wrapWidth * pixelScale_);
    float w = 0, h = 0;
    for (const Line& l : lines_) {
        w = std::max(w, l.width);
        h += static_cast<float>(l.height);
    }
    return {w / pixelScale_, h / pixelScale_};
}

void TextRenderer::Draw(GeometryBatch& batch, std::string_view text, const TextStyle& style, Rect box,
                        bool wrap, float alpha) {
    if (text.empty()) return;
    // Layout reads a width of 0 as no wrapping, so a zero-width box does not wrap either.
    Layout(text, style, wrap ? box.width * pixelScale_ : 0.f);
    if (placed_.empty()) return;
    float total = 0;
    for (const Line& l : lines_) total += static_cast<float>(l.height);
    const float inv = 1.f / pixelScale_;
    int hp = HorizontalPart(style.alignment), vp = VerticalPart(style.alignment);
    float top = box.y;
    float boxH = box.height * pixelScale_;
    // boxH and total are real pixels but top is logical, hence inv: a 100-high box at scale 2 with
    // 120 real pixels of text moves down (200 - 120) * 0.5 * 0.5 = 20. Text taller than the box
    // gets a negative offset and sticks out equally at both ends.
    if (vp == 1) top += (boxH - total) * 0.5f * inv;
    if (vp == 2) top += (boxH - total) * inv;
    // Whole real pixels keep glyph edges crisp.
    float topPx = std::round(top * pixelScale_);

    // Line tops and starts, in real pixels.
    float lineTop[64];
    float lineLeft[64];
    size_t lineCount = std::min<size_t>(lines_.size(), 64);
    float y = topPx;
    for (size_t i = 0; i < lineCount; ++i) {
        lineTop[i] = y;
        float free = box.width * pixelScale_ - lines_[i].width;
        float left = box.x * pixelScale_;
        if (hp == 1) left += free * 0.5f;
        if (hp == 2) left += free;
        lineLeft[i] = std::round(left);
        y += static_cast<float>(lines_[i].height);
    }
    Rgba8 outline = ToRgba8(
        {style.outlineColor.r, style.outlineColor.g, style.outlineColor.b, style.outlineColor.a * alpha});
    // The software path draws an outlined glyph once from its two-tone image; SDL's geometry
    // has one colour per quad, so there the outlines go first and the faces over them.
    const bool combined = style.outlineWidth > 0 && batch.drawsTwoTone();
    for (int pass = 0; pass < 2; ++pass) {
        bool outlinePass = pass == 0;
        if (outlinePass && (style.outlineWidth <= 0 || combined)) continue;
        for (const Placed& p : placed_) {
            // placed_ is in line order, so the first glyph past lineCount ends the pass.
            if (static_cast<size_t>(p.line) >= lineCount) break;
            if (outlinePass && !p.face->outline) continue;
            bool twoTone = combined && p.face->outline;
            GlyphKind kind = twoTone       ? GlyphKind::Combined
                             : outlinePass ? GlyphKind::Outline
                                           : GlyphKind::Face;
            const GlyphEntry& g = glyphs_.Get(*p.face, p.cp, kind);
            if (g.w == 0) continue;
            // For a line ascent of 42 and a face with ascent 20 and outline 2, the shift below is
            // 20.
            const Line& line = lines_[static_cast<size_t>(p.line)];
            // Faces of a smaller size sit on the line's baseline.
            float baselineShift = static_cast<float>(line.ascent - p.face->ascent - p.face->outlinePx);
            float x0 = (lineLeft[p.line] + p.x + g.dx) * inv;
            float y0 = (lineTop[p.line] + baselineShift + p.face->outlinePx + g.dy) * inv;
            float x1 = x0 + g.w * inv, y1 = y0 + g.h * inv;
            Rgba8 c = outlinePass ? outline : ToRgba8({p.color.r, p.color.g, p.color.b, p.color.a * alpha});
            DrawVertex v[4] = {{{x0, y0}, c, {g.u0, g.v0}},
                               {{x1, y0}, twoTone ? outline : c, {g.u1, g.v0}},
                               {{x1, y1}, c, {g.u1, g.v1}},
                               {{x0, y1}, c, {g.u0, g.v1}}};
            batch.Quad(twoTone ? glyphs_.twoToneAtlas() : glyphs_.atlas(), g.page, BlendKind::Alpha, v);
        }
    }
}

}  // namespace engine

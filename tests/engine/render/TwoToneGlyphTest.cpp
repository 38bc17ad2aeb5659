// Outlined glyphs drawn in one pass: the face and outline images combined into a two-tone image,
// and that image drawn in the face and outline colours by the software rasterizer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TwoToneGlyph.h"

using namespace engine;

namespace {

// Coverage images as the glyph cache keeps them: white, alpha is ink.
struct Glyphs {
    Glyphs() { atlas.SetCoverageOnly(true); }
    GlyphInk Add(int w, int h, int dx, int dy, uint32_t alpha) {
        std::vector<uint32_t> px(static_cast<size_t>(w) * h, (alpha << 24) | 0xFFFFFFu);
        auto r = atlas.Add(px.data(), w, h, w);
        EXPECT_TRUE(r);
        return {&atlas.page(r->page), r->x, r->y, dx, dy, w, h};
    }
    TextureAtlas atlas{64};
};

uint32_t At(const TwoToneGlyph& g, int x, int y) {
    return g.argb[static_cast<size_t>(y) * g.w + x];
}

TEST(RenderTwoToneGlyph, TheImageCoversBothAndSplitsCoverageIntoFaceAndOutline) {
    Glyphs glyphs;
    GlyphInk face = glyphs.Add(4, 4, 1, 1, 255);     // solid face
    GlyphInk outline = glyphs.Add(6, 6, 0, 0, 128);  // half-covered outline one pixel around it
    TwoToneGlyph g = CombineTwoTone(face, outline);
    EXPECT_EQ(g.dx, 0);
    EXPECT_EQ(g.dy, 0);
    EXPECT_EQ(g.w, 6);
    EXPECT_EQ(g.h, 6);
    EXPECT_EQ(At(g, 2, 2), 0xFFFF0000u);           // all face
    EXPECT_EQ(At(g, 0, 3), 128u << 24);            // outline alone: coverage, no face share
    GlyphInk light = glyphs.Add(4, 4, 1, 1, 100);  // a translucent face over the outline
    uint32_t both = At(CombineTwoTone(light, outline), 2, 2);
    EXPECT_EQ(both >> 24, 100u + (128u * 155u + 127u) / 255u);
    EXPECT_EQ((both >> 16) & 0xFF, 100u);
}

TEST(RenderTwoToneGlyph, AGlyphWithoutInkGivesNothingAndOneSideAloneKeepsItsPlace) {
    Glyphs glyphs;
    EXPECT_EQ(CombineTwoTone({}, {}).w, 0);
    GlyphInk face = glyphs.Add(3, 2, 5, 4, 255);
    TwoToneGlyph g = CombineTwoTone(face, {});
    EXPECT_EQ(g.dx, 5);
    EXPECT_EQ(g.dy, 4);
    EXPECT_EQ(g.w, 3);
    EXPECT_EQ(g.h, 2);
    EXPECT_EQ(At(g, 1, 1), 0xFFFF0000u);
}

TEST(RenderTwoToneGlyph, TheRasterizerPaintsTheFaceColourOverTheOutlineColour) {
    Glyphs glyphs;
    TwoToneGlyph g = CombineTwoTone(glyphs.Add(4, 4, 2, 2, 255), glyphs.Add(8, 8, 0, 0, 255));
    TextureAtlas twoTone(64);
    twoTone.SetTwoTone(true);
    auto r = twoTone.Add(g.argb.data(), g.w, g.h, g.w);
    ASSERT_TRUE(r);
    ASSERT_TRUE(twoTone.page(r->page).twoTone);
    SoftwareRasterizer raster;
    raster.Begin(8, 8, 1, 0, 0, 0x000000u);
    Rgba8 face{255, 255, 0, 255}, outline{0, 0, 255, 255};  // face on the first vertex, outline on the second
    DrawVertex v[4] = {{{0, 0}, face, {r->u0, r->v0}},
                       {{8, 0}, outline, {r->u1, r->v0}},
                       {{8, 8}, face, {r->u1, r->v1}},
                       {{0, 8}, face, {r->u0, r->v1}}};
    raster.DrawQuads(twoTone.page(r->page), BlendKind::Alpha, v, 1);
    raster.Finish();
    auto at = [&](int x, int y) { return raster.pixels()[static_cast<size_t>(y) * raster.pitch() + x]; };
    EXPECT_EQ(at(4, 4), 0xFFFFFF00u);
    EXPECT_EQ(at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(at(7, 3), 0xFF0000FFu);
}

}  // namespace

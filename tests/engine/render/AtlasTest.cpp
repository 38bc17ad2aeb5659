// The atlas pages in memory and the batching of quads that draw from them, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/GeometryBatch.h"
#include "engine/render/TextureAtlas.h"

using namespace engine;

namespace {

// Page pixels are stored row by row with the page width as pitch, so (x, y) must be page
// coordinates, not coordinates within an image. The cast widens y before the multiplication.
uint32_t At(const TextureAtlas::Page& p, int x, int y) {
    return p.pixels[static_cast<size_t>(y) * p.width + x];
}

// A w x h image whose pixel (x, y) is 0xFF000000 | (y << 8) | x.
std::vector<uint32_t> Gradient(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = 0xFF000000u | (y << 8) | x;
    return px;
}

TEST(RenderTextureAtlas, AnImageIsCopiedWithItsBorderRepeatedAndItsCoordinatesNormalised) {
    TextureAtlas atlas(64);
    std::vector<uint32_t> img = Gradient(5, 3);
    // The last argument is the row pitch of the source in pixels, equal to the width here because
    // the rows are packed.
    auto r = atlas.Add(img.data(), 5, 3, 5);
    ASSERT_TRUE(r);
    const TextureAtlas::Page& p = atlas.page(r->page);
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(r->w, 5);
    EXPECT_EQ(r->h, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(At(p, r->x + x, r->y + y), img[y * 5 + x]) << x << "," << y;
    // One pixel around the image repeats its edge, corners included.
    EXPECT_EQ(At(p, r->x - 1, r->y + 1), img[5]);
    // Index 14 is 2 * 5 + 4, the last pixel of the last row; 12 further down is 2 * 5 + 2, the
    // third pixel of that row.
    EXPECT_EQ(At(p, r->x + 5, r->y + 2), img[14]);
    EXPECT_EQ(At(p, r->x + 2, r->y - 1), img[2]);
    EXPECT_EQ(At(p, r->x + 2, r->y + 3), img[12]);
    EXPECT_EQ(At(p, r->x - 1, r->y - 1), img[0]);
    // The coordinates span the image itself and leave the border out: v1 is the bottom edge, y + 3
    // for a height of 3, divided by the page size of 64.
    EXPECT_FLOAT_EQ(r->u0, r->x / 64.f);
    EXPECT_FLOAT_EQ(r->v1, (r->y + 3) / 64.f);
    // Every page keeps a white block for flat-colour quads.
    auto wx = static_cast<int>(p.whiteU * 64), wy = static_cast<int>(p.whiteV * 64);
    EXPECT_EQ(At(p, wx, wy), 0xFFFFFFFFu);
}

TEST(RenderTextureAtlas, ARowPitchWiderThanTheImageIsHonoured) {
    TextureAtlas atlas(32);
    std::vector<uint32_t> wide = Gradient(8, 2);  // the left 3 columns of each row are the image
    auto r = atlas.Add(wide.data(), 3, 2, 8);
    ASSERT_TRUE(r);
    const TextureAtlas::Page& p = atlas.page(r->page);
    // Row 1 starts at index 8, the pitch. If the width of 3 were used as the step, row 1 would be
    // read from index 3 and these pixels would differ.
    EXPECT_EQ(At(p, r->x + 2, r->y + 1), wide[8 + 2]);
    EXPECT_EQ(At(p, r->x + 3, r->y + 1), wide[8 + 2]);  // the repeated border, not column 3
}

TEST(RenderTextureAtlas, ImagesLargerThanAPageGetTheirOwnAndTooLargeOnesNone) {
    // Pages are normally 32 square and may grow to 100. The 60 x 40 image needs 62 with its
    // border, which passes the first number but not the second, so it gets a page of its own.
    TextureAtlas atlas(32, 100);
    std::vector<uint32_t> big = Gradient(60, 40);
    auto small = atlas.Add(big.data(), 4, 4, 60);
    auto large = atlas.Add(big.data(), 60, 40, 60);
    ASSERT_TRUE(small && large);
    EXPECT_EQ(atlas.pageCount(), 2u);
    EXPECT_NE(large->page, small->page);
    const TextureAtlas::Page& own = atlas.page(large->page);
    EXPECT_EQ(own.width, 62);  // the image and its border
    EXPECT_EQ(At(own, large->x + 59, large->y + 39), big[39 * 60 + 59]);
    EXPECT_EQ(At(own, static_cast<int>(own.whiteU * 62), static_cast<int>(own.whiteV * own.height)),
              0xFFFFFFFFu);
    // 120 pixels exceed the limit of 100 in one direction, which is enough for a refusal even
    // though the image is only 2 high.
    std::vector<uint32_t> huge(120 * 2, 0xFFFFFFFFu);
    EXPECT_FALSE(atlas.Add(huge.data(), 120, 2, 120));
    EXPECT_FALSE(atlas.Add(big.data(), 0, 4, 60));
    // A page size above the limit is cut down to it, so 4096 becomes 1024.
    EXPECT_EQ(TextureAtlas(4096, 1024).pageSize(), 1024);
}

TEST(RenderTextureAtlas, DirtyAreasGrowUntilTakenAndClearingIsCounted) {
    TextureAtlas atlas(64);
    std::vector<uint32_t> img = Gradient(4, 4);
    auto a = atlas.Add(img.data(), 4, 4, 4);
    ASSERT_TRUE(a);
    // TakeDirty returns the area changed since the last call and empties it, so a second call in a
    // row reports width 0.
    PixelRect fresh = atlas.TakeDirty(a->page);
    EXPECT_EQ(fresh.w, 64);  // a new page is sent whole
    EXPECT_EQ(fresh.h, 64);
    EXPECT_EQ(atlas.TakeDirty(a->page).w, 0);

    auto b = atlas.Add(img.data(), 4, 4, 4);
    auto c = atlas.Add(img.data(), 4, 4, 4);
    ASSERT_TRUE(b && c);
    PixelRect d = atlas.TakeDirty(b->page);
    // The dirty area is the union of both images with their borders. It starts one pixel before
    // the smaller position and ends, exclusively, at the larger one plus 5: 4 pixels of image and
    // 1 of border.
    int x0 = std::min(b->x, c->x) - 1, y0 = std::min(b->y, c->y) - 1;
    int x1 = std::max(b->x, c->x) + 5, y1 = std::max(b->y, c->y) + 5;
    EXPECT_EQ(d.x, x0);
    EXPECT_EQ(d.y, y0);
    EXPECT_EQ(d.x + d.w, x1);
    EXPECT_EQ(d.y + d.h, y1);
    EXPECT_EQ(atlas.TakeDirty(7).w, 0);  // no such page

    EXPECT_EQ(atlas.clears(), 0u);
    atlas.Clear();
    EXPECT_EQ(atlas.pageCount(), 0u);
    EXPECT_EQ(atlas.clears(), 1u);
}

TEST(RenderTextureAtlas, PagesCarryTheKindOfImageTheyHold) {
    TextureAtlas glyphs(32);
    // The kind is set before the first Add because the page is created there and takes the flag
    // with it.
    glyphs.SetCoverageOnly(true);
    std::vector<uint32_t> img = Gradient(2, 2);
    auto r = glyphs.Add(img.data(), 2, 2, 2);
    ASSERT_TRUE(r);
    EXPECT_TRUE(glyphs.page(r->page).coverageOnly);
    EXPECT_FALSE(glyphs.page(r->page).twoTone);
}

// ---- batching ---------------------------------------------------------------------------------

struct Call {
    // Tells which of the remaining fields mean something: a "clip" entry fills in just clipped,
    // and a "quads" entry leaves clipped false.
    std::string what;  // "quads" or "clip"
    const TextureAtlas* atlas = nullptr;
    uint16_t page = 0;
    BlendKind blend = BlendKind::Alpha;
    size_t quads = 0;
    float firstX = 0;
    bool clipped = false;
};

// Writes down the order of draws and clip changes so a test can compare it as a list. Of the
// vertices it keeps the first x, copied at once, so no pointer into the batch's storage outlives
// the call.
class RecordingSink : public QuadSink {
public:
    void DrawQuads(TextureAtlas& atlas, uint16_t page, BlendKind blend, const DrawVertex* v,
                   size_t quadCount) override {
        calls.push_back({"quads", &atlas, page, blend, quadCount, v[0].position.x, false});
    }
    void SetClip(const PixelRect* clip) override {
        calls.push_back({"clip", nullptr, 0, {}, 0, 0, clip != nullptr});
    }
    std::vector<Call> calls;
};

// Submits a unit square whose x doubles as a label: firstX in the recorded call then shows which
// quad opened that draw. Colours and texture coordinates stay zero, as the sink ignores them.
void Quad(GeometryBatch& batch, TextureAtlas& atlas, uint16_t page, BlendKind blend, float x) {
    DrawVertex v[4] = {{{x, 0}, {}, {}}, {{x + 1, 0}, {}, {}}, {{x + 1, 1}, {}, {}}, {{x, 1}, {}, {}}};
    batch.Quad(atlas, page, blend, v);
}

TEST(RenderGeometryBatch, QuadsOfOnePageAndBlendGoOutAsOneDraw) {
    TextureAtlas atlas(16);
    RecordingSink sink;
    GeometryBatch batch(&sink);
    for (int i = 0; i < 100; ++i) Quad(batch, atlas, 0, BlendKind::Alpha, static_cast<float>(i));
    EXPECT_TRUE(sink.calls.empty());  // nothing leaves before the batch ends
    batch.Flush();
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].quads, 100u);
    EXPECT_EQ(sink.calls[0].firstX, 0.f);
    EXPECT_EQ(batch.drawCalls(), 1);
    batch.Flush();  // nothing pending: no empty draw
    EXPECT_EQ(batch.drawCalls(), 1);
}

TEST(RenderGeometryBatch, AChangeOfPageBlendAtlasOrClipEndsTheBatch) {
    TextureAtlas a(16), b(16);
    RecordingSink sink;
    GeometryBatch batch(&sink);
    Quad(batch, a, 0, BlendKind::Alpha, 0);
    Quad(batch, a, 0, BlendKind::Alpha, 1);
    Quad(batch, a, 1, BlendKind::Alpha, 2);     // page
    Quad(batch, a, 1, BlendKind::Additive, 3);  // blend
    Quad(batch, b, 1, BlendKind::Additive, 4);  // atlas
    PixelRect clip{0, 0, 10, 10};
    batch.SetClip(&clip);
    Quad(batch, b, 1, BlendKind::Additive, 5);
    batch.SetClip(nullptr);

    std::vector<std::string> shape;
    for (const Call& c : sink.calls)
        shape.push_back(c.what == "clip" ? (c.clipped ? "clip" : "unclip") : std::to_string(c.quads));
    // Quads 0 and 1 share a draw, sent when quad 2 names another page. Quads 2 and 3 are each cut
    // off by the next change, and quad 4 goes out before the clip is set. Lifting the clip sends
    // quad 5 first, so no closing Flush is needed. Clip changes are not counted as draw calls,
    // which leaves five.
    EXPECT_EQ(shape, (std::vector<std::string>{"2", "1", "1", "1", "clip", "1", "unclip"}));
    EXPECT_EQ(sink.calls[2].blend, BlendKind::Additive);
    EXPECT_EQ(sink.calls[3].atlas, &b);
    EXPECT_EQ(sink.calls[5].firstX, 5.f);
    EXPECT_EQ(batch.drawCalls(), 5);
    batch.ResetStats();
    EXPECT_EQ(batch.drawCalls(), 0);
}

TEST(RenderGeometryBatch, ChangingTheSinkSendsWhatIsPendingToTheOldOne) {
    TextureAtlas atlas(16);
    RecordingSink first, second;
    GeometryBatch batch(&first);
    Quad(batch, atlas, 0, BlendKind::Alpha, 0);
    // Quad 0 was collected for the first sink, so it has to leave before the switch; otherwise
    // both quads would reach the second sink as one draw with firstX 0.
    batch.SetSink(&second);
    Quad(batch, atlas, 0, BlendKind::Alpha, 1);
    batch.Flush();
    ASSERT_EQ(first.calls.size(), 1u);
    ASSERT_EQ(second.calls.size(), 1u);
    EXPECT_EQ(second.calls[0].firstX, 1.f);
    // RecordingSink does not override drawsTwoTone, so the interface's default answer applies,
    // unlike the software rasterizer, which reports true.
    EXPECT_FALSE(batch.drawsTwoTone());
}

}  // namespace

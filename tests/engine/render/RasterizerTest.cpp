// The software rasterizer drawing atlas quads into memory, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/TextureAtlas.h"

using namespace engine;

namespace {

// Background of the test frames. Its three colour channels differ, so a swapped channel shows, and
// a pixel still equal to it counts as untouched.
constexpr uint32_t kClear = 0xFF102030u;

// Pixels are ARGB, stored row by row without padding, so w is also the pitch to pass to the atlas.
struct Image {
    int w, h;
    std::vector<uint32_t> px;
};

Image Solid(int w, int h, uint32_t argb) {
    return {w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb)};
}

// Left half one colour, right half another.
Image Halves(int w, int h, uint32_t left, uint32_t right) {
    Image img = Solid(w, h, left);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) img.px[static_cast<size_t>(y) * w + x] = right;
    // For an odd width the right colour gets the extra column, because the split is at w / 2
    // rounded down.
    return img;
}

// Shared set-up for drawing atlas images straight into the rasterizer. A test adds its images,
// calls Begin, draws quads, calls Finish and then reads pixels through At. The helpers look the
// page up again for each quad, so they hold no reference to a page while more images are added.
class RenderRasterizerTest : public ::testing::Test {
protected:
    // Uses EXPECT because gtest's fatal ASSERT macros need a function that returns void. A refused
    // image is reported and the caller goes on with an empty region.
    AtlasRegion Add(const Image& img) {
        auto r = atlas.Add(img.px.data(), img.w, img.h, img.w);
        EXPECT_TRUE(r);
        return r ? *r : AtlasRegion{};
    }
    // An axis-aligned quad over the logical rectangle, showing the whole region.
    void Rect(const AtlasRegion& r, float x0, float y0, float x1, float y1, Rgba8 c = {255, 255, 255, 255},
              BlendKind blend = BlendKind::Alpha) {
        // Corners run top left, top right, bottom right, bottom left, with y pointing down. The
        // other helpers keep the same order, so texture corners always pair with the same
        // positions.
        DrawVertex v[4] = {{{x0, y0}, c, {r.u0, r.v0}},
                           {{x1, y0}, c, {r.u1, r.v0}},
                           {{x1, y1}, c, {r.u1, r.v1}},
                           {{x0, y1}, c, {r.u0, r.v1}}};
        raster.DrawQuads(atlas.page(r.page), blend, v, 1);
    }
    // A square of side 2 * half turned by `degrees` about its centre.
    void Turned(const AtlasRegion& r, float cx, float cy, float half, float degrees) {
        // Since y points down, a positive angle turns the square clockwise on screen: at 90
        // degrees the left corner offset (-1, 0) becomes (0, -1), which is up.
        float a = degrees * 3.14159265f / 180.f, c = std::cos(a), s = std::sin(a);
        auto at = [&](float lx, float ly) { return Vec2{cx + lx * c - ly * s, cy + lx * s + ly * c}; };
        Rgba8 w{255, 255, 255, 255};
        DrawVertex v[4] = {{at(-half, -half), w, {r.u0, r.v0}},
                           {at(half, -half), w, {r.u1, r.v0}},
                           {at(half, half), w, {r.u1, r.v1}},
                           {at(-half, half), w, {r.u0, r.v1}}};
        raster.DrawQuads(atlas.page(r.page), BlendKind::Alpha, v, 1);
    }
    // Steps by the rasterizer's pitch, not the frame width. Call it after Finish, once the
    // recorded quads have been drawn.
    uint32_t At(int x, int y) const { return raster.pixels()[static_cast<size_t>(y) * raster.pitch() + x]; }

    TextureAtlas atlas{256};
    SoftwareRasterizer raster;
};

// The quad spans x 10 to 20, and pixel 10 has its centre at 10.5 while pixel 19 has its at 19.5,
// so columns 10 to 19 are filled. Pixel 20 has its centre at 20.5, outside. The same holds for
// rows 5 to 14, which lets adjoining quads meet without a gap or a pixel drawn twice.
TEST_F(RenderRasterizerTest, AQuadCoversThePixelsWhoseCentresLieInside) {
    AtlasRegion red = Add(Solid(8, 8, 0xFFFF0000u));
    raster.Begin(40, 30, 1, 0, 0, kClear);
    Rect(red, 10, 5, 20, 15);
    raster.Finish();
    EXPECT_EQ(At(10, 5), 0xFFFF0000u);
    EXPECT_EQ(At(19, 14), 0xFFFF0000u);
    EXPECT_EQ(At(9, 5), kClear);
    EXPECT_EQ(At(20, 14), kClear);
    EXPECT_EQ(At(10, 15), kClear);
    EXPECT_EQ(At(0, 0), kClear);
}

TEST_F(RenderRasterizerTest, TheLogicalSpaceIsScaledAndOffsetOntoTheFrame) {
    AtlasRegion red = Add(Solid(8, 8, 0xFFFF0000u));
    raster.Begin(80, 60, 2, 4, 0, kClear);  // logical (x, y) lands at (2x + 4, 2y)
    Rect(red, 10, 5, 20, 15);
    raster.Finish();
    // The corner (10, 5) lands at (2 * 10 + 4, 2 * 5) = (24, 10). The far corner (20, 15) lands at
    // (44, 30), which is exclusive, so (43, 29) is the last pixel filled.
    EXPECT_EQ(At(24, 10), 0xFFFF0000u);
    EXPECT_EQ(At(43, 29), 0xFFFF0000u);
    EXPECT_EQ(At(23, 10), kClear);
    EXPECT_EQ(At(44, 29), kClear);
}

// One row of the blend table: a solid texel, tinted and blended over the background, and the pixel
// it should give.
struct BlendCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // characters gtest accepts there: letters, digits and underscores.
    const char* name;
    uint32_t texel;
    Rgba8 tint;
    BlendKind blend;
    uint32_t expected;  // over kClear
};

// gtest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RenderRasterizerBlend : public RenderRasterizerTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(RenderRasterizerBlend, TintAndBlendReachThePixel) {
    const BlendCase& c = GetParam();
    AtlasRegion img = Add(Solid(8, 8, c.texel));
    raster.Begin(16, 16, 1, 0, 0, kClear);
    Rect(img, 0, 0, 16, 16, c.tint, c.blend);
    raster.Finish();
    uint32_t got = At(5, 5);
    // Compares red, green and blue separately, with 2 steps of tolerance for rounding in the
    // blend. Comparing the packed values would turn a one-step error in red into a huge
    // difference.
    for (int shift : {16, 8, 0}) {
        int g = static_cast<int>((got >> shift) & 0xFF), e = static_cast<int>((c.expected >> shift) & 0xFF);
        EXPECT_NEAR(g, e, 2) << std::hex << got << " vs " << c.expected;
    }
    EXPECT_EQ(got >> 24, 0xFFu);  // the frame stays opaque
    // Sixteen pixels wide runs four at a time; every pixel of a row is the same.
    EXPECT_EQ(At(0, 5), got);
    EXPECT_EQ(At(15, 5), got);
}

// Half alpha is 0x80 / 255, about 0.502. Over the background, red gives 16 + (255 - 16) * 0.502,
// about 136 or 0x88; green and blue give 0x90 and 0x98 the same way. The result is equal whether
// the alpha comes from the texel or from the tint, since the two are multiplied. Additive sums the
// channels, 0x40 + 0x10 = 0x50 for red, and stops at 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderRasterizerBlend,
    ::testing::Values(
        BlendCase{"Opaque", 0xFF00FF00u, {255, 255, 255, 255}, BlendKind::Alpha, 0xFF00FF00u},
        BlendCase{"Tinted", 0xFFFFFFFFu, {255, 128, 0, 255}, BlendKind::Alpha, 0xFFFF8000u},
        BlendCase{"HalfAlphaTexel", 0x80FFFFFFu, {255, 255, 255, 255}, BlendKind::Alpha, 0xFF889098u},
        BlendCase{"HalfAlphaTint", 0xFFFFFFFFu, {255, 255, 255, 128}, BlendKind::Alpha, 0xFF889098u},
        BlendCase{"Clear", 0x00FFFFFFu, {255, 255, 255, 255}, BlendKind::Alpha, kClear},
        BlendCase{"Additive", 0xFF404040u, {255, 255, 255, 255}, BlendKind::Additive, 0xFF506070u},
        BlendCase{"AdditiveSaturates", 0xFFFFFFFFu, {255, 255, 255, 255}, BlendKind::Additive, 0xFFFFFFFFu}),
    [](const ::testing::TestParamInfo<BlendCase>& row) { return std::string(row.param.name); });

// Both squares cover 10 to 20 in each direction, so (15, 15) shows which was drawn last; the other
// two points lie in one square each.
TEST_F(RenderRasterizerTest, LaterQuadsDrawOverEarlierOnes) {
    AtlasRegion red = Add(Solid(4, 4, 0xFFFF0000u)), blue = Add(Solid(4, 4, 0xFF0000FFu));
    raster.Begin(30, 30, 1, 0, 0, kClear);
    Rect(red, 0, 0, 20, 20);
    Rect(blue, 10, 10, 30, 30);
    raster.Finish();
    EXPECT_EQ(At(5, 5), 0xFFFF0000u);
    EXPECT_EQ(At(15, 15), 0xFF0000FFu);
    EXPECT_EQ(At(25, 25), 0xFF0000FFu);
}

TEST_F(RenderRasterizerTest, TextureCoordinatesFollowTheQuadFlippedAndTurned) {
    AtlasRegion halves = Add(Halves(8, 8, 0xFFFF0000u, 0xFF0000FFu));
    raster.Begin(100, 40, 1, 0, 0, kClear);
    Rect(halves, 0, 0, 20, 20);
    AtlasRegion flipped = halves;
    // Exchanging the two u values mirrors the image while the quad's corners keep their places.
    std::swap(flipped.u0, flipped.u1);
    Rect(flipped, 30, 0, 50, 20);
    // The turned square is centred on (80, 20) and reaches 10 to each side, so it covers rows 10
    // to 29. The probe at row 14 lies in the top half, row 26 in the bottom half, and row 35 below
    // the quad.
    Turned(halves, 80, 20, 10, 90);  // y is down: the left (red) half turns to the top
    raster.Finish();
    EXPECT_EQ(At(4, 10), 0xFFFF0000u);
    EXPECT_EQ(At(16, 10), 0xFF0000FFu);
    EXPECT_EQ(At(34, 10), 0xFF0000FFu);
    EXPECT_EQ(At(46, 10), 0xFFFF0000u);
    EXPECT_EQ(At(80, 14), 0xFFFF0000u);
    EXPECT_EQ(At(80, 26), 0xFF0000FFu);
    EXPECT_EQ(At(80, 35), kClear);
}

// Corners three and four coincide, so the quad's second triangle has no area. What remains lies
// above the diagonal from (0, 0) to (20, 20): (15, 5) and (19, 1) are inside, while (5, 15) and
// (1, 19) must stay background.
TEST_F(RenderRasterizerTest, AQuadWithItsLastCornerDoubledFillsOnlyItsTriangle) {
    AtlasRegion red = Add(Solid(4, 4, 0xFFFF0000u));
    raster.Begin(20, 20, 1, 0, 0, kClear);
    Rgba8 w{255, 255, 255, 255};
    DrawVertex v[4] = {{{0, 0}, w, {red.u0, red.v0}},
                       {{20, 0}, w, {red.u1, red.v0}},
                       {{20, 20}, w, {red.u1, red.v1}},
                       {{20, 20}, w, {red.u1, red.v1}}};
    raster.DrawQuads(atlas.page(red.page), BlendKind::Alpha, v, 1);
    raster.Finish();
    EXPECT_EQ(At(15, 5), 0xFFFF0000u);
    EXPECT_EQ(At(19, 1), 0xFFFF0000u);
    EXPECT_EQ(At(5, 15), kClear);
    EXPECT_EQ(At(1, 19), kClear);
}

TEST_F(RenderRasterizerTest, AClipLimitsLaterQuadsUntilLifted) {
    AtlasRegion red = Add(Solid(4, 4, 0xFFFF0000u));
    raster.Begin(40, 20, 1, 0, 0, kClear);
    // The rectangle starts at 5 and is 10 wide, so columns 5 to 14 may be drawn. The clip applies
    // to quads drawn after it, which is why the second one, drawn after the clip is lifted, fills
    // columns 0 to 39.
    PixelRect clip{5, 0, 10, 20};
    raster.SetClip(&clip);
    Rect(red, 0, 0, 40, 10);
    raster.SetClip(nullptr);
    Rect(red, 0, 10, 40, 20);
    raster.Finish();
    EXPECT_EQ(At(4, 5), kClear);
    EXPECT_EQ(At(5, 5), 0xFFFF0000u);
    EXPECT_EQ(At(14, 5), 0xFFFF0000u);
    EXPECT_EQ(At(15, 5), kClear);
    EXPECT_EQ(At(0, 15), 0xFFFF0000u);
    EXPECT_EQ(At(39, 15), 0xFFFF0000u);
}

TEST_F(RenderRasterizerTest, AsABatchSinkItSkipsPagesTheAtlasDoesNotHave) {
    AtlasRegion red = Add(Solid(4, 4, 0xFFFF0000u));
    raster.Begin(10, 10, 1, 0, 0, kClear);
    Rgba8 w{255, 255, 255, 255};
    DrawVertex v[4] = {{{0, 0}, w, {red.u0, red.v0}},
                       {{10, 0}, w, {red.u1, red.v0}},
                       {{10, 10}, w, {red.u1, red.v1}},
                       {{0, 10}, w, {red.u0, red.v1}}};
    // Through the interface the rasterizer takes an atlas and a page number. The fixture's helpers
    // use the other overload, which takes the page itself and so cannot name one that does not
    // exist.
    QuadSink& sink = raster;
    // Only one small image was added, so page 5 does not exist. The draw must be dropped and leave
    // the frame usable.
    sink.DrawQuads(atlas, 5, BlendKind::Alpha, v, 1);
    raster.Finish();
    EXPECT_EQ(At(5, 5), kClear);
    EXPECT_TRUE(sink.drawsTwoTone());
    raster.Begin(10, 10, 1, 0, 0, kClear);
    // The same vertices with a valid page do draw, which shows that the page number, not the
    // geometry, emptied the first frame.
    sink.DrawQuads(atlas, red.page, BlendKind::Alpha, v, 1);
    raster.Finish();
    EXPECT_EQ(At(5, 5), 0xFFFF0000u);
}

// Overlapping half-transparent quads make the result depend on drawing order. Splitting the work
// among threads must therefore keep the recorded order at each pixel, and the frames are compared
// for exact equality.
TEST_F(RenderRasterizerTest, ManyThreadsDrawTheSameFrameAsOne) {
    AtlasRegion a = Add(Halves(12, 12, 0xC0FF8000u, 0xFF2080FFu)), b = Add(Solid(6, 10, 0x80FFFFFFu));
    auto draw = [&](int threads) {
        raster.SetThreads(threads);
        raster.Begin(160, 90, 1, 0, 0, kClear);
        // Seeding anew inside the lambda gives each call the same quads; a generator shared
        // between calls would make the two scenes differ.
        Random rng(5);
        for (int i = 0; i < 300; ++i) {
            // Positions from -10 up to the frame's size let quads stick out on each side, so
            // cutting at the edges is exercised too.
            float x = rng.Range(-10.f, 160.f), y = rng.Range(-10.f, 90.f), s = rng.Range(2.f, 20.f);
            if (i % 3 == 0)
                Turned(i % 2 ? a : b, x, y, s, rng.Range(0.f, 360.f));
            else
                Rect(i % 2 ? a : b, x, y, x + s, y + s * 0.7f,
                     {255, static_cast<uint8_t>(rng.Range(0, 255)), 200,
                      static_cast<uint8_t>(rng.Range(60, 255))},
                     i % 5 == 0 ? BlendKind::Additive : BlendKind::Alpha);
        }
        raster.Finish();
        // Copies the frame out because the next call draws into the same rasterizer. Reading it as
        // one block relies on the pitch being equal to the width of 160.
        return std::vector<uint32_t>(raster.pixels(), raster.pixels() + 160 * 90);
    };
    std::vector<uint32_t> one = draw(1), four = draw(4);
    EXPECT_EQ(raster.threads(), 4);
    EXPECT_EQ(one, four);
}

// Overlapped, a frame is recorded while the one before it is drawn; each comes out as drawn alone.
TEST_F(RenderRasterizerTest, AnOverlappedFrameEqualsTheFrameDrawnAlone) {
    AtlasRegion a = Add(Halves(12, 12, 0xC0FF8000u, 0xFF2080FFu)), b = Add(Solid(6, 10, 0x80FFFFFFu));
    auto record = [&](int frame) {
        // Each frame has its own background as well as its own seed, so even pixels no quad
        // touches tell the frames apart. Frame 3 gives 4 * 0x102030 = 0x4080C0; no channel
        // overflows into its neighbour and alpha stays 0xFF.
        raster.Begin(160, 90, 1, 0, 0, kClear + static_cast<uint32_t>(frame) * 0x102030u);
        Random rng(static_cast<uint64_t>(11 + frame));
        for (int i = 0; i < 200; ++i) {
            float x = rng.Range(-10.f, 160.f), y = rng.Range(-10.f, 90.f), s = rng.Range(2.f, 20.f);
            if (i % 3 == 0)
                Turned(i % 2 ? a : b, x, y, s, rng.Range(0.f, 360.f));
            else
                Rect(i % 2 ? a : b, x, y, x + s, y + s * 0.7f, {255, 180, 200, 200});
        }
    };
    auto pixels = [&] { return std::vector<uint32_t>(raster.pixels(), raster.pixels() + 160 * 90); };
    constexpr int kFrames = 4;
    std::vector<std::vector<uint32_t>> alone;
    // The reference frames are drawn one after another on a single thread, before overlap is
    // turned on.
    raster.SetThreads(1);
    for (int f = 0; f < kFrames; ++f) {
        record(f);
        raster.Finish();
        alone.push_back(pixels());
    }
    // If neighbouring frames were alike, returning the wrong one would go unnoticed below.
    ASSERT_NE(alone[0], alone[1]);

    raster.SetThreads(3);
    // From here Finish may return before the frame is drawn, so pixels must not be read until Wait
    // has returned.
    raster.SetOverlap(true);
    for (int f = 0; f < kFrames; ++f) {
        record(f);
        // By now frame f has been recorded but not finished. Wait completes frame f - 1, and its
        // pixels must show no trace of the Begin and the quads already recorded for f. At f = 0
        // there is no earlier frame to collect.
        if (f > 0) {
            raster.Wait();
            EXPECT_FALSE(raster.drawing());
            EXPECT_EQ(pixels(), alone[static_cast<size_t>(f - 1)]) << "frame " << f - 1;
        }
        // Hands over frame f. It must come after the comparison above, since the pixels of frame f
        // - 1 are read there; drawing() is expected to be true straight afterwards.
        raster.Finish();
        EXPECT_TRUE(raster.drawing());
    }
    // The loop collects each frame during the next round, so the last one has to be waited for
    // here.
    raster.Wait();
    EXPECT_EQ(pixels(), alone.back());
}

}  // namespace

namespace {

// A texture with every texel different and alpha of every kind (clear, partial, opaque), so a
// wrong texel or a wrong blend shows in the colour.
Image Varied(int w, int h) {
    Image img = Solid(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Texels on every fifth diagonal are clear. Of the rest, those where 7x + 3y divides
            // by 3, that is where x does, are opaque, and the others get an alpha from 40 to 239.
            // For example (3, 1) is opaque, while (1, 1) gets 40 + 42 % 200 = 82.
            uint32_t a = (x + y) % 5 == 0           ? 0u
                         : (x * 7 + y * 3) % 3 == 0 ? 255u
                                                    : static_cast<uint32_t>(40 + (x * 29 + y * 13) % 200);
            // Red rises across the width and green down the height, 17 per texel for an image 16
            // wide. The maximum keeps the divisor at 1 for an image a single pixel wide or high.
            uint32_t r = static_cast<uint32_t>(x * 255 / std::max(1, w - 1)),
                     g = static_cast<uint32_t>(y * 255 / std::max(1, h - 1));
            img.px[static_cast<size_t>(y) * w + x] =
                (a << 24) | (r << 16) | (g << 8) | static_cast<uint32_t>((x ^ y) * 16 & 0xFF);
        }
    return img;
}

// One way of turning, sizing, mirroring and tinting a quad; the test draws it with both routines
// and compares the frames.
struct TurnedCase {
    float degrees;
    float half;  // half the side, in logical units
    bool flipX, flipY;
    Rgba8 tint;
    BlendKind blend;
};

class RenderTurnedQuadTest : public ::testing::TestWithParam<TurnedCase> {};

// Turned quads have their own walk; it lands on the same pixels with the same texels and the
// same blend as the general per-row span routine.
TEST_P(RenderTurnedQuadTest, TheTurnedWalkDrawsWhatThePlainWalkDraws) {
    const TurnedCase& c = GetParam();
    TextureAtlas atlas{256};
    Image tex = Varied(16, 16);
    auto region = atlas.Add(tex.px.data(), tex.w, tex.h, tex.w);
    ASSERT_TRUE(region);
    SoftwareRasterizer raster;
    // One thread leaves the choice of routine as the only difference between the two frames.
    raster.SetThreads(1);
    auto draw = [&](bool reference) {
        // True picks the general per-row routine, which serves as the reference; false picks the
        // separate walk for turned quads.
        raster.SetReferenceTurnedPath(reference);
        // The fractional scale and offsets put pixel centres at uneven places within the texels.
        // The frame shows logical x from -3.25 / 1.5, about -2.2, to (96 - 3.25) / 1.5, about
        // 61.8, so centres drawn from -5 to 66 reach past both sides.
        raster.Begin(96, 80, 1.5f, 3.25f, -2.5f, kClear);
        Random rng(11);
        float a = c.degrees * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
        // A flip exchanges the ends of the texture range, so the steps through the texture run
        // backwards while the outline stays the same.
        float u0 = c.flipX ? region->u1 : region->u0, u1 = c.flipX ? region->u0 : region->u1;
        float v0 = c.flipY ? region->v1 : region->v0, v1 = c.flipY ? region->v0 : region->v1;
        // Several copies at sub-pixel offsets, overlapping and reaching past the frame's edges.
        for (int i = 0; i < 24; ++i) {
            float cx = rng.Range(-5.f, 66.f), cy = rng.Range(-5.f, 58.f);
            auto at = [&](float lx, float ly) {
                return Vec2{cx + lx * cs - ly * sn, cy + lx * sn + ly * cs};
            };
            float h = c.half;
            DrawVertex v[4] = {{at(-h, -h), c.tint, {u0, v0}},
                               {at(h, -h), c.tint, {u1, v0}},
                               {at(h, h), c.tint, {u1, v1}},
                               {at(-h, h), c.tint, {u0, v1}}};
            raster.DrawQuads(atlas.page(region->page), c.blend, v, 1);
        }
        raster.Finish();
        return std::vector<uint32_t>(raster.pixels(), raster.pixels() + 96 * 80);
    };
    std::vector<uint32_t> plain = draw(true), turned = draw(false);
    // Two untouched frames would be equal as well, so at least one pixel must differ from the
    // background. The bound is low because the smallest quads are under 2 pixels wide: 2 * 0.6 *
    // 1.5 = 1.8.
    size_t changed = 0;
    for (uint32_t p : turned) changed += p != kClear;
    EXPECT_GT(changed, 0u);
    EXPECT_EQ(turned, plain);
}

// White leaves the texels as they are, pink lowers two colour channels but keeps full alpha, and
// the faint tint lowers alpha too, so blending also happens where the texel is opaque.
constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kPink{255, 204, 204, 255};
constexpr Rgba8 kFaint{90, 255, 160, 120};

// None of the angles is a multiple of 90, so each quad is really turned. Those within a degree or
// so of one, such as 1, 90.5 and 359.5, give almost level edges, where a small error in a row's
// start moves it by many pixels.
INSTANTIATE_TEST_SUITE_P(AnglesSizesFlips, RenderTurnedQuadTest,
                         ::testing::Values(TurnedCase{1, 5, false, false, kWhite, BlendKind::Alpha},
                                           TurnedCase{30, 5, false, false, kWhite, BlendKind::Alpha},
                                           TurnedCase{45, 2, false, false, kPink, BlendKind::Alpha},
                                           TurnedCase{60, 9, true, false, kWhite, BlendKind::Alpha},
                                           TurnedCase{90.5f, 5, false, true, kPink, BlendKind::Alpha},
                                           TurnedCase{135, 1, true, true, kWhite, BlendKind::Alpha},
                                           TurnedCase{179, 12, false, false, kFaint, BlendKind::Alpha},
                                           TurnedCase{200, 5, true, false, kFaint, BlendKind::Additive},
                                           TurnedCase{271, 3.3f, false, false, kWhite, BlendKind::Additive},
                                           TurnedCase{333, 0.6f, false, true, kPink, BlendKind::Alpha},
                                           TurnedCase{359.5f, 20, true, true, kWhite, BlendKind::Alpha}));

// Bands drawn by any number of threads give one thread's frame, also after the number changes
// between frames.
TEST(RenderRasterizerThreadsTest, AnyNumberOfThreadsDrawsTheOneThreadFrame) {
    TextureAtlas atlas{256};
    Image tex = Varied(16, 16), big = Varied(40, 30);
    auto small = atlas.Add(tex.px.data(), tex.w, tex.h, tex.w);
    auto large = atlas.Add(big.px.data(), big.w, big.h, big.w);
    ASSERT_TRUE(small && large);
    SoftwareRasterizer raster;
    auto draw = [&](int threads) {
        raster.SetThreads(threads);
        // 123 rows do not divide evenly by 2, 5 or 8 threads, so an even split of the frame cannot
        // be taken for granted.
        raster.Begin(200, 123, 1.25f, 0, 0, kClear);
        Random rng(3);
        for (int i = 0; i < 400; ++i) {
            const AtlasRegion& r = i % 4 == 0 ? *large : *small;
            float cx = rng.Range(-10.f, 170.f), cy = rng.Range(-10.f, 110.f), h = rng.Range(1.f, 14.f);
            // Every third quad stays upright and the rest are turned, so both kinds meet in the
            // same frame. Upright quads draw no angle from the generator, which is harmless
            // because each run takes the same branches.
            float a = i % 3 == 0 ? 0.f : rng.Range(0.f, 6.2832f), cs = std::cos(a), sn = std::sin(a);
            auto at = [&](float lx, float ly) {
                return Vec2{cx + lx * cs - ly * sn, cy + lx * sn + ly * cs};
            };
            Rgba8 tint{255, static_cast<uint8_t>(rng.Range(0, 255)), 255,
                       static_cast<uint8_t>(rng.Range(80, 255))};
            DrawVertex v[4] = {{at(-h, -h), tint, {r.u0, r.v0}},
                               {at(h, -h), tint, {r.u1, r.v0}},
                               {at(h, h), tint, {r.u1, r.v1}},
                               {at(-h, h), tint, {r.u0, r.v1}}};
            // Every seventh quad is additive. Mixed with alpha blending this makes the result
            // depend on order, so a quad drawn out of turn shows up.
            raster.DrawQuads(atlas.page(r.page), i % 7 == 0 ? BlendKind::Additive : BlendKind::Alpha, v, 1);
        }
        raster.Finish();
        return std::vector<uint32_t>(raster.pixels(), raster.pixels() + 200 * 123);
    };
    const std::vector<uint32_t> one = draw(1);
    // The counts rise and fall on one rasterizer: 8 to 2 has to retire threads, 2 to 5 has to add
    // some, and the final 1 returns to the reference setting.
    for (int threads : {2, 3, 8, 2, 5, 1}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(draw(threads), one);
        // The number asked for is reported back as given, so a run that quietly used fewer threads
        // would fail here.
        EXPECT_EQ(raster.threads(), threads);
    }
}

}  // namespace

namespace {

// Outlined glyph texels: alpha is coverage, red the face's share of it. Runs of full face and
// full outline come out in exactly those colours, and a mixed texel between them.
TEST(RenderRasterizerTwoToneTest, FaceOutlineAndEdgeTexelsTakeTheirColours) {
    // The page is filled in by hand instead of by an atlas, so each texel is known exactly and no
    // run table is set up. Its size must match the pixel count: 24 * 2 = 48.
    TextureAtlas::Page page;
    page.width = 24;
    page.height = 2;
    page.twoTone = true;
    page.pixels.assign(48, 0);
    for (int x = 0; x < 24; ++x) {
        // Four stretches: texels 0 to 7 are all face, 8 to 15 all outline, 16 to 19 half covered,
        // and 20 to 23 empty. Both rows are the same, so the result does not depend on which row a
        // pixel reads.
        uint32_t texel = x < 8 ? 0xFFFF0000u : x < 16 ? 0xFF000000u : x < 20 ? 0x80400000u : 0u;
        page.pixels[static_cast<size_t>(x)] = page.pixels[static_cast<size_t>(24 + x)] = texel;
    }
    SoftwareRasterizer raster;
    raster.SetThreads(1);
    raster.Begin(30, 4, 1, 0, 0, kClear);
    // Both colours are opaque, so coverage alone decides how much background shows. Their channels
    // differ widely, which makes a mix-up of the two easy to see.
    const Rgba8 face{250, 230, 10, 255}, outline{20, 10, 40, 255};
    // The face colour rides on the first vertex, the outline's on the second.
    DrawVertex v[4] = {
        {{3, 1}, face, {0, 0}}, {{27, 1}, outline, {1, 0}}, {{27, 3}, face, {1, 1}}, {{3, 3}, face, {0, 1}}};
    raster.DrawQuads(page, BlendKind::Alpha, v, 1);
    raster.Finish();
    // Reads row 2, the lower of the two rows the quad covers. The quad is 24 x 2 pixels for 24 x 2
    // texels and starts at x = 3, so pixel x shows texel x - 3.
    auto at = [&](int x) { return raster.pixels()[static_cast<size_t>(2) * raster.pitch() + x]; };
    // Pixels 3 to 10 show the face texels; 0xFAE60A is the face colour (250, 230, 10) packed.
    // Pixels 11 to 18 show the outline, and 23 to 26 the empty texels.
    for (int x = 3; x < 11; ++x) EXPECT_EQ(at(x), 0xFFFAE60Au) << x;
    for (int x = 11; x < 19; ++x) EXPECT_EQ(at(x), 0xFF140A28u) << x;
    for (int x = 23; x < 27; ++x) EXPECT_EQ(at(x), kClear) << x;
    // Half coverage, a quarter of it face: half background, a quarter face, a quarter outline.
    uint32_t mixed = at(20);
    auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    for (int shift : {16, 8, 0}) {
        // Alpha 0x80 covers half the pixel, and red 0x40 gives half of that cover to the face,
        // leaving a quarter for the outline. For the red channel this is (16 * 2 + 250 + 20) / 4 =
        // 75. The tolerance absorbs 0x80 being slightly more than half of 255.
        int expect =
            (channel(kClear, shift) * 2 + channel(0xFFFAE60Au, shift) + channel(0xFF140A28u, shift)) / 4;
        EXPECT_NEAR(channel(mixed, shift), expect, 2) << shift;
    }
}

}  // namespace

namespace {

// Rows of stretches of random length, each clear, fully covered or partly covered, so a page's
// runs have long fills, short ones and blends next to each other. Fully covered stretches are
// all face, all outline or a mix of both, by row.
Image GlyphStretches(int w, int h, uint32_t seed) {
    Random rng(seed);
    Image img = Solid(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            // A value of 0 makes the stretch clear, 1 makes it fully covered, and the others make
            // it partly covered. The inner loop advances x itself and stops at the row's end, so
            // the last stretch may be shorter than drawn.
            int len = rng.Range(1, 20), what = rng.Range(0, 3);
            for (int k = 0; k < len && x < w; ++k, ++x) {
                // Partial coverage is drawn anew for each texel, so neighbours in such a stretch
                // usually differ, unlike the constant alpha of the other two kinds.
                uint32_t a = what == 0 ? 0u : what == 1 ? 255u : static_cast<uint32_t>(rng.Range(1, 254));
                // The face share never exceeds the coverage, as it is a part of it: half of alpha,
                // or up to 255 where alpha is 255. In mixed rows it changes with x: at x = 10 it
                // is 370 % 256 = 114. Full coverage alone thus does not make a run one colour.
                uint32_t face = what == 1 ? (y % 3 == 0 ? 255u : y % 3 == 1 ? 0u : (x * 37u) % 256u) : a / 2;
                img.px[static_cast<size_t>(y) * w + x] = (a << 24) | (face << 16);
            }
        }
    return img;
}

// A pair of glyph colours, given to the rasterizer through the first two vertices of each quad.
struct RunCase {
    const char* name;
    Rgba8 face, outline;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderTexelRunsTest : public ::testing::TestWithParam<RunCase> {};

// Outlined glyphs skip and fill whole runs of like texels; the frame is the one the blend gives
// texel by texel (the same page without its run table).
TEST_P(RenderTexelRunsTest, RunsDrawWhatTheTexelByTexelBlendDraws) {
    const RunCase& c = GetParam();
    TextureAtlas atlas{256};
    // Must come before Add, since the page takes its kind when the first image creates it.
    atlas.SetTwoTone(true);
    Image tex = GlyphStretches(90, 20, 17);
    auto region = atlas.Add(tex.px.data(), tex.w, tex.h, tex.w);
    ASSERT_TRUE(region);
    const TextureAtlas::Page& withRuns = atlas.page(region->page);
    // Without a run table on this page both draws would take the same path, and the comparison
    // would prove nothing.
    ASSERT_FALSE(withRuns.runsRight.empty());
    // Copies size, pixels and kind but leaves the run table empty. The whole page is taken, not
    // just the glyph, so the region's coordinates hold for both pages.
    TextureAtlas::Page plain;
    plain.width = withRuns.width;
    plain.height = withRuns.height;
    plain.pixels = withRuns.pixels;
    plain.twoTone = true;
    SoftwareRasterizer raster;
    raster.SetThreads(1);
    auto draw = [&](const TextureAtlas::Page& page) {
        raster.Begin(160, 100, 1, 0, 0, kClear);
        Random rng(23);
        // Copies at sub-pixel offsets, overlapping and cut by the frame's edges.
        for (int i = 0; i < 12; ++i) {
            // The image is 90 wide and the frame 160, so a start between -40 and 130 cuts some
            // copies at the left edge and others at the right. A run must then be entered or left
            // in its middle.
            float x = rng.Range(-40.f, 130.f), y = rng.Range(-10.f, 90.f);
            float x1 = x + tex.w, y1 = y + tex.h;
            // The second vertex carries the outline colour and the first the face, as two-tone
            // pages expect; the colours on the last two vertices merely fill the struct.
            DrawVertex v[4] = {{{x, y}, c.face, {region->u0, region->v0}},
                               {{x1, y}, c.outline, {region->u1, region->v0}},
                               {{x1, y1}, c.face, {region->u1, region->v1}},
                               {{x, y1}, c.face, {region->u0, region->v1}}};
            raster.DrawQuads(page, BlendKind::Alpha, v, 1);
        }
        raster.Finish();
        return std::vector<uint32_t>(raster.pixels(), raster.pixels() + 160 * 100);
    };
    std::vector<uint32_t> expected = draw(plain), got = draw(withRuns);
    size_t changed = 0;
    for (uint32_t p : got) changed += p != kClear;
    // Enough pixels must be drawn for the comparison to cover fills as well as edges, not just a
    // few stray ones.
    EXPECT_GT(changed, 1000u);
    EXPECT_EQ(got, expected);
}

// Two of the pairs use channels of 0 and 255, the ends of the range, where rounding or overflow in
// a blend would show first.
INSTANTIATE_TEST_SUITE_P(FaceAndOutlineColours, RenderTexelRunsTest,
                         ::testing::Values(RunCase{"GoldOnDark", {250, 230, 10, 255}, {20, 10, 40, 255}},
                                           RunCase{"WhiteOnBlack", {255, 255, 255, 255}, {0, 0, 0, 255}},
                                           RunCase{"RedOnWhite", {230, 20, 30, 255}, {255, 255, 255, 255}}),
                         [](const ::testing::TestParamInfo<RunCase>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace

namespace {

// A frame scale, with or without a clip, under which the same scene is drawn at each lane width.
struct WideCase {
    const char* name;
    float scale;  // frame pixels per logical unit
    bool clip;
};

void PrintTo(const WideCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderLanesTest : public ::testing::TestWithParam<WideCase> {};

// Eight pixels at a time, four or one: the same frame. Sprites are magnified, shrunk, flipped, turned,
// tinted, faded, added, cut by a clip and by the frame's edges, with rows of every length;
// outlined glyphs (with their runs) lie between them.
TEST_P(RenderLanesTest, WideBlendsDrawWhatOnePixelAtATimeDraws) {
    const WideCase& c = GetParam();
    // Glyphs get an atlas of their own because the two-tone setting applies to the pages an atlas
    // creates, and the sprites need ordinary ones.
    TextureAtlas atlas{256}, glyphs{256};
    glyphs.SetTwoTone(true);
    Image small = Varied(16, 16), large = Varied(61, 47), text = GlyphStretches(45, 13, 5);
    auto a = atlas.Add(small.px.data(), small.w, small.h, small.w);
    auto b = atlas.Add(large.px.data(), large.w, large.h, large.w);
    auto g = glyphs.Add(text.px.data(), text.w, text.h, text.w);
    ASSERT_TRUE(a && b && g);
    SoftwareRasterizer raster;
    raster.SetThreads(1);
    auto draw = [&](int lanes) {
        raster.SetLanes(lanes);
        // 181 is odd on purpose for this check: a full row is 22 groups of eight with 5 pixels
        // left, or 45 groups of four with 1 left, so the leftover handling runs as well.
        raster.Begin(181, 97, c.scale, 1.75f, -3.5f, kClear);
        const PixelRect clip{20, 7, 90, 40};
        // Set after Begin in each run, so all lane widths draw under the same clip. It is not
        // lifted, and the rasterizer is local to the test, so other cases do not inherit it.
        if (c.clip) raster.SetClip(&clip);
        Random rng(29);
        for (int i = 0; i < 500; ++i) {
            const AtlasRegion& r = i % 5 == 0 ? *b : *a;
            float cx = rng.Range(-20.f, 150.f), cy = rng.Range(-20.f, 90.f), h = rng.Range(0.5f, 30.f);
            // Odd quads stay upright and even ones are turned, which brings both ways of walking a
            // quad into each frame.
            float angle = i % 2 ? 0.f : rng.Range(0.f, 6.2832f), cs = std::cos(angle), sn = std::sin(angle);
            bool flipX = i % 3 == 0, flipY = i % 7 == 0;
            float u0 = flipX ? r.u1 : r.u0, u1 = flipX ? r.u0 : r.u1;
            float v0 = flipY ? r.v1 : r.v0, v1 = flipY ? r.v0 : r.v1;
            auto at = [&](float lx, float ly) {
                return Vec2{cx + lx * cs - ly * sn, cy + lx * sn + ly * cs};
            };
            // Every fourth quad is plain white, the next has a random colour at full alpha, and
            // the other two are faded as well. The braces fix the order of the random draws from
            // left to right, so the scene does not depend on how arguments are evaluated.
            Rgba8 tint = i % 4 == 0 ? Rgba8{255, 255, 255, 255}
                                    : Rgba8{static_cast<uint8_t>(rng.Range(0, 255)), 204,
                                            static_cast<uint8_t>(rng.Range(0, 255)),
                                            static_cast<uint8_t>(i % 4 == 1 ? 255 : rng.Range(1, 255))};
            // A width drawn apart from the height gives oblong quads, and so stretches the texture
            // differently in each direction.
            float w = h * rng.Range(0.3f, 2.f);
            DrawVertex v[4] = {{at(-w, -h), tint, {u0, v0}},
                               {at(w, -h), tint, {u1, v0}},
                               {at(w, h), tint, {u1, v1}},
                               {at(-w, h), tint, {u0, v1}}};
            raster.DrawQuads(atlas.page(r.page), i % 9 == 0 ? BlendKind::Additive : BlendKind::Alpha, v, 1);
            if (i % 10 == 0) {
                // A glyph at the size it was rasterised: one texel per frame pixel.
                float x1 = cx + text.w / c.scale, y1 = cy + text.h / c.scale;
                Rgba8 face{250, 230, static_cast<uint8_t>(i % 256), 255}, outline{20, 10, 40, 255};
                DrawVertex t[4] = {{{cx, cy}, face, {g->u0, g->v0}},
                                   {{x1, cy}, outline, {g->u1, g->v0}},
                                   {{x1, y1}, face, {g->u1, g->v1}},
                                   {{cx, y1}, face, {g->u0, g->v1}}};
                // Drawn in the middle of the sprites, so blending has to switch between ordinary
                // and two-tone pages and back, and later sprites cover some of the glyphs.
                raster.DrawQuads(glyphs.page(g->page), BlendKind::Alpha, t, 1);
            }
        }
        raster.Finish();
        return std::vector<uint32_t>(raster.pixels(), raster.pixels() + 181 * 97);
    };
    // One pixel at a time is the reference, and lanes() must confirm it, as the wider runs are
    // judged against this frame.
    const std::vector<uint32_t> one = draw(1);
    EXPECT_EQ(raster.lanes(), 1);
    size_t changed = 0;
    for (uint32_t p : one) changed += p != kClear;
    EXPECT_GT(changed, 2000u);
    for (int lanes : {4, 8}) {
        // The request is made inside draw, so lanes() has to be read after it. If another width
        // was used than the one asked for, the frame is not compared.
        const std::vector<uint32_t> wide = draw(lanes);
        if (raster.lanes() != lanes) continue;  // not on this processor
        SCOPED_TRACE(lanes);
        EXPECT_EQ(wide, one);
    }
}

// The scales cover one frame pixel per logical unit, more and fewer, which changes how far each
// pixel steps through the texture and how long the rows are. The clipped case adds row ends that
// fall inside the quads.
INSTANTIATE_TEST_SUITE_P(ScalesAndClips, RenderLanesTest,
                         ::testing::Values(WideCase{"OneToOne", 1, false}, WideCase{"Enlarged", 1.7f, false},
                                           WideCase{"Shrunk", 0.45f, false}, WideCase{"Clipped", 1.3f, true}),
                         [](const ::testing::TestParamInfo<WideCase>& row) {
                             // The names must be unique and made of characters gtest accepts, or
                             // the suite cannot be registered.
                             return std::string(row.param.name);
                         });

}  // namespace

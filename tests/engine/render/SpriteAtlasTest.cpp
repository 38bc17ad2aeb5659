// Sprite images packed into the atlas through a loader of our own, without a window.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

using namespace engine;

namespace {

// The width is cast before the multiplication, so the pixel count is worked out in size_t and not
// in int.
DecodedImage Solid(int w, int h, uint32_t argb) {
    return {w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb)};
}

// The path serves as the sprite's name too, and it is the key the loader looks up in files. A
// default rect stands for the whole image.
Sprite SpriteOf(const std::string& path, Rect rect = {}) {
    Sprite s;
    s.name = path;
    s.texturePath = path;
    s.rect = rect;
    return s;
}

class RenderSpriteAtlasTest : public ::testing::Test {
protected:
    // The lambda holds the fixture by pointer and looks into files when it is called, so a test
    // may add images after the atlas has been built. The count goes up before the lookup, so
    // failed loads are counted as well.
    ImageLoader Loader() {
        return [this](const std::string& path, DecodedImage& out, std::string& error) {
            ++loads[path];
            auto it = files.find(path);
            if (it == files.end()) {
                error = "no such file";
                return false;
            }
            out = it->second;
            return true;
        };
    }

    // Order matters here: sprites is built from atlas and from a loader that uses both maps, so
    // all three come before it and are destroyed after it.
    std::map<std::string, DecodedImage> files;
    std::map<std::string, int> loads;
    TextureAtlas atlas{256};
    SpriteAtlas sprites{atlas, Loader()};
};

TEST_F(RenderSpriteAtlasTest, ASpriteRectMapsToItsPartOfThePackedImage) {
    files["sheet"] = Solid(40, 20, 0xFF00FF00u);
    Sprite whole = SpriteOf("sheet");
    Sprite cell = SpriteOf("sheet", {10, 5, 20, 10});
    const SpriteUv* w = sprites.Find(whole);
    const SpriteUv* c = sprites.Find(cell);
    ASSERT_TRUE(w && c);
    // The page of the whole image serves for the cell too, since the cell is a part of the same
    // packed image.
    const TextureAtlas::Page& page = atlas.page(w->page);
    EXPECT_FLOAT_EQ((w->u1 - w->u0) * page.width, 40.f);  // no rect: the whole image
    EXPECT_FLOAT_EQ((w->v1 - w->v0) * page.height, 20.f);
    // UVs are fractions of the page, so a difference times the page size gives texels: the cell
    // starts 10 right of the image's left edge and 5 below its top.
    EXPECT_FLOAT_EQ((c->u0 - w->u0) * page.width, 10.f);
    EXPECT_FLOAT_EQ((c->v0 - w->v0) * page.height, 5.f);
    EXPECT_FLOAT_EQ((c->u1 - c->u0) * page.width, 20.f);
    auto px = static_cast<int>(c->u0 * page.width), py = static_cast<int>(c->v0 * page.height);
    EXPECT_EQ(page.pixels[static_cast<size_t>(py) * page.width + px], 0xFF00FF00u);
    // The same pointer comes back, so a second Find does not make a second entry.
    EXPECT_EQ(sprites.Find(cell), c);
    EXPECT_EQ(loads["sheet"], 1);  // one file, read once for both sprites
    EXPECT_EQ(sprites.imageCount(), 1u);
}

TEST_F(RenderSpriteAtlasTest, AnUnreadableFileIsReportedOnceByNameAndItsSpritesSkipped) {
    // Two different rects of one path: the failure has to be remembered for the file, not for each
    // sprite.
    Sprite a = SpriteOf("missing.png"), b = SpriteOf("missing.png", {0, 0, 2, 2});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(sprites.Find(a), nullptr);
    EXPECT_EQ(sprites.Find(b), nullptr);
    EXPECT_EQ(sprites.Find(a), nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    // All of the captured text is compared, so a second report from the three lookups would fail
    // here.
    EXPECT_EQ(err, "sprite image \"missing.png\" could not be loaded: no such file\n");
    EXPECT_EQ(loads["missing.png"], 1);
}

TEST_F(RenderSpriteAtlasTest, AnImageLargerThanAnyTextureIsReportedWithItsSize) {
    TextureAtlas small(32, 64);
    SpriteAtlas limited(small, Loader());
    // 100 is wider than either number given to the small atlas, while the height of 4 would fit.
    files["wide"] = Solid(100, 4, 0xFFFFFFFFu);
    Sprite s = SpriteOf("wide");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(limited.Find(s), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "sprite image \"wide\" (100x4) does not fit in a texture of this renderer\n");
}

TEST_F(RenderSpriteAtlasTest, PreloadingPacksTheTallestImageFirst) {
    files["short"] = Solid(30, 8, 0xFFFF0000u);
    files["tall"] = Solid(30, 60, 0xFF0000FFu);
    // The repeated name must not cause a second read, which the counts of 1 below check.
    sprites.Preload({"short", "tall", "short"});
    EXPECT_EQ(loads["short"], 1);
    EXPECT_EQ(loads["tall"], 1);
    Sprite s = SpriteOf("short"), t = SpriteOf("tall");
    const SpriteUv* su = sprites.Find(s);
    const SpriteUv* tu = sprites.Find(t);
    ASSERT_TRUE(su && tu);
    EXPECT_LT(tu->u0, su->u0);    // placed first, so further left on the same shelf
    EXPECT_EQ(loads["tall"], 1);  // Find uses what was preloaded

    // A fresh atlas with the same loader reads both files again, so the load counts had to be
    // checked before this.
    TextureAtlas other(256);
    SpriteAtlas inOrder(other, Loader());
    const SpriteUv* s2 = inOrder.Find(s);
    const SpriteUv* t2 = inOrder.Find(t);
    ASSERT_TRUE(s2 && t2);
    EXPECT_LT(s2->u0, t2->u0);  // without preloading, first use decides
}

TEST_F(RenderSpriteAtlasTest, TheSoftDotIsOpaqueWhiteAtItsCentreAndClearAtItsRim) {
    const SpriteUv& dot = sprites.SoftDot();
    EXPECT_EQ(&sprites.SoftDot(), &dot);
    const TextureAtlas::Page& page = atlas.page(dot.page);
    // Takes fractions of the dot's own square, not of the page: 0 is its left or top edge and 1
    // its right or bottom one.
    auto texel = [&](float fu, float fv) {
        auto x = static_cast<int>((dot.u0 + (dot.u1 - dot.u0) * fu) * page.width);
        auto y = static_cast<int>((dot.v0 + (dot.v1 - dot.v0) * fv) * page.height);
        return page.pixels[static_cast<size_t>(y) * page.width + x];
    };
    // Alpha is the top byte. The bound is a little under 255 because the sampled texel need not
    // lie exactly on the centre.
    EXPECT_GE(texel(0.5f, 0.5f) >> 24, 250u);
    EXPECT_EQ(texel(0.5f, 0.5f) & 0xFFFFFFu, 0xFFFFFFu);
    // This is the corner of the square, which lies outside the circle.
    EXPECT_EQ(texel(0.01f, 0.01f) >> 24, 0u);
    uint32_t mid = texel(0.75f, 0.5f) >> 24;  // half way to the rim
    // A disc with a hard edge would give 0 or 255 here; the bounds demand a gradual fall.
    EXPECT_GT(mid, 60u);
    EXPECT_LT(mid, 200u);
}

}  // namespace

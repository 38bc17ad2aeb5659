/*
 * Checks what the renderer draws and in how few draw calls, once through the software rasterizer
 * and once through render geometry. Each test opens a window or skips, picks the path from its
 * parameter, writes its images as PNG files and makes sprites from them. One Step then draws the
 * frame, after which the statistics and, for the glow, the captured pixels can be read.
 */
#include "WindowTestSupport.h"

#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"

using namespace engine;
using namespace wintest;

namespace {

// The parameter is handed to SetSoftwareRasterizer: true for the rasterizer, false for render
// geometry.
class BatchingTest : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BatchingTest, TenThousandSpritesFromOneAtlasTakeAHandfulOfDrawCalls) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    std::vector<Sprite> sprites;
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (int i = 0; i < 6; ++i) {
        std::string name = std::to_string(i);
        name += ".png";
        // Six squares with sides from 12 to 32 pixels, so the atlas has to hold images of
        // different sizes.
        int side = 12 + i * 4;
        sprites.push_back(MakeSprite(WritePng(dir, name, side, side, colours[i]), side, side));
    }
    // A fixed seed gives the same scene on each run.
    Random rng(7);
    const char* layers[] = {"Background", "Enemy", "Projectiles", "Effects"};
    for (int i = 0; i < 10000; ++i) {
        auto& g = world.CreateObject("s");
        g.transform().SetPosition({rng.Range(-8.f, 8.f), rng.Range(-4.5f, 4.5f), 0});
        g.transform().SetEulerAngles({0, 0, rng.Range(0.f, 360.f)});
        auto& sr = g.AddComponent<SpriteRenderer>();
        // The renderers keep pointers into the vector, so it must be complete before this loop:
        // another push_back could move the sprites.
        sr.sprite = &sprites[static_cast<size_t>(i) % sprites.size()];
        // Layer and order change from one object to the next, and sprites of different images
        // share each layer. Few draw calls are possible only if the images share a texture.
        sr.sortingLayerName = layers[i % 4];
        sr.sortingOrder = i % 13;
        // Even objects are half transparent and odd ones opaque, so a change of alpha must not
        // split a batch either.
        sr.color = {1, 1, 1, 0.5f + (i % 2) * 0.5f};
    }
    world.Step(0.016f);
    const RenderStats& st = app->renderer().stats();
    EXPECT_EQ(st.sprites, 10000);
    EXPECT_GE(st.drawCalls, 1);
    EXPECT_LE(st.drawCalls, 8);
    KeepScreenshot(std::string("batch_") + (GetParam() ? "raster" : "geometry"));
}

TEST_P(BatchingTest, GoldGlowAddsAHaloAndFewDrawCalls) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    Sprite grey = MakeSprite(WritePng(dir, "grey.png", 100, 100, 0xFF606060), 100, 100);
    Material gold{"gold", MaterialKind::GoldGlow, {1, 1, 1, 1}};
    for (int i = 0; i < 2; ++i) {
        auto& g = world.CreateObject("e");
        g.transform().SetPosition({i == 0 ? -3.f : 3.f, 0, 0});
        auto& sr = g.AddComponent<SpriteRenderer>();
        sr.sprite = &grey;
        // Only the right-hand sprite gets the material; the left one is the reference for both
        // comparisons below.
        if (i == 1) sr.sharedMaterial = &gold;
    }
    world.Step(0.016f);
    Frame f = Capture();
    KeepScreenshot(std::string("gold_") + (GetParam() ? "raster" : "geometry"));
    SDL_Point plain = WorldToWindow(-3, 0), glow = WorldToWindow(3, 0);
    Rgb p = f.at(plain.x, plain.y), g = f.at(glow.x, glow.y);
    // 0x60 is 96, so without a material the grey comes through unchanged, give or take 3.
    EXPECT_TRUE(Near(p, {96, 96, 96}, 3)) << p;
    // Warmer and brighter than the plain one: red above blue.
    EXPECT_GT(g.r, p.r + 30) << g;
    EXPECT_GT(g.r, g.b + 40) << g;
    // The halo reaches past the sprite's edge (0.5 units from its centre).
    SDL_Point rim = WorldToWindow(3.62f, 0), rimPlain = WorldToWindow(-2.38f, 0);
    // Both points lie 0.12 units past a right edge, 3.5 and -2.5, so they differ only by the halo.
    Rgb h = f.at(rim.x, rim.y), hp = f.at(rimPlain.x, rimPlain.y);
    EXPECT_GT(h.r, hp.r + 10) << h << " vs " << hp;
    EXPECT_LE(app->renderer().stats().drawCalls, 3);
}

INSTANTIATE_TEST_SUITE_P(Paths, BatchingTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Rasterizer" : "RenderGeometry";
                         });

}  // namespace

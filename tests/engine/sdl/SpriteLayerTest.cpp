/*
 * Renders small scenes in a window and compares pixels read back with colours worked out by hand.
 * A test picks the drawing path, places its objects, steps the world, captures a frame and
 * converts world positions to window positions for sampling. The parameterised suites run once
 * with the engine's software rasterizer and once with SDL_RenderGeometry, expecting the same
 * colours from both. A separate test draws one crowded scene both ways and compares the two frames
 * directly.
 */
#include "WindowTestSupport.h"

#include "engine/core/Random.h"
#include "engine/render/Light2D.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using namespace wintest;

namespace {

// Both drawing paths: the engine's software rasterizer and SDL_RenderGeometry.
class SpriteLayerTest : public WindowTest, public ::testing::WithParamInterface<bool> {
protected:
    // Adds an object carrying one sprite and returns its renderer, so a test can set tint, flip or
    // transform before stepping. The renderer keeps a pointer to the sprite, which must therefore
    // stay alive as long as it is drawn.
    SpriteRenderer& AddSprite(const Sprite& s, Vec3 pos, const char* layer, int order = 0) {
        auto& g = world.CreateObject(s.name);
        g.transform().SetPosition(pos);
        auto& sr = g.AddComponent<SpriteRenderer>();
        sr.sprite = &s;
        sr.sortingLayerName = layer;
        sr.sortingOrder = order;
        return sr;
    }
};

TEST_P(SpriteLayerTest, LayersDrawBackToFrontWhateverTheOrderAndCreation) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    // 100 pixels make one world unit here, so an unscaled sprite reaches 0.5 to either side of its
    // position. The overlaps sampled below follow from that.
    Sprite red = MakeSprite(WritePng(dir, "red.png", 100, 100, 0xFFFF0000), 100, 100);
    Sprite green = MakeSprite(WritePng(dir, "green.png", 100, 100, 0xFF00FF00), 100, 100);
    Sprite blue = MakeSprite(WritePng(dir, "blue.png", 100, 100, 0xFF0000FF), 100, 100);
    // Created front to back, so creation order alone would draw them the wrong way round.
    AddSprite(green, {0.4f, 0, 0}, "Enemy", -50);
    AddSprite(blue, {-0.4f, 0, 0}, "Default", 100);  // a high order does not lift it out of its layer
    AddSprite(red, {0, 0.5f, 0}, "Background", 0);
    world.Step(0.016f);
    Frame f = Capture();
    KeepScreenshot(std::string("layers_") + (GetParam() ? "raster" : "geometry"));

    auto px = [&](float x, float y) {
        SDL_Point p = WorldToWindow(x, y);
        return f.at(p.x, p.y);
    };
    // Each sample sits where just the named sprites lie. At (0.25, 0.25) blue has ended at x 0.1,
    // leaving red and green. At (0, -0.25) red has not begun, as it starts at y 0, and green wins
    // with order -50 over blue's 100 because its layer is in front.
    EXPECT_TRUE(Near(px(0.25f, 0.25f), {0, 255, 0})) << "red/green overlap shows " << px(0.25f, 0.25f);
    EXPECT_TRUE(Near(px(-0.25f, 0.25f), {0, 0, 255})) << "red/blue overlap shows " << px(-0.25f, 0.25f);
    EXPECT_TRUE(Near(px(0.f, -0.25f), {0, 255, 0})) << "blue/green overlap shows " << px(0.f, -0.25f);
    EXPECT_TRUE(Near(px(0.f, 0.9f), {255, 0, 0})) << "red alone shows " << px(0.f, 0.9f);
    EXPECT_TRUE(Near(px(3.f, 3.f), {51, 102, 153})) << "background shows " << px(3.f, 3.f);
}

TEST_P(SpriteLayerTest, SameLayerSortsByOrderThenCreation) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    Sprite red = MakeSprite(WritePng(dir, "red.png", 100, 100, 0xFFFF0000), 100, 100);
    Sprite green = MakeSprite(WritePng(dir, "green.png", 100, 100, 0xFF00FF00), 100, 100);
    Sprite blue = MakeSprite(WritePng(dir, "blue.png", 100, 100, 0xFF0000FF), 100, 100);
    AddSprite(red, {-2, 0, 0}, "Props", 1);
    AddSprite(green, {-2.3f, 0, 0}, "Props", 0);  // lower order: under red
    AddSprite(blue, {2, 0, 0}, "Props", 0);
    AddSprite(green, {2.3f, 0, 0}, "Props", 0);  // same order, created later: over blue
    world.Step(0.016f);
    Frame f = Capture();
    // Both points lie inside an overlap. On the left red spans x -2.5..-1.5 and green -2.8..-1.8,
    // so -2.1 is in both; 2.1 is the mirrored case.
    SDL_Point a = WorldToWindow(-2.1f, 0), b = WorldToWindow(2.1f, 0);
    EXPECT_TRUE(Near(f.at(a.x, a.y), {255, 0, 0})) << f.at(a.x, a.y);
    EXPECT_TRUE(Near(f.at(b.x, b.y), {0, 255, 0})) << f.at(b.x, b.y);
}

TEST_P(SpriteLayerTest, TintFlipScaleAndRotationReachThePixels) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    Sprite white = MakeSprite(WritePng(dir, "white.png", 100, 100, 0xFFFFFFFF), 100, 100);
    // The two colours fill the left and the right half, which makes a flip or a turn visible in
    // the pixels.
    Sprite halves = MakeSprite(WritePng(dir, "halves.png", 100, 100, 0xFFFF0000, 0xFF0000FF), 100, 100);
    AddSprite(white, {-3, 0, 0}, "Default").color = {1, 0.5f, 0, 1};
    SpriteRenderer& flipped = AddSprite(halves, {0, 0, 0}, "Default");
    flipped.flipX = true;
    SpriteRenderer& wide = AddSprite(white, {3, 0, 0}, "Default");
    wide.transform().SetLocalScale({2, 0.5f, 1});
    SpriteRenderer& turned = AddSprite(halves, {0, 3, 0}, "Default");
    turned.transform().SetEulerAngles({0, 0, 90});  // red half (left) now at the bottom
    world.Step(0.016f);
    Frame f = Capture();
    KeepScreenshot(std::string("tint_") + (GetParam() ? "raster" : "geometry"));

    auto px = [&](float x, float y) {
        SDL_Point p = WorldToWindow(x, y);
        return f.at(p.x, p.y);
    };
    // White times the tint (1, 0.5, 0) gives (255, 127.5, 0), so 128 is expected for green.
    EXPECT_TRUE(Near(px(-3, 0), {255, 128, 0})) << "tinted " << px(-3, 0);
    EXPECT_TRUE(Near(px(-0.25f, 0), {0, 0, 255})) << "flipped left " << px(-0.25f, 0);
    EXPECT_TRUE(Near(px(0.25f, 0), {255, 0, 0})) << "flipped right " << px(0.25f, 0);
    // Scaled 2 x 0.5: covers x 2..4 but only y -0.25..0.25.
    EXPECT_TRUE(Near(px(3.9f, 0), {255, 255, 255})) << px(3.9f, 0);
    // 0.4 would be inside an unscaled sprite, which reaches y 0.5, so seeing the background here
    // proves the squeeze. In the same way 3.9 above lies beyond the unscaled edge at 3.5.
    EXPECT_TRUE(Near(px(3, 0.4f), {51, 102, 153})) << px(3, 0.4f);
    EXPECT_TRUE(Near(px(0, 2.75f), {255, 0, 0})) << "rotated bottom " << px(0, 2.75f);
    EXPECT_TRUE(Near(px(0, 3.25f), {0, 0, 255})) << "rotated top " << px(0, 3.25f);
}

TEST_P(SpriteLayerTest, GlobalLightDarkensAndBrightens) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    Sprite grey = MakeSprite(WritePng(dir, "grey.png", 100, 100, 0xFF808080), 100, 100);
    AddSprite(grey, {0, 0, 0}, "Default");
    auto& lightObj = world.CreateObject("Global Light");
    auto& light = lightObj.AddComponent<Light2D>();
    light.kind = LightKind::Global;
    SDL_Point p = WorldToWindow(0, 0);

    // The grey is 0x80, or 128, and the light multiplies it: 0.5 gives 64 and 1.5 gives 192. The
    // last case shows that intensities above 1 really brighten. The world is stepped before each
    // capture so the new intensity is in the frame.
    light.intensity = 1;
    world.Step(0.016f);
    int normal = Capture().at(p.x, p.y).r;
    light.intensity = 0.5f;
    world.Step(0.016f);
    int dark = Capture().at(p.x, p.y).r;
    light.intensity = 1.5f;
    world.Step(0.016f);
    int bright = Capture().at(p.x, p.y).r;
    EXPECT_NEAR(normal, 128, 3);
    EXPECT_NEAR(dark, 64, 4);
    EXPECT_NEAR(bright, 192, 6);
}

TEST_P(SpriteLayerTest, SkyTintsTheClearColourAndTheBackdropLayerOnly) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    Sprite white = MakeSprite(WritePng(dir, "white.png", 100, 100, 0xFFFFFFFF), 100, 100);
    AddSprite(white, {-2, 0, 0}, "Background");
    AddSprite(white, {2, 0, 0}, "Default");
    Material asset{"Sky", MaterialKind::Plain, {1, 1, 1, 1}};
    auto& settings = world.CreateObject("RenderSettings").AddComponent<RenderSettings>();
    settings.skybox = &asset;
    // Captures a new frame on each call, unlike the helpers that sample one stored frame, because
    // the sky colour changes between the checks.
    auto px = [&](float x, float y) {
        SDL_Point p = WorldToWindow(x, y);
        return Capture().at(p.x, p.y);
    };

    world.Step(0.016f);
    EXPECT_TRUE(Near(px(-2, 0), {255, 255, 255})) << "white sky " << px(-2, 0);
    // Edits the material that skyMaterial returns. The check at the end requires the asset
    // assigned to skybox to keep its own white, so the two must not be the same object.
    settings.skyMaterial()->color = {0.5f, 0.25f, 0, 1};
    world.Step(0.016f);
    EXPECT_TRUE(Near(px(-2, 0), {128, 64, 0})) << "tinted backdrop " << px(-2, 0);
    EXPECT_TRUE(Near(px(2, 0), {255, 255, 255})) << "the world in front " << px(2, 0);
    // The clear colour (51, 102, 153) times (0.5, 0.25, 0) gives (25.5, 25.5, 0), expected as 26,
    // 26, 0. The white backdrop likewise turns into 128, 64, 0, while the sprite on the Default
    // layer stays white.
    EXPECT_TRUE(Near(px(0, 3), {26, 26, 0})) << "tinted clear colour " << px(0, 3);
    EXPECT_EQ(asset.color, (Color{1, 1, 1, 1})) << "the shared asset is left alone";
}

// Runs the suite's tests once per drawing path; the function turns the flag into a readable ending
// for the test name.
INSTANTIATE_TEST_SUITE_P(Paths, SpriteLayerTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Rasterizer" : "RenderGeometry";
                         });

}  // namespace

namespace {

// Not parameterised, since one test has to switch between both paths to compare them.
class RasterizerAgreementTest : public WindowTest {};

// The engine's rasterizer and SDL's own RenderGeometry draw the same busy scene alike: rotated,
// scaled, flipped, tinted and translucent sprites over each other.
TEST_F(RasterizerAgreementTest, SameSceneSamePixels) {
    OPEN_WINDOW_OR_SKIP();
    Sprite a = MakeSprite(WritePng(dir, "a.png", 40, 40, 0xFFFF8000, 0x80FFFFFF), 40, 40);
    Sprite b = MakeSprite(WritePng(dir, "b.png", 24, 60, 0xFF2080FF, 0xFF40FF40), 24, 60);
    // A fixed seed keeps the scene the same from run to run. The values are drawn inside braces,
    // which C++ evaluates from left to right, so their order is fixed as well. Adding or removing
    // a draw shifts the values that follow.
    Random rng(11);
    for (int i = 0; i < 300; ++i) {
        auto& g = world.CreateObject("s");
        g.transform().SetPosition({rng.Range(-8.f, 8.f), rng.Range(-4.5f, 4.5f), 0});
        // A third of the sprites are turned and the rest stay upright, so both kinds of quad
        // overlap in the scene.
        g.transform().SetEulerAngles({0, 0, i % 3 == 0 ? rng.Range(0.f, 360.f) : 0.f});
        g.transform().SetLocalScale({rng.Range(0.5f, 2.f), rng.Range(0.5f, 2.f), 1});
        auto& sr = g.AddComponent<SpriteRenderer>();
        sr.sprite = i % 2 ? &a : &b;
        sr.color = {rng.Range(0.3f, 1.f), rng.Range(0.3f, 1.f), rng.Range(0.3f, 1.f), rng.Range(0.4f, 1.f)};
        sr.flipX = i % 5 == 0;
        // Only orders 0 to 3 occur among 300 sprites, so many share one and creation order has to
        // settle them alike in both paths.
        sr.sortingOrder = i % 4;
    }
    world.Step(0.016f);
    // The world is not stepped between the two captures, so the frames differ by the drawing path
    // alone.
    app->renderer().SetSoftwareRasterizer(true);
    Frame ours = Capture();
    app->renderer().SetSoftwareRasterizer(false);
    Frame sdl = Capture();
    // The loops use the size of the first frame to read the second, so a mismatch has to end the
    // test here.
    ASSERT_EQ(ours.w, sdl.w);
    ASSERT_EQ(ours.h, sdl.h);
    // A pixel only counts as different when nothing within one pixel of it in the other frame
    // matches: the two sample edges and the diagonal of rotated quads a pixel apart.
    int differ = 0;
    Frame diff = ours;
    for (int y = 0; y < ours.h; ++y) {
        for (int x = 0; x < ours.w; ++x) {
            bool same = false;
            for (int dy = -1; dy <= 1 && !same; ++dy)
                for (int dx = -1; dx <= 1 && !same; ++dx) {
                    // Clamping keeps the neighbours inside the frame: at x 0 the offset -1 reads
                    // column 0 again.
                    int sx = std::clamp(x + dx, 0, ours.w - 1), sy = std::clamp(y + dy, 0, ours.h - 1);
                    same = Near(ours.at(x, y), sdl.at(sx, sy), 24);
                }
            // Black marks agreement and white a difference, so the stored image shows where the
            // two paths part.
            diff.px[static_cast<size_t>(y) * ours.w + x] = same ? 0xFF000000u : 0xFFFFFFFFu;
            if (!same) ++differ;
        }
    }
    KeepFrame(ours, "agree_raster");
    KeepFrame(sdl, "agree_geometry");
    KeepFrame(diff, "agree_diff");
    // What is left are single columns where the two round a texel coordinate the other way.
    EXPECT_LT(differ, static_cast<int>(ours.px.size() / 200))
        << differ << " of " << ours.px.size() << " pixels differ";
}

}  // namespace

namespace {

class EffectsTest : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EffectsTest, PointLightGlowsOnlyWithinItsRadius) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    auto& global = world.CreateObject("global").AddComponent<Light2D>();
    global.kind = LightKind::Global;
    global.intensity = 0.5f;
    auto& lamp = world.CreateObject("lamp");
    lamp.transform().SetPosition({3, 0, 0});
    auto& point = lamp.AddComponent<Light2D>();
    point.kind = LightKind::Point;
    point.color = {1, 0.9f, 0.5f, 1};
    point.pointLightOuterRadius = 2;
    // Full light is expected near the lamp and a fall-off from 0.5 to 2 units. The samples follow:
    // x 4 is 1 unit away, within the fall-off, and x 5.2 is 2.2 units away, beyond the light.
    point.pointLightInnerRadius = 0.5f;
    world.Step(0.016f);
    Frame f = Capture();
    KeepScreenshot(std::string("light_") + (GetParam() ? "raster" : "geometry"));
    auto px = [&](float x, float y) {
        SDL_Point p = WorldToWindow(x, y);
        return f.at(p.x, p.y);
    };
    Rgb far = px(-3, 0), centre = px(3, 0), half = px(4, 0), outside = px(5.2f, 0);
    // Half intensity turns the background (51, 102, 153) into (25.5, 51, 76.5), expected as 26,
    // 51, 77. The lamp's effect is then measured against this darkened colour.
    EXPECT_TRUE(Near(far, {26, 51, 77}, 3)) << "the darkened background " << far;
    EXPECT_GT(centre.r, far.r + 80) << centre;
    EXPECT_GT(centre.r, half.r) << "brightest at the centre " << centre << " vs " << half;
    EXPECT_GT(half.r, far.r + 5) << half;
    EXPECT_TRUE(Near(outside, far, 3)) << "no light past the outer radius " << outside;
}

TEST_P(EffectsTest, ParticlesAreDrawnWhereTheyAre) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    auto& fx = world.CreateObject("fx");
    fx.transform().SetPosition({-3, 2, 0});
    auto& ps = fx.AddComponent<ParticleSystem>();
    // Without speed the particles stay at the emitter, so its position is where the pixels must
    // be. The long lifetime and the disabled fade keep them alive and at full colour for the
    // single captured frame.
    ps.startSpeed = 0;
    ps.startSize = 0.6f;
    ps.startLifetime = 10;
    ps.fadeOut = false;
    ps.startColor = {1, 0, 0, 1};
    ps.burstCount = 20;
    world.Step(0.016f);
    Frame f = Capture();
    SDL_Point c = WorldToWindow(-3, 2), away = WorldToWindow(3, -2);
    EXPECT_GT(f.at(c.x, c.y).r, 200) << f.at(c.x, c.y);
    // The background has 153 in blue, so a low value shows that the red covers it instead of
    // merely being added.
    EXPECT_LT(f.at(c.x, c.y).b, 60) << f.at(c.x, c.y);
    EXPECT_TRUE(Near(f.at(away.x, away.y), {51, 102, 153})) << f.at(away.x, away.y);
    // The renderer's own count must match the burst, which the pixels cannot show because the
    // particles lie on top of each other.
    EXPECT_EQ(app->renderer().stats().particles, 20);
}

INSTANTIATE_TEST_SUITE_P(Paths, EffectsTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Rasterizer" : "RenderGeometry";
                         });

}  // namespace

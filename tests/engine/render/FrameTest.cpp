// A world drawn into memory by the frame builder and the software rasterizer, the way the
// window backend draws it, but without a window: drawing order by the data's sorting layers,
// then order, then creation; tint, flip, culling and the global light.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Light2D.h"
#include "engine/render/LightSaturation.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Images by name, each of one colour, or two colours side by side ("halves").
DecodedImage Image(uint32_t left, uint32_t right) {
    DecodedImage img{10, 10, std::vector<uint32_t>(100, left)};
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x) img.argb[static_cast<size_t>(y) * 10 + x] = right;
    return img;
}

const std::map<std::string, DecodedImage>& Images() {
    static const std::map<std::string, DecodedImage> images{
        {"red", Image(0xFFFF0000u, 0xFFFF0000u)},  {"green", Image(0xFF00FF00u, 0xFF00FF00u)},
        {"blue", Image(0xFF0000FFu, 0xFF0000FFu)}, {"white", Image(0xFFFFFFFFu, 0xFFFFFFFFu)},
        {"grey", Image(0xFF808080u, 0xFF808080u)}, {"halves", Image(0xFFFF0000u, 0xFF0000FFu)},
    };
    return images;
}

bool LoadImage(const std::string& path, DecodedImage& out, std::string& error) {
    auto it = Images().find(path);
    if (it == Images().end()) {
        error = "unknown test image";
        return false;
    }
    out = it->second;
    return true;
}

// A 320 x 180 logical screen drawn at one frame pixel per logical pixel; the camera at the
// origin shows 18 pixels per world unit, and every sprite is one unit square.
class RenderFrameTest : public ::testing::Test {
protected:
    RenderFrameTest() {
        auto& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        camera = &cam.AddComponent<Camera>();
        camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    }

    SpriteRenderer& AddSprite(const char* image, Vec3 pos, const char* layer = "Default", int order = 0) {
        sprites_.push_back(std::make_unique<Sprite>());
        Sprite& s = *sprites_.back();
        s.name = s.texturePath = image;
        s.rect = {0, 0, 10, 10};
        s.pixelsPerUnit = 10;
        auto& g = world.CreateObject(image);
        g.transform().SetPosition(pos);
        auto& sr = g.AddComponent<SpriteRenderer>();
        sr.sprite = &s;
        sr.sortingLayerName = layer;
        sr.sortingOrder = order;
        return sr;
    }

    void Draw(const SortingLayers& layers) {
        Color clear = FrameBuilder::ClearColor(world);
        auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
        batch.ResetStats();
        raster.Begin(320, 180, 1, 0, 0,
                     (channel(clear.r) << 16) | (channel(clear.g) << 8) | channel(clear.b));
        frame.Build(world, layers);
        batch.Flush();
        batch.SetClip(nullptr);
        raster.Finish();
    }
    void Draw() { Draw(AssetDatabase::Default().LoadSortingLayers()); }

    // The frame pixel under a world point.
    Rgb At(float x, float y) const {
        int px = static_cast<int>(160 + x * 18), py = static_cast<int>(90 - y * 18);
        uint32_t c = raster.pixels()[static_cast<size_t>(py) * raster.pitch() + px];
        return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>(c & 0xFF)};
    }

    World world;
    Camera* camera = nullptr;
    TextureAtlas atlas{512};
    SpriteAtlas sprites{atlas, LoadImage};
    SoftwareRasterizer raster;
    GeometryBatch batch{&raster};
    FrameBuilder frame{sprites, batch, nullptr, 320, 180};
    std::vector<std::unique_ptr<Sprite>> sprites_;

    static constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBackground{51, 102, 153};
};

TEST_F(RenderFrameTest, TheGamesLayersDrawBackToFrontWhateverTheOrderAndCreation) {
    // Created front to back, so creation order alone would draw them the wrong way round.
    AddSprite("green", {0.4f, 0, 0}, "Enemy", -50);
    AddSprite("blue", {-0.4f, 0, 0}, "Default", 100);  // a high order does not lift it out of its layer
    AddSprite("red", {0, 0.5f, 0}, "Background", 0);
    Draw();
    EXPECT_EQ(At(0.25f, 0.25f), kGreen) << "red/green overlap";
    EXPECT_EQ(At(-0.25f, 0.25f), kBlue) << "red/blue overlap";
    EXPECT_EQ(At(0.f, -0.25f), kGreen) << "blue/green overlap";
    EXPECT_EQ(At(0.f, 0.9f), kRed) << "red alone";
    EXPECT_EQ(At(3.f, 3.f), kBackground);
    EXPECT_EQ(frame.stats().sprites, 3);
}

TEST_F(RenderFrameTest, TheOrderOfLayersIsTheListsOwn) {
    AddSprite("green", {0.4f, 0, 0}, "Enemy");
    AddSprite("red", {0, 0.5f, 0}, "Background");
    Draw(SortingLayers({"Enemy", "Default", "Background"}));
    EXPECT_EQ(At(0.25f, 0.25f), kRed);
}

TEST_F(RenderFrameTest, AnUnlistedLayerDrawsWithDefault) {
    AddSprite("green", {0.4f, 0, 0}, "NoSuchLayer", 0);
    AddSprite("red", {0, 0, 0}, "Background", 50);
    AddSprite("blue", {-0.4f, 0, 0}, "Default", 1);
    Draw();
    EXPECT_EQ(At(0.25f, 0), kGreen) << "over the background layer";
    EXPECT_EQ(At(0, 0), kBlue) << "under a higher order of Default";
}

TEST_F(RenderFrameTest, WithinALayerOrderThenCreationDecides) {
    AddSprite("red", {-2, 0, 0}, "Props", 1);
    AddSprite("green", {-2.3f, 0, 0}, "Props", 0);  // lower order: under red
    AddSprite("blue", {2, 0, 0}, "Props", 0);
    AddSprite("green", {2.3f, 0, 0}, "Props", 0);  // same order, created later: over blue
    Draw();
    EXPECT_EQ(At(-2.1f, 0), kRed);
    EXPECT_EQ(At(2.1f, 0), kGreen);
}

TEST_F(RenderFrameTest, TintFlipScaleAndRotationReachThePixels) {
    AddSprite("white", {-3, 0, 0}).color = {1, 0.5f, 0, 1};
    AddSprite("halves", {0, 0, 0}).flipX = true;
    SpriteRenderer& wide = AddSprite("white", {3, 0, 0});
    wide.transform().SetLocalScale({2, 0.5f, 1});
    SpriteRenderer& turned = AddSprite("halves", {0, 3, 0});
    turned.transform().SetEulerAngles({0, 0, 90});  // the red (left) half now at the bottom
    Draw();
    EXPECT_EQ(At(-3, 0), (Rgb{255, 128, 0}));
    EXPECT_EQ(At(-0.25f, 0), kBlue);
    EXPECT_EQ(At(0.25f, 0), kRed);
    EXPECT_EQ(At(3.9f, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(3, 0.4f), kBackground);
    EXPECT_EQ(At(0, 2.75f), kRed);
    EXPECT_EQ(At(0, 3.25f), kBlue);
}

TEST_F(RenderFrameTest, SpritesOffTheScreenAreNotDrawn) {
    AddSprite("red", {0, 0, 0});
    AddSprite("red", {20, 0, 0});
    AddSprite("red", {0, -12, 0});
    Draw();
    EXPECT_EQ(frame.stats().sprites, 1);
    EXPECT_EQ(batch.drawCalls(), 1);
}

TEST_F(RenderFrameTest, TheGlobalLightDarkensTheWorldAndItsBackground) {
    AddSprite("grey", {0, 0, 0});
    auto& light = world.CreateObject("Global Light").AddComponent<Light2D>();
    light.kind = LightKind::Global;
    light.intensity = 0.5f;
    Draw();
    EXPECT_NEAR(At(0, 0).r, 64, 2);
    EXPECT_NEAR(At(3, 3).b, 77, 2);
    light.intensity = 1.5f;
    Draw();
    EXPECT_NEAR(At(0, 0).r, 192, 4);  // brighter than the image
    EXPECT_EQ(At(3, 3), kBackground);
}

}  // namespace

namespace {

class PointLightTest : public RenderFrameTest {
protected:
    Light2D& AddLight(Vec3 pos, float intensity = 1.f) {
        auto& l = world.CreateObject("Light").AddComponent<Light2D>();
        l.transform().SetPosition(pos);
        l.kind = LightKind::Point;
        l.intensity = intensity;
        l.color = {1, 1, 1, 1};
        l.pointLightOuterRadius = 3.f;  // 54 pixels, about the size of a shot's glow in the game
        l.pointLightInnerRadius = 0.4f;
        return l;
    }
    // Light added over the black backdrop, 0..1.
    float Added(float x, float y) const { return At(x, y).g / 255.f; }
};

TEST_F(PointLightTest, ALoneLightKeepsMostOfItsGlow) {
    camera->backgroundColor = {0, 0, 0, 1};
    AddLight({0, 0, 0});
    Draw();
    EXPECT_GT(Added(0, 0), 0.5f);
    EXPECT_GT(Added(1.2f, 0), 0.2f) << "the glow reaches out";
    EXPECT_NEAR(Added(3.5f, 0), 0.f, 0.01f) << "nothing past the outer radius";
}

// A row of lit shots, as a stream of them is at night: the light they add stays below the cap
// everywhere instead of summing to white.
TEST_F(PointLightTest, ManyOverlappingLightsSaturateBelowTheCap) {
    camera->backgroundColor = {0, 0, 0, 1};
    for (int i = 0; i < 60; ++i) AddLight({-6.f + i * 0.2f, 0, 0});
    Draw();
    float brightest = 0;
    for (float x = -8.f; x <= 8.f; x += 0.05f)
        for (float y = -3.f; y <= 3.f; y += 0.05f) brightest = std::max(brightest, Added(x, y));
    EXPECT_LE(brightest, LightSaturation::kMaxLight + 0.03f);
    EXPECT_GT(Added(0, 0), 0.5f * LightSaturation::kMaxLight) << "the stream still glows";
    // What lies under the stream shows through: a red sprite stays clearly red.
    AddSprite("red", {0, 0, 0});
    Draw();
    Rgb under = At(0, 0);
    EXPECT_GT(under.r - under.g, 80) << under;
}

TEST(LightSaturationTest, TheCurveKeepsLowLightAndNeverPassesTheCap) {
    for (float sum : {0.f, 0.1f, LightSaturation::kKnee}) EXPECT_FLOAT_EQ(LightSaturation::Curve(sum), sum);
    float previous = 0;
    for (float sum = 0.f; sum < 50.f; sum += 0.25f) {
        float kept = LightSaturation::Curve(sum);
        EXPECT_GE(kept, previous) << sum;
        EXPECT_LE(kept, LightSaturation::kMaxLight) << sum;
        previous = kept;
    }
    EXPECT_GT(LightSaturation::Curve(50.f), LightSaturation::kMaxLight - 0.01f);
}

}  // namespace

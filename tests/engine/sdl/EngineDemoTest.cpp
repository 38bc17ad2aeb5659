/*
 * Checks one scene at two levels: that its components and their values arrive in the world, and
 * that they turn into the right pixels in captured frames. Open builds the app and the world and
 * has to succeed before a test touches either. A drawing test then picks a renderer path, finds
 * components by object path, converts their place to window pixels and reads colours there. Three
 * spaces meet on the way: world units, logical screen units with y up, and window pixels with y
 * down.
 */
#include "WindowTestSupport.h"

#include <map>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/EngineComponents.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using namespace wintest;

namespace {

// The showcase scene, loaded from the game's assets and drawn in a hidden 1280x720 window (two
// thirds of the 1920x1080 logical screen). Features are proved by drawing a frame with a piece
// switched on and off: whatever changes is what that piece drew.
class EngineDemoTest : public ::testing::Test {
protected:
    // GTEST_SKIP and ASSERT_TRUE return only from this function, not from the test that called it.
    // The caller has to check for a skip or a fatal failure before it uses app or the scene.
    void Open() {
        RegisterEngineComponents();
        SdlAppConfig cfg;
        cfg.hidden = true;
        cfg.vsync = false;
        cfg.renderDriver = "software";
        app = std::make_unique<SdlApp>(cfg);
        if (!app->ok()) GTEST_SKIP() << "no display: " << app->error();
        // An app can open without a real display behind it. It is released before the skip, so
        // TearDown then finds a null pointer, which it accepts.
        if (std::string driver = HeadlessVideoDriver(); !driver.empty()) {
            app.reset();
            GTEST_SKIP() << "no display (SDL video driver \"" << driver << "\")";
        }
        AssetDatabase::Default().AttachTo(world);
        ASSERT_TRUE(world.LoadSceneNow("EngineDemo")) << "assets/Scenes/EngineDemo.json is missing";
        app->Attach(&world);
        // Five steps of 1/60 s move the scene on by about 0.083 s before anything is checked. The
        // particle count in ParticlesAndLightsReachThePixels depends on this being short, so
        // raising the number of steps can break that test.
        for (int i = 0; i < 5; ++i) world.Step(1.f / 60.f);
    }
    void TearDown() override {
        // The app was given a raw pointer to world, so it is detached before it is destroyed.
        // After a skip in Open there may be no app at all.
        if (app) app->Attach(nullptr);
        app.reset();
    }

    Frame Capture() {
        Frame f;
        // EXPECT rather than ASSERT, because ASSERT macros need a function that returns void.
        // After a failure the test goes on with whatever the frame holds.
        EXPECT_TRUE(app->CaptureFrame(f.px, f.w, f.h));
        return f;
    }
    // The same frame drawn once with `c` on and once with it off.
    std::pair<Frame, Frame> WithAndWithout(Component& c) {
        // The order matters: the component is on for the first capture and is switched back on at
        // the end, so later captures in the same test still show it. The world is not stepped here
        // between the two captures, which leaves the component as the intended difference.
        Frame on = Capture();
        c.SetEnabled(false);
        Frame off = Capture();
        c.SetEnabled(true);
        return {std::move(on), std::move(off)};
    }
    // Counts the pixels of box that differ by more than the tolerance of 16 passed to Near. The
    // box is clamped to the size of a only, so b must be at least as large.
    static int Differing(const Frame& a, const Frame& b, SDL_Rect box) {
        int n = 0;
        for (int y = std::max(0, box.y); y < std::min(a.h, box.y + box.h); ++y)
            for (int x = std::max(0, box.x); x < std::min(a.w, box.x + box.w); ++x)
                if (!Near(a.at(x, y), b.at(x, y), 16)) ++n;
        return n;
    }
    // A logical rectangle (origin bottom left) as window pixels (origin top left).
    static SDL_Rect ToWindow(Rect r) {
        // The factor is 2/3 and the y axis flips, so the window's top edge comes from the
        // rectangle's yMax. For example {0, 0, 192, 108} becomes x 0, y (1080 - 108) * 2/3 = 648,
        // width 128, height 72. Fractions are cut off, not rounded.
        constexpr float k = 1280.f / 1920.f;
        return {static_cast<int>(r.x * k), static_cast<int>((1080 - r.yMax()) * k),
                static_cast<int>(r.width * k), static_cast<int>(r.height * k)};
    }
    static SDL_Point ToWindow(Vec2 p) {
        constexpr float k = 1280.f / 1920.f;
        return {static_cast<int>(p.x * k), static_cast<int>((1080 - p.y) * k)};
    }
    // A box of half-size (hw, hh) world units around a world point, as window pixels.
    SDL_Rect WorldBox(Vec3 centre, float hw, float hh) const {
        // The scene needs a main camera. Two opposite corners are projected and their difference
        // gives the size, so the box follows the camera's zoom; the z of centre is ignored and 0
        // is used.
        Camera* cam = Camera::MainOf(world);
        Vec3 lo = cam->WorldToScreenPoint({centre.x - hw, centre.y - hh, 0});
        Vec3 hi = cam->WorldToScreenPoint({centre.x + hw, centre.y + hh, 0});
        return ToWindow(Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
    }
    template <class T>
    T& Get(const char* path) {
        return ComponentAt<T>(world, path);
    }

    // Declared before app so that it is destroyed after it: members go in reverse order, and the
    // app may still point at the world.
    World world;
    std::unique_ptr<SdlApp> app;
};

TEST_F(EngineDemoTest, EveryFeatureOfTheSceneIsLoaded) {
    OPEN_OR_SKIP();
    // The live counts are taken while the map is built, after Open has loaded the scene. Adding or
    // removing a component in the scene file means changing the first number of its row here.
    const std::map<std::string, std::pair<size_t, size_t>> expected = {
        // type: {count in the file, count live}
        {"Camera", {1, world.CountOfType<Camera>()}},
        {"SpriteRenderer", {10, world.CountOfType<SpriteRenderer>()}},
        {"Light2D", {3, world.CountOfType<Light2D>()}},
        {"ParticleSystem", {3, world.CountOfType<ParticleSystem>()}},
        {"WorldText", {2, world.CountOfType<WorldText>()}},
        {"EventSystem", {1, world.CountOfType<EventSystem>()}},
        {"Canvas", {1, world.CountOfType<Canvas>()}},
        {"CanvasScaler", {1, world.CountOfType<CanvasScaler>()}},
        {"Button", {1, world.CountOfType<Button>()}},
        {"Slider", {2, world.CountOfType<Slider>()}},
        {"Toggle", {1, world.CountOfType<Toggle>()}},
        {"Dropdown", {1, world.CountOfType<Dropdown>()}},
        {"InputField", {1, world.CountOfType<InputField>()}},
        {"Image", {13, world.CountOfType<Image>()}},
        {"Text", {10, world.CountOfType<Text>()}},
        {"Outline", {2, world.CountOfType<Outline>()}},
    };
    // The type name is printed on a mismatch, and EXPECT lets the remaining rows be checked too,
    // so one run lists all wrong counts.
    for (const auto& [type, counts] : expected) EXPECT_EQ(counts.second, counts.first) << type;

    // Every sprite key of the scene resolved; a missing build of the art leaves them empty.
    for (SpriteRenderer* sr : world.FindComponents<SpriteRenderer>())
        EXPECT_NE(sr->sprite, nullptr) << sr->sceneObject().name() << ": build the art target";

    EXPECT_FLOAT_EQ(Light2D::GlobalIntensity(world), 0.9f);
    const Material* gold = Get<SpriteRenderer>("Gold Diamond").currentMaterial();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->kind, MaterialKind::GoldGlow);
    EXPECT_TRUE(Get<SpriteRenderer>("Turned Back Brain").flipX);
    EXPECT_LT(Get<SpriteRenderer>("Frozen Brain").color.r, 0.9f);
    EXPECT_NEAR(Get<SpriteRenderer>("Turned Bullet").transform().eulerAngles().z, 35, 1e-3);
    EXPECT_EQ(Get<WorldText>("Kill Count").text, "干掉了<color=red>37个敌人!</color>");
    EXPECT_GT(Get<WorldText>("Kill Count").outlineWidth, 0);

    auto& dropdown = Get<Dropdown>("Canvas/Panel/Difficulty");
    EXPECT_EQ(dropdown.options, (std::vector<std::string>{"简单", "普通", "困难"}));
    EXPECT_EQ(dropdown.captionText->text, "普通") << "the caption shows the chosen option";
    auto& field = Get<InputField>("Canvas/Panel/Name Field");
    ASSERT_TRUE(field.placeholder);
    // The cast is unchecked: it relies on the placeholder being a Text, and on the assertion above
    // having ruled out an empty reference.
    EXPECT_EQ(static_cast<Text*>(field.placeholder.get())->text, "请输入名字…");
    EXPECT_TRUE(field.text().empty());
    EXPECT_FLOAT_EQ(Get<Slider>("Canvas/Panel/Volume").value(), 0.65f);
    EXPECT_FLOAT_EQ(Get<Slider>("Canvas/Panel/Health Bar").value(), 0.7f);
    EXPECT_TRUE(Get<Toggle>("Canvas/Panel/Sound Toggle").isOn());
    auto& dial = Get<Image>("Canvas/Panel/Cooldown Dial");
    EXPECT_EQ(dial.fillMethod, Image::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(dial.fillAmount, 0.6f);
}

// The parameter picks the drawing path: true for the software rasterizer, false for the other one.
// Each TEST_P below runs once with each value and passes it on before its first capture, so both
// paths must meet the same thresholds.
class EngineDemoDrawTest : public EngineDemoTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EngineDemoDrawTest, WorldTextIsDrawnWithItsRedRunAndOutline) {
    OPEN_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    auto& text = Get<WorldText>("Kill Count");
    auto [on, off] = WithAndWithout(text);
    // The name carries the path, so the second run does not overwrite the picture of the first.
    KeepFrame(on, std::string("demo_") + (GetParam() ? "raster" : "geometry"));
    // Nine glyphs of 0.8 units around the text's place.
    SDL_Rect box = WorldBox(text.transform().position(), 4.2f, 0.6f);
    EXPECT_GT(Differing(on, off, box), 4000) << "the kill count drew almost nothing";
    auto red = [](Rgb c) { return c.r > 170 && c.g < 60 && c.b < 60; };
    auto dark = [](Rgb c) { return c.r < 40 && c.g < 40 && c.b < 40; };
    int x1 = box.x + box.w, y1 = box.y + box.h;
    EXPECT_GT(on.Count(box.x, box.y, x1, y1, red), 1500) << "no red run";
    EXPECT_LT(off.Count(box.x, box.y, x1, y1, red), 100) << "red was there without the text";
    // Dark pixels are compared with the frame without the text, since the scene behind may hold
    // some of its own. Only a surplus of more than 500 counts as an outline.
    EXPECT_GT(on.Count(box.x, box.y, x1, y1, dark), off.Count(box.x, box.y, x1, y1, dark) + 500)
        << "no outline";
    EXPECT_GE(app->renderer().stats().worldTexts, 1);
}

TEST_P(EngineDemoDrawTest, ButtonLabelAndRichLabelAreDrawnOnTheirRectangles) {
    OPEN_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    auto& label = Get<Text>("Canvas/Panel/Start Button/Text");
    // The box is the button's rectangle, not the label's, so a label drawn away from its button
    // fails here.
    SDL_Rect button = ToWindow(Get<RectTransform>("Canvas/Panel/Start Button").screenRect());
    auto [on, off] = WithAndWithout(label);
    EXPECT_GT(Differing(on, off, button), 300) << "the button label \"开始\" drew almost nothing";
    auto white = [](Rgb c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    EXPECT_GT(on.Count(button.x, button.y, button.x + button.w, button.y + button.h, white), 200);
    // The button itself is green where the label is not.
    SDL_Point edge = {button.x + 8, button.y + button.h / 2};
    // Compares two channels of one pixel instead of an exact colour: green must lead red by more
    // than 40. The point lies 8 pixels in from the left edge at half height.
    EXPECT_GT(on.at(edge.x, edge.y).g, on.at(edge.x, edge.y).r + 40) << on.at(edge.x, edge.y);

    auto& rich = Get<Text>("Canvas/Panel/Rich Label");
    SDL_Rect area = ToWindow(rich.rectTransform().screenRect());
    auto [richOn, richOff] = WithAndWithout(rich);
    int x1 = area.x + area.w, y1 = area.y + area.h;
    // Fixes the label's box once, so the three colour tests count over the same pixels in both
    // frames.
    auto count = [&](const Frame& f, auto pred) { return f.Count(area.x, area.y, x1, y1, pred); };
    auto red = [](Rgb c) { return c.r > 180 && c.g < 80 && c.b < 80; };
    auto green = [](Rgb c) { return c.g > 150 && c.r < 120 && c.b < 120; };
    auto blue = [](Rgb c) { return c.b > 180 && c.r < 120; };
    // Each row holds a colour's count with the label and without it. Matching pixels in the
    // background cancel out: if 10 red ones are there anyway, more than 50 are needed.
    for (auto [name, on1, off1] : {std::tuple{"red", count(richOn, red), count(richOff, red)},
                                   std::tuple{"green", count(richOn, green), count(richOff, green)},
                                   std::tuple{"blue", count(richOn, blue), count(richOff, blue)}})
        EXPECT_GT(on1, off1 + 40) << "no " << name << " run in the rich label";
}

TEST_P(EngineDemoDrawTest, SliderHandleSitsAtItsValueAndTheBarAtItsFill) {
    OPEN_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    auto& handle = Get<Image>("Canvas/Panel/Volume/Handle Slide Area/Handle");
    Rect area = Get<RectTransform>("Canvas/Panel/Volume/Handle Slide Area").screenRect();
    Rect h = handle.rectTransform().screenRect();
    // The handle's centre is measured along its slide area, not the whole slider, and may be off
    // by one logical unit.
    EXPECT_NEAR(h.center().x, area.x + 0.65f * area.width, 1.f) << "the handle is not at the value 0.65";
    auto [on, off] = WithAndWithout(handle);
    SDL_Point c = ToWindow(h.center());
    EXPECT_TRUE(Near(on.at(c.x, c.y), {255, 255, 255}, 20)) << "handle centre " << on.at(c.x, c.y);
    EXPECT_GT(Differing(on, off, ToWindow(h)), 150) << "the handle drew almost nothing";

    // The health bar is filled to 0.7: red at 0.6 of its width, the dark back at 0.8.
    Rect bar = Get<RectTransform>("Canvas/Panel/Health Bar").screenRect();
    Frame f = Capture();
    // The sample points lie a tenth of the width to either side of the fill's end at 0.7, so a
    // small rounding of that edge cannot change the result.
    SDL_Point at60 = ToWindow(Vec2{bar.x + 0.6f * bar.width, bar.center().y});
    SDL_Point at80 = ToWindow(Vec2{bar.x + 0.8f * bar.width, bar.center().y});
    EXPECT_TRUE(Near(f.at(at60.x, at60.y), {230, 51, 38}, 20)) << f.at(at60.x, at60.y);
    EXPECT_TRUE(Near(f.at(at80.x, at80.y), {51, 13, 13}, 20)) << f.at(at80.x, at80.y);
}

TEST_P(EngineDemoDrawTest, ParticlesAndLightsReachThePixels) {
    OPEN_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    // The frame itself is not used. Drawing it is what gives the renderer a particle count to read
    // below.
    Capture();
    // Three bursts of 30, 16 and 14; none has lived out its lifetime in five frames.
    EXPECT_EQ(app->renderer().stats().particles, 60);

    auto& frost = Get<Light2D>("Frost Lamp");
    Vec3 p = frost.transform().position();
    auto [on, off] = WithAndWithout(frost);
    SDL_Rect box = WorldBox(p, 0.3f, 0.3f);
    int brighter = 0;
    // This loop does not clamp to the frame as Differing does, so the lamp has to stay well inside
    // the view.
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            if (on.at(x, y).b > off.at(x, y).b + 20) ++brighter;
    // More than half of the box must gain over 20 in blue, so a few stray bright pixels are not
    // enough.
    EXPECT_GT(brighter, box.w * box.h / 2) << "the frost lamp does not light its surroundings";
}

// The dial's fill fields from the scene give a 0.6 sweep clockwise from the top.
TEST_P(EngineDemoDrawTest, CooldownDialSweepsSixTenthsOnceFilled) {
    OPEN_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    auto& dial = Get<Image>("Canvas/Panel/Cooldown Dial");
    ASSERT_EQ(dial.type, Image::ImageType::Filled);
    Frame f = Capture();
    Rect r = dial.rectTransform().screenRect();
    Vec2 c = r.center();
    // The samples sit at 0.3 of the width from the centre, which is 0.6 of the way to the rim and
    // clear of both the middle and the edge.
    float rad = r.width * 0.3f;
    // Offsets are in logical space, so dy = 1 points to the top of the dial; ToWindow does the
    // flip.
    auto px = [&](float dx, float dy) {
        SDL_Point p = ToWindow(Vec2{c.x + dx * rad, c.y + dy * rad});
        return f.at(p.x, p.y);
    };
    const Rgb fill{255, 191, 38}, back{64, 64, 77};
    // Clockwise from the top: right (a quarter), bottom (a half) and lower left (0.55) are swept;
    // upper left (0.875) is not.
    EXPECT_TRUE(Near(px(1, 0), fill, 20)) << px(1, 0);
    EXPECT_TRUE(Near(px(0, -1), fill, 20)) << px(0, -1);
    // This direction is about 197 degrees clockwise from the top, or 0.55 of a turn, just short of
    // the sweep's end at 0.6 * 360 = 216 degrees. The next sample, at 315 degrees, lies beyond it.
    EXPECT_TRUE(Near(px(-0.3f, -0.95f), fill, 20)) << px(-0.3f, -0.95f);
    EXPECT_TRUE(Near(px(-0.7f, 0.7f), back, 20)) << px(-0.7f, 0.7f);
}

INSTANTIATE_TEST_SUITE_P(Paths, EngineDemoDrawTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             // GoogleTest puts this after the test's name, so it must be unique
                             // within the suite and hold no spaces or punctuation.
                             return p.param ? "Rasterizer" : "RenderGeometry";
                         });

}  // namespace

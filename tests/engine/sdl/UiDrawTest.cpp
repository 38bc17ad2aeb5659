/*
 * Checks how quads in a draw list are filled, clipped and rotated, by drawing one frame and
 * probing single pixels. Each test passes Draw a function that fills the list, then maps logical
 * points to window pixels with At and compares them with red or the background. The probes come in
 * pairs, inside and outside the expected shape, so both missing and surplus drawing fail. The
 * whole suite runs once per drawing path.
 */
#include "WindowTestSupport.h"

#include "engine/render/DrawList.h"

using namespace engine;
using namespace wintest;

namespace {

class UiDrawTest : public WindowTest, public ::testing::WithParamInterface<bool> {
protected:
    // Window pixel of a logical point (bottom-left origin) in the default 1280x720 window.
    static SDL_Point At(float lx, float ly) {
        // Scales 1920x1080 down to 1280x720 and flips y: logical (150, 130) becomes pixel (100,
        // 633), fractions cut off.
        return {static_cast<int>(lx * 2 / 3), static_cast<int>((1080 - ly) * 2 / 3)};
    }
    // The source exists for a single step, so quads of one call cannot show up in the next. The
    // capture comes after the step that runs fill.
    Frame Draw(std::function<void(DrawList&)> fill) {
        DrawListSourceId id = AddDrawListSource(world, [&](World&, DrawList& out) { fill(out); });
        world.Step(0.016f);
        Frame f = Capture();
        RemoveDrawListSource(id);
        return f;
    }
    const Rgb bg{51, 102, 153};
    const Rgb red{255, 0, 0};
};

TEST_P(UiDrawTest, FillAmountCutsBarsAndDials) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    Frame f = Draw([](DrawList& l) {
        DrawQuad bar;
        bar.rect = {100, 100, 400, 60};
        bar.color = {1, 0, 0, 1};
        // A quarter of 400 is 100, so red should span x 100 to 200: the probe at 150 hits it and
        // 250 misses.
        bar.fillAmount = 0.25f;
        l.AddQuad(bar);
        DrawQuad right = bar;
        right.rect.y = 300;
        // Here the filled part is x 400 to 500, which the probes at 450 and 350 tell apart.
        right.fillOrigin = 1;  // grows from the right
        l.AddQuad(right);
        DrawQuad dial;
        // The centre is (1150, 550), and the three dial probes lie in three different quadrants
        // around it.
        dial.rect = {1000, 400, 300, 300};
        dial.color = {1, 0, 0, 1};
        dial.fillMethod = FillMethod::Radial360;
        dial.fillOrigin = 2;  // from the top, clockwise: a quarter covers the top-right
        dial.fillAmount = 0.25f;
        l.AddQuad(dial);
    });
    KeepFrame(f, std::string("ui_fill_") + (GetParam() ? "raster" : "geometry"));
    auto px = [&](float x, float y) {
        SDL_Point p = At(x, y);
        return f.at(p.x, p.y);
    };
    EXPECT_TRUE(Near(px(150, 130), red)) << px(150, 130);
    EXPECT_TRUE(Near(px(250, 130), bg)) << px(250, 130);
    EXPECT_TRUE(Near(px(450, 330), red)) << px(450, 330);
    EXPECT_TRUE(Near(px(350, 330), bg)) << px(350, 330);
    EXPECT_TRUE(Near(px(1200, 650), red)) << "top-right of the dial " << px(1200, 650);
    EXPECT_TRUE(Near(px(1100, 650), bg)) << "top-left " << px(1100, 650);
    EXPECT_TRUE(Near(px(1200, 450), bg)) << "bottom-right " << px(1200, 450);
}

TEST_P(UiDrawTest, ClipRectsLimitAndNest) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    Frame f = Draw([](DrawList& l) {
        DrawQuad big;
        big.rect = {0, 0, 1920, 1080};
        big.color = {1, 0, 0, 1};
        l.PushClip({300, 300, 600, 300});
        l.PushClip({600, 0, 1000, 1080});  // intersects to x 600..900
        l.AddQuad(big);
        l.PopClip();
        // Each push needs its own pop: with a clip left on the stack, the quad at x 1500, y 900
        // would be cut away, since the outer clip ends at x 900 and y 600.
        l.PopClip();
        DrawQuad after;
        after.rect = {1500, 900, 100, 100};
        after.color = {1, 0, 0, 1};
        l.AddQuad(after);  // no clip any more
    });
    auto px = [&](float x, float y) {
        SDL_Point p = At(x, y);
        return f.at(p.x, p.y);
    };
    EXPECT_TRUE(Near(px(750, 450), red)) << px(750, 450);
    EXPECT_TRUE(Near(px(450, 450), bg)) << "outside the inner clip " << px(450, 450);
    EXPECT_TRUE(Near(px(750, 700), bg)) << "outside the outer clip " << px(750, 700);
    EXPECT_TRUE(Near(px(1550, 950), red)) << px(1550, 950);
}

TEST_P(UiDrawTest, RotationTurnsAboutThePivot) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    Frame f = Draw([](DrawList& l) {
        DrawQuad q;
        q.rect = {800, 500, 400, 40};  // a flat bar centred on (1000, 520)
        q.color = {1, 0, 0, 1};
        // Turned about its centre, the bar covers x 980 to 1020 and y 320 to 720. The probe at
        // (1000, 700) was outside the flat bar and (1150, 520) inside it, so an ignored rotation
        // fails both.
        q.rotation = 90;  // now upright
        l.AddQuad(q);
    });
    auto px = [&](float x, float y) {
        SDL_Point p = At(x, y);
        return f.at(p.x, p.y);
    };
    EXPECT_TRUE(Near(px(1000, 700), red)) << px(1000, 700);
    EXPECT_TRUE(Near(px(1150, 520), bg)) << px(1150, 520);
}

INSTANTIATE_TEST_SUITE_P(Paths, UiDrawTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Rasterizer" : "RenderGeometry";
                         });

}  // namespace

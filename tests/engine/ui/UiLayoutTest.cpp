/*
 * Checks how window size, canvas scale, anchors, pivots and offsets turn into rectangles and
 * screen positions. The tests build a small tree in a world of their own, report a window size,
 * change some settings and run UiSystem::UpdateLayout before reading transforms. Expected values
 * are in three spaces: screen pixels, canvas units (pixels divided by the canvas scale) and an
 * element's own space with its pivot at the origin. The last test compares a single pass over a
 * nested tree with a recomputation from the deepest element upwards.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetFactory.h"

using namespace engine;

namespace {

// Reports the window size to the platform; the canvases take it up at the next layout, so callers
// run UpdateLayout afterwards.
void SetScreen(World& world, int w, int h) {
    world.platform().screen().ReportWindow(w, h, FullScreenMode::Windowed);
}

// A match of 0 follows the width ratio and 1 the height ratio; values between them blend the two.
// The reference resolution is 1920 x 1080 throughout.
struct ScalerCase {
    int width, height;
    float match;
    float expected;
};

class UiScalerTest : public ::testing::TestWithParam<ScalerCase> {};

// Blending logarithms amounts to widthRatio^(1 - match) * heightRatio^match. For 2400 x 1080 at
// 0.5 the ratios are 1.25 and 1, so the scale is the square root of 1.25, about 1.118, where a
// plain average would give 1.125.
TEST_P(UiScalerTest, LogSpaceBlendOfWidthAndHeightRatios) {
    const ScalerCase& c = GetParam();
    World world;
    SetScreen(world, c.width, c.height);
    Canvas& canvas = WidgetFactory::CreateCanvas(world, "Canvas", {1920, 1080}, c.match);
    UiSystem::UpdateLayout(world);

    EXPECT_NEAR(canvas.scaleFactor(), c.expected, 1e-4f);
    // The canvas covers the screen in canvas units and sits at its centre, scaled.
    auto* rt = canvas.GetComponent<RectTransform>();
    Rect r = rt->rect();
    // For 2400 x 1080 at scale 1.25 the canvas is 1920 x 864 units. The tolerance is wider than
    // for the scale because dividing a screen size by the rounded expected value enlarges the
    // rounding error.
    EXPECT_NEAR(r.width, c.width / c.expected, 0.05f);
    EXPECT_NEAR(r.height, c.height / c.expected, 0.05f);
    EXPECT_NEAR(canvas.transform().position().x, c.width / 2.f, 1e-3f);
    EXPECT_NEAR(canvas.transform().position().y, c.height / 2.f, 1e-3f);
    EXPECT_NEAR(canvas.transform().localScale().x, c.expected, 1e-4f);
    Rect screen = rt->screenRect();
    EXPECT_NEAR(screen.x, 0, 0.05f);
    EXPECT_NEAR(screen.width, static_cast<float>(c.width), 0.05f);
    EXPECT_NEAR(screen.height, static_cast<float>(c.height), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenSizes, UiScalerTest,
    ::testing::Values(ScalerCase{1920, 1080, 0.f, 1.f}, ScalerCase{1920, 1080, 1.f, 1.f},
                      ScalerCase{1280, 720, 0.f, 2.f / 3}, ScalerCase{1280, 720, 0.5f, 2.f / 3},
                      ScalerCase{1280, 720, 1.f, 2.f / 3}, ScalerCase{2400, 1080, 0.f, 1.25f},
                      ScalerCase{2400, 1080, 0.5f, 1.118034f}, ScalerCase{2400, 1080, 1.f, 1.f},
                      ScalerCase{1024, 768, 0.f, 0.533333f}, ScalerCase{1024, 768, 0.5f, 0.615840f},
                      ScalerCase{1024, 768, 1.f, 0.711111f},
                      // Out-of-range match factors are clamped.
                      ScalerCase{2400, 1080, 3.f, 1.f}, ScalerCase{2400, 1080, -1.f, 1.25f}));

TEST(UiScalerModes, ExpandShrinkAndConstantPixelSize) {
    CanvasScaler s;
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {800, 600};
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    // The ratios are 1600 / 800 = 2 and 900 / 600 = 1.5. Expand takes the smaller one, so the
    // canvas is at least as large as the reference both ways; Shrink takes the larger.
    EXPECT_FLOAT_EQ(s.ScaleFor({1600, 900}), 1.5f);
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
    EXPECT_FLOAT_EQ(s.ScaleFor({1600, 900}), 2.f);
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    // In this mode neither the screen nor the reference resolution enters the result; the factor
    // is returned as it is.
    s.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(s.ScaleFor({1600, 900}), 1.5f);
    // Degenerate settings fall back to 1 instead of an infinite or negative scale.
    s.scaleFactor = 0;
    EXPECT_FLOAT_EQ(s.ScaleFor({1600, 900}), 1.f);
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Shrink is still set, and it would pick the infinite ratio that a zero reference width gives.
    s.referenceResolution = {0, 600};
    EXPECT_FLOAT_EQ(s.ScaleFor({1600, 900}), 1.f);
}

TEST(UiScalerModes, CanvasFollowsAScreenResize) {
    World world;
    SetScreen(world, 1920, 1080);
    Canvas& canvas = WidgetFactory::CreateCanvas(world, "Canvas", {1920, 1080}, 0.f);
    RectTransform& corner = WidgetFactory::CreateRect(canvas.transform(), "Corner", {}, {100, 100});
    // Anchors and pivot at (1, 1) tie the element's top right corner to the canvas's, so its
    // position is the screen's far corner. Y grows upwards.
    corner.SetAnchorMin({1, 1});
    corner.SetAnchorMax({1, 1});
    corner.SetPivot({1, 1});
    UiSystem::UpdateLayout(world);
    EXPECT_NEAR(corner.transform().position().x, 1920, 1e-3f);
    SetScreen(world, 960, 540);
    UiSystem::UpdateLayout(world);
    EXPECT_NEAR(corner.transform().position().x, 960, 1e-3f);
    EXPECT_NEAR(corner.transform().position().y, 540, 1e-3f);
    // The width ratio is now 960 / 1920, so 100 canvas units cover 50 pixels.
    EXPECT_NEAR(corner.screenRect().width, 50, 1e-3f);
}

// The expected rectangle is measured from the child's own pivot, and the expected local position
// is where that pivot lies relative to the parent's pivot.
struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedRect;
    Vec2 expectedLocal;
};

class UiAnchorTest : public ::testing::TestWithParam<AnchorCase> {};

// Parent: 400 x 200 with its pivot at the centre, so its rect spans x -200..200, y -100..100.
TEST_P(UiAnchorTest, RectAndPlacementInTheParent) {
    const AnchorCase& c = GetParam();
    World world;
    SetScreen(world, 1280, 720);
    Canvas& canvas = WidgetFactory::CreateCanvas(world, "Canvas", {1280, 720}, 0.f);
    RectTransform& parent = WidgetFactory::CreateRect(canvas.transform(), "Parent", {}, {400, 200});
    RectTransform& rt = WidgetFactory::CreateRect(parent.transform(), "Child", {}, {});
    // The five setters run before a layout, so the case describes the final state and not a series
    // of moves.
    rt.SetAnchorMin(c.anchorMin);
    rt.SetAnchorMax(c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetAnchoredPosition(c.anchoredPosition);
    rt.SetSizeDelta(c.sizeDelta);
    UiSystem::UpdateLayout(world);

    Rect r = rt.rect();
    EXPECT_FLOAT_EQ(r.x, c.expectedRect.x);
    EXPECT_FLOAT_EQ(r.y, c.expectedRect.y);
    EXPECT_FLOAT_EQ(r.width, c.expectedRect.width);
    EXPECT_FLOAT_EQ(r.height, c.expectedRect.height);
    EXPECT_FLOAT_EQ(rt.transform().localPosition().x, c.expectedLocal.x);
    EXPECT_FLOAT_EQ(rt.transform().localPosition().y, c.expectedLocal.y);
    // On a 1:1 canvas the screen rect is the local one moved to the screen centre.
    Rect s = rt.screenRect();
    // For "top right" this gives 640 + 190 - 30 = 800. With a width of 30 the right edge is at
    // 830, 10 short of the parent's edge at 840, as its anchored position asks.
    EXPECT_NEAR(s.x, 640 + c.expectedLocal.x + c.expectedRect.x, 1e-3f);
    EXPECT_NEAR(s.y, 360 + c.expectedLocal.y + c.expectedRect.y, 1e-3f);
    auto corners = rt.GetWorldCorners();
    // Corner 2 lies to the right of corner 0, and corner 1 lies above it; with no rotation the
    // differences are the plain width and height.
    EXPECT_NEAR(corners[2].x - corners[0].x, c.expectedRect.width, 1e-3f);
    EXPECT_NEAR(corners[1].y - corners[0].y, c.expectedRect.height, 1e-3f);
}

// Size is the anchor span times the parent's size plus sizeDelta: "horizontal band" is 1 * 400 -
// 40 = 360 wide and 0 * 200 + 20 = 20 tall. The pivot's place is its fraction of the anchor span
// plus the anchored position: "bottom left" starts at (-200, -100) and moves by 5 each way to
// (-195, -95).
INSTANTIATE_TEST_SUITE_P(
    Anchors, UiAnchorTest,
    ::testing::Values(
        AnchorCase{"centre",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {10, 20},
                   {100, 50},
                   {-50, -25, 100, 50},
                   {10, 20}},
        AnchorCase{
            "stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-190, -95, 380, 190}, {0, 0}},
        AnchorCase{"bottom left", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 40}, {0, 0, 50, 40}, {-195, -95}},
        AnchorCase{"top right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {30, 30}, {-30, -30, 30, 30}, {190, 90}},
        AnchorCase{"horizontal band",
                   {0, 0.5f},
                   {1, 0.5f},
                   {0.5f, 0},
                   {0, -30},
                   {-40, 20},
                   {-180, 0, 360, 20},
                   {0, -30}},
        AnchorCase{"middle half, pivot top left",
                   {0.25f, 0},
                   {0.75f, 1},
                   {0, 1},
                   {0, 0},
                   {0, 0},
                   {0, -200, 200, 200},
                   {-100, 100}}),
    [](const ::testing::TestParamInfo<AnchorCase>& param) {
        std::string n = param.param.name;
        // Test names may hold only letters, digits and underscores, so "stretch inset" becomes
        // "stretch_inset". The cast is needed because isalnum is undefined for negative char
        // values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A half-scale canvas with one 200 x 100 element, which covers 100 x 50 pixels around (530, 295).
// The pixel sizes differ from the unit sizes, so a conversion left out shows in the results.
class UiRectTest : public ::testing::Test {
protected:
    UiRectTest() {
        SetScreen(world, 960, 540);  // half the reference: canvas scale 0.5
        canvas = &WidgetFactory::CreateCanvas(world, "Canvas", {1920, 1080}, 0.5f);
        element = &WidgetFactory::CreateRect(canvas->transform(), "Element", {100, 50}, {200, 100});
        UiSystem::UpdateLayout(world);
    }
    World world;
    Canvas* canvas = nullptr;
    RectTransform* element = nullptr;
};

TEST_F(UiRectTest, ScreenPointToLocalPointThroughTheScaledCanvas) {
    // Centre on screen: (480 + 100 * 0.5, 270 + 50 * 0.5).
    EXPECT_NEAR(element->transform().position().x, 530, 1e-3f);
    EXPECT_NEAR(element->transform().position().y, 295, 1e-3f);
    Vec2 local;
    // The point is 25 pixels right of the centre and 10 below it. Divided by the scale of 0.5,
    // that is (50, -20) in the element's units.
    ASSERT_TRUE(element->ScreenPointToLocalPointInRectangle({555, 285}, local));
    EXPECT_NEAR(local.x, 50, 1e-3f);
    EXPECT_NEAR(local.y, -20, 1e-3f);
    EXPECT_TRUE(element->Contains({555, 285}));
    // On screen the element reaches 50 pixels sideways and 25 up and down from its centre, so
    // these points test just inside and just outside the edges.
    EXPECT_TRUE(element->Contains({530 - 49, 295 + 24}));
    EXPECT_FALSE(element->Contains({530 + 51, 295}));  // 102 canvas units right of the centre
    EXPECT_FALSE(element->Contains({530, 295 - 26}));
}

TEST_F(UiRectTest, RotatedElementMapsThroughItsRotation) {
    // No layout runs after the turn: the point and rectangle queries below work from the transform
    // as it stands.
    element->transform().SetLocalEulerAngles({0, 0, 90});
    Vec2 local;
    ASSERT_TRUE(element->ScreenPointToLocalPointInRectangle({530, 305}, local));
    // Turned a quarter to the left, 10 pixels up on the screen is 20 canvas units along its own x.
    EXPECT_NEAR(local.x, 20, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    // Turned a quarter, the 200 x 100 element is 50 pixels wide and 100 tall on screen.
    Rect s = element->screenRect();
    EXPECT_NEAR(s.width, 50, 1e-3f);
    EXPECT_NEAR(s.height, 100, 1e-3f);
    // The long side is now vertical, reaching 50 pixels up and down but 25 sideways, so the same
    // distance of 45 is inside one way and outside the other.
    EXPECT_TRUE(element->Contains({530, 295 + 45}));
    EXPECT_FALSE(element->Contains({530 + 45, 295}));
}

TEST_F(UiRectTest, TransformAndAnchoredPositionStayInStep) {
    // Game code moves the transform (a tween in screen pixels): the layout keeps the move.
    element->transform().SetPosition({480, 270, 0});
    UiSystem::UpdateLayout(world);
    EXPECT_NEAR(element->anchoredPosition().x, 0, 1e-3f);
    EXPECT_NEAR(element->anchoredPosition().y, 0, 1e-3f);
    // Game code sets the anchored position: the transform follows at the next layout.
    element->SetAnchoredPosition({-200, 0});
    UiSystem::UpdateLayout(world);
    // 200 canvas units to the left are 100 pixels at this scale: 480 - 100.
    EXPECT_NEAR(element->transform().position().x, 380, 1e-3f);
    // Local x written by game code (a marker along a bar) is read back the same way.
    Vec3 p = element->transform().localPosition();
    // Y and z are written back unchanged so that x is the one difference the layout has to pick
    // up. With anchors and parent pivot both at the centre, local x and anchored x are the same
    // number.
    element->transform().SetLocalPosition({40, p.y, p.z});
    UiSystem::UpdateLayout(world);
    EXPECT_NEAR(element->anchoredPosition().x, 40, 1e-3f);
}

TEST_F(UiRectTest, OffsetsAndSizeWithCurrentAnchors) {
    // The anchors now span the canvas's bottom edge, so the width has a stretched part of 1920
    // while the height has none. The rectangle reads that follow need no layout pass in between.
    element->SetAnchorMin({0, 0});
    element->SetAnchorMax({1, 0});
    element->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(element->rect().width, 300);  // the canvas is 1920 wide in its own units
    EXPECT_FLOAT_EQ(element->sizeDelta().x, 300 - 1920);
    // Offsets are the distances of the lower left and upper right corners from their anchors. The
    // width is 1920 - 10 - 30, and the height, with both anchors at y 0, is 80 - 20.
    element->SetOffsetMin({10, 20});
    element->SetOffsetMax({-30, 80});
    EXPECT_FLOAT_EQ(element->offsetMin().x, 10);
    EXPECT_FLOAT_EQ(element->offsetMax().y, 80);
    EXPECT_FLOAT_EQ(element->rect().width, 1920 - 40);
    EXPECT_FLOAT_EQ(element->rect().height, 60);
}

TEST(UiScreenTest, OverrideWinsOverTheScreenModel) {
    World world;
    SetScreen(world, 800, 600);
    EXPECT_EQ(UiScreen::Size(world), (Vec2{800, 600}));
    UiScreen::SetOverride(Vec2{1920, 1080});
    EXPECT_EQ(UiScreen::Size(world), (Vec2{1920, 1080}));
    // The override is set without naming a world, so it would outlast this test's world if it were
    // not cleared.
    UiScreen::SetOverride(std::nullopt);
    EXPECT_EQ(UiScreen::Size(world), (Vec2{800, 600}));
}

}  // namespace

namespace {

// One layout pass reads each element's parent rectangle from that same pass: a change high in
// the tree reaches the deepest element at once, where the element's own chain would put it.
TEST(UiLayoutWalkTest, OnePassPlacesEveryLevelFromItsParentsNewRectangle) {
    // Applies a single change to a settled tree. A plain function pointer is enough because the
    // lambdas capture nothing and receive what they touch as arguments.
    struct Change {
        const char* name;
        void (*apply)(World&, RectTransform& outer, RectTransform& middle, RectTransform& inner);
    };
    const Change changes[] = {
        {"outer resized",
         [](World&, RectTransform& o, RectTransform&, RectTransform&) {
             // The outer width becomes 0.5 * 1280 + 500 = 1140. The middle one stretches with it,
             // and the inner one hangs from the middle's top right corner, so the change has to
             // travel two levels down.
             o.SetSizeDelta({500, 90});
         }},
        {"middle anchors",
         [](World&, RectTransform&, RectTransform& m, RectTransform&) {
             m.SetAnchorMin({0.25f, 0});
             m.SetAnchorMax({1, 0.5f});
         }},
        {"inner pivot",
         [](World&, RectTransform&, RectTransform&, RectTransform& i) {
             i.SetPivot({0, 1});
         }},
        {"outer moved",
         [](World&, RectTransform& o, RectTransform&, RectTransform&) {
             o.SetAnchoredPosition({-70, 33});
         }},
        {"screen", [](World& w, RectTransform&, RectTransform&, RectTransform&) { SetScreen(w, 1000, 900); }},
    };
    for (const Change& c : changes) {
        // Adds the name of the change to a failure message, since the loop runs the same
        // expectations for each of them.
        SCOPED_TRACE(c.name);
        World world;
        SetScreen(world, 1280, 720);
        Canvas& canvas = WidgetFactory::CreateCanvas(world, "Canvas", {1280, 720}, 0.f);
        RectTransform& outer = WidgetFactory::CreateRect(canvas.transform(), "Outer", {10, 20}, {300, 200});
        outer.SetAnchorMin({0, 0});
        outer.SetAnchorMax({0.5f, 1});
        RectTransform& middle = WidgetFactory::CreateRect(outer.transform(), "Middle", {5, -5}, {-20, -20});
        middle.SetAnchorMin({0, 0});
        middle.SetAnchorMax({1, 1});
        RectTransform& inner = WidgetFactory::CreateRect(middle.transform(), "Inner", {}, {40, 10});
        inner.SetAnchorMin({1, 1});
        inner.SetAnchorMax({1, 1});
        // Settles the tree first, so the second layout has just the one change to carry through.
        UiSystem::UpdateLayout(world);

        c.apply(world, outer, middle, inner);
        UiSystem::UpdateLayout(world);
        // Positions are copied before SyncChain writes the transforms again; references would
        // compare the new values with themselves.
        Vec3 walked[] = {outer.transform().position(), middle.transform().position(),
                         inner.transform().position()};
        Vec3 before = walked[2];
        // The element's own chain is the reference: it recomputes every rectangle up to the canvas.
        inner.SyncChain();
        // Compared exactly, without a tolerance. Had the pass placed the element from a parent's
        // old rectangle, recomputing the chain would move it.
        EXPECT_EQ(inner.transform().position(), before);
        EXPECT_EQ(middle.transform().position(), walked[1]);
        EXPECT_EQ(outer.transform().position(), walked[0]);
        // The rectangle stored by the layout must equal the one computed on request.
        EXPECT_EQ(inner.laidOutRect(), inner.rect());
    }
}

}  // namespace

/*
 * Builds draw lists from a world's canvases and checks the order, geometry and style of the
 * resulting quads and texts. Most tests set up widgets, build a fresh list and compare it with
 * screen rectangles worked out by hand; building reads the widgets as they are, so many changes
 * need no world step in between. Images carry a number in their red channel, which lets a test
 * read the drawing order straight from the colours. Immediate-mode GUI is the exception: its calls
 * are recorded during a step and show up in the list built afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetFactory.h"

using namespace engine;

namespace {

class UiDrawListTest : public ::testing::Test {
protected:
    UiDrawListTest() { world.platform().screen().ReportWindow(1280, 720, FullScreenMode::Windowed); }

    // A null parent puts the image directly under the canvas. It is centred on its parent and 100
    // x 100, which in the 1280 x 720 window gives the rectangle (590, 310, 100, 100) used below.
    // Alpha must be above 0, or no quad would be drawn.
    Image& Tagged(Canvas& c, Transform* parent, const char* name, float tag) {
        Image& i = WidgetFactory::CreateImage(parent ? *parent : c.transform(), name, {}, {100, 100});
        i.color = {tag, 0, 0, 1};
        return i;
    }
    // Starts from an empty list each time, so two builds can be compared without leftovers from
    // the first.
    DrawList Build() {
        DrawList list;
        UiSystem::BuildDrawList(world, list);
        return list;
    }
    // Covers quads only; texts do not appear in the result. The tests compare the floats exactly,
    // which works because red reaches the quad unchanged.
    static std::vector<float> Tags(const DrawList& list) {
        std::vector<float> out;
        for (const DrawQuad& q : list.quads()) out.push_back(q.color.r);
        return out;
    }

    World world;
    // The last argument is the sorting order: 0 here, between the -2 and 3 of the canvases added
    // in the first test.
    Canvas& main = WidgetFactory::CreateCanvas(world, "Main", {1280, 720}, 0.f, 0);
};

TEST_F(UiDrawListTest, CanvasesBySortingOrderTreesInSiblingOrder) {
    Image& back = Tagged(main, nullptr, "Back", 0.2f);
    Tagged(main, &back.transform(), "Front", 0.3f);
    Tagged(main, nullptr, "Later", 0.4f);
    // Created before Low but sorted after it, so creation order alone would fail the check.
    Canvas& high = WidgetFactory::CreateCanvas(world, "High", {1280, 720}, 0.f, 3);
    Tagged(high, nullptr, "High", 0.5f);
    Canvas& low = WidgetFactory::CreateCanvas(world, "Low", {1280, 720}, 0.f, -2);
    Tagged(low, nullptr, "Low", 0.1f);
    Image& hidden = Tagged(main, nullptr, "Hidden", 0.9f);
    hidden.sceneObject().SetActive(false);
    Tagged(main, nullptr, "Disabled", 0.8f).SetEnabled(false);

    // Low (-2) gives 0.1, then Main (0) gives Back, its child Front and Later, then High (3) gives
    // 0.5. The inactive object (0.9) and the disabled component (0.8) leave no quad.
    EXPECT_EQ(Tags(Build()), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    // Moving a sibling first draws it first.
    world.Find("Main/Later")->transform().SetAsFirstSibling();
    // Front (0.3) still follows its parent Back (0.2); moving Later ahead does not split the
    // subtree.
    EXPECT_EQ(Tags(Build()), (std::vector<float>{0.1f, 0.4f, 0.2f, 0.3f, 0.5f}));
}

TEST_F(UiDrawListTest, ImageFillAndVisibility) {
    Image& dial = Tagged(main, nullptr, "Dial", 0.5f);
    dial.type = Image::ImageType::Filled;
    dial.fillMethod = Image::FillMethod::Radial360;
    dial.fillOrigin = 2;
    dial.fillClockwise = false;
    dial.fillAmount = 0.25f;
    DrawList list = Build();
    ASSERT_EQ(list.quads().size(), 1u);
    const DrawQuad& q = list.quads()[0];
    EXPECT_EQ(q.fillMethod, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(q.fillAmount, 0.25f);
    EXPECT_EQ(q.fillOrigin, 2);
    EXPECT_FALSE(q.fillClockwise);
    // The quad keeps its full rectangle although only a quarter is filled; the cut is described by
    // the fill fields alone.
    EXPECT_EQ(q.rect, (Rect{590, 310, 100, 100}));
    EXPECT_EQ(q.sprite, nullptr);

    // Values above 1 are clamped in the quad, and an amount of 0 drops the quad altogether, as
    // does zero alpha.
    dial.fillAmount = 1.5f;
    EXPECT_FLOAT_EQ(Build().quads()[0].fillAmount, 1);
    dial.fillAmount = 0;
    EXPECT_TRUE(Build().quads().empty());
    dial.fillAmount = 1;
    dial.color.a = 0;
    EXPECT_TRUE(Build().quads().empty());
    // A simple image ignores the fill settings.
    dial.color.a = 1;
    dial.type = Image::ImageType::Simple;
    dial.fillAmount = 0.1f;
    EXPECT_FLOAT_EQ(Build().quads()[0].fillAmount, 1);
}

TEST_F(UiDrawListTest, PreserveAspectAndRotation) {
    Sprite wide;
    wide.rect = {0, 0, 100, 50};
    Image& img = Tagged(main, nullptr, "Icon", 0.5f);
    img.sprite = &wide;
    img.preserveAspect = true;
    DrawList list = Build();
    // The sprite is 2:1, so in the 100 x 100 box it keeps the width and gets a height of 50,
    // centred: y = 310 + (100 - 50) / 2 = 335.
    EXPECT_EQ(list.quads()[0].rect, (Rect{590, 335, 100, 50}));
    EXPECT_EQ(list.quads()[0].sprite, &wide);

    img.preserveAspect = false;
    img.transform().SetLocalEulerAngles({0, 0, 90});
    // Kept in a variable because q refers into it; a reference into a temporary list would dangle.
    DrawList turned = Build();
    const DrawQuad& q = turned.quads()[0];
    EXPECT_NEAR(q.rotation, 90, 1e-3f);
    // The rectangle is the unrotated one, and the angle travels separately.
    EXPECT_NEAR(q.rect.x, 590, 1e-3f);
    EXPECT_NEAR(q.rect.width, 100, 1e-3f);
}

// Best fit shrinks a line that is wider than its box (headless: digits advance half an em), never
// below the minimum and never above the label's own size.
struct BestFitCase {
    const char* text;
    bool bestFit;
    int minSize;
    // The expected size in canvas units, before the canvas scale is applied.
    int drawn;
};

class UiBestFitTest : public ::testing::TestWithParam<BestFitCase> {};

TEST_P(UiBestFitTest, ALongLineShrinksToItsBox) {
    World world;
    world.platform().screen().ReportWindow(2560, 1440, FullScreenMode::Windowed);  // canvas scale 2
    Canvas& canvas = WidgetFactory::CreateCanvas(world, "Main", {1280, 720}, 0.f, 0);
    Text& t = WidgetFactory::CreateText(canvas.transform(), "Price", GetParam().text, {}, {60, 20});
    t.fontSize = 20;
    // Keeps the line from being wrapped, so the font size is what has to give.
    t.horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    t.resizeTextForBestFit = GetParam().bestFit;
    t.resizeTextMinSize = GetParam().minSize;
    EXPECT_EQ(t.drawnFontSize(), GetParam().drawn);
    DrawList list;
    UiSystem::BuildDrawList(world, list);
    ASSERT_EQ(list.texts().size(), 1u);
    // The size passed on for drawing is in screen pixels, hence the factor 2.
    EXPECT_FLOAT_EQ(list.texts()[0].style.fontSize, 2.f * static_cast<float>(GetParam().drawn));
    // At size 20 a digit is 10 wide, so the preferred width is 10 per character however far the
    // drawn text shrinks. Counting bytes works because the cases use plain digits.
    EXPECT_FLOAT_EQ(t.preferredWidth(), 10.f * static_cast<float>(std::string_view(GetParam().text).size()))
        << "measured at the label's own size";
}

// The expected size is the largest whole number for which digits x size / 2 fits in 60. Seven
// digits allow 120 / 7 = 17.14, so 17; ten allow 12. With a minimum of 14 the ten digits take 70
// and run over the box.
INSTANTIATE_TEST_SUITE_P(Lines, UiBestFitTest,
                         ::testing::Values(BestFitCase{"500", true, 6, 20},          // 30 of 60: fits
                                           BestFitCase{"123456", true, 6, 20},       // exactly 60
                                           BestFitCase{"1234567", true, 6, 17},      // 70 -> 59.5
                                           BestFitCase{"4294967295", true, 6, 12},   // 100 -> 60
                                           BestFitCase{"4294967295", true, 14, 14},  // the floor
                                           BestFitCase{"4294967295", false, 6, 20}));

TEST_F(UiDrawListTest, TextScalesWithTheCanvasAndKeepsItsTags) {
    // Replaces the fixture's window size before anything is built, so the lengths below come out
    // doubled.
    world.platform().screen().ReportWindow(2560, 1440, FullScreenMode::Windowed);  // canvas scale 2
    Text& t = WidgetFactory::CreateText(main.transform(), "Label", "血量:<color=red>12点</color>", {0, 100},
                                        {300, 40});
    t.fontSize = 20;
    t.alignment = Text::TextAnchor::MiddleRight;
    t.fontStyle = Text::FontStyle::Bold;
    t.color = {1, 1, 0, 1};
    Outline& o = t.sceneObject().AddComponent<Outline>();
    o.effectDistance = {2, -1};
    o.effectColor = {0, 0, 0, 0.5f};
    DrawList list = Build();
    ASSERT_EQ(list.texts().size(), 1u);
    const DrawText& d = list.texts()[0];
    // The tags stay in the text and richText is set, which leaves their interpretation to whoever
    // draws it.
    EXPECT_EQ(d.text, "血量:<color=red>12点</color>");
    EXPECT_TRUE(d.style.richText);
    EXPECT_FLOAT_EQ(d.style.fontSize, 40);
    EXPECT_TRUE(d.style.bold);
    EXPECT_FALSE(d.style.italic);
    EXPECT_EQ(d.style.alignment, TextAlignment::Right);
    EXPECT_EQ(d.style.color, (Color{1, 1, 0, 1}));
    // The 2 in effectDistance times the canvas scale of 2.
    EXPECT_FLOAT_EQ(d.style.outlineWidth, 4);
    EXPECT_FLOAT_EQ(d.style.outlineColor.a, 0.5f);
    // The centre is the screen centre (1280, 720) moved up by 100 x 2, and the size is 300 x 40
    // doubled.
    EXPECT_EQ(d.rect, (Rect{1280 - 300, 720 + 200 - 40, 600, 80}));
    EXPECT_TRUE(d.wrap);
}

TEST_F(UiDrawListTest, WorldSpaceCanvasDrawsThroughTheMainCameraUnderScreenCanvases) {
    SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    Camera& cam = camera.AddComponent<Camera>();
    cam.pixelWidth = 1280;
    cam.pixelHeight = 720;
    // The size is half the visible height: 720 pixels over 10 units.
    cam.orthographicSize = 5;  // 72 pixels per unit

    SceneObject& enemy = world.CreateObject("Enemy");
    enemy.transform().SetPosition({2, 1, 0});
    SceneObject& barCanvas = world.CreateObject("Canvas");
    // With false the local position is kept, so the canvas sits on the enemy itself.
    barCanvas.transform().SetParent(&enemy.transform(), false);
    barCanvas.transform().SetLocalScale({0.01f, 0.01f, 1});
    barCanvas.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
    // In world units the canvas is 100 x 0.01 by 20 x 0.01, or 1 x 0.2, which the camera turns
    // into 72 x 14.4 pixels.
    barCanvas.GetComponent<RectTransform>()->SetSizeDelta({100, 20});
    RectTransform& fill = WidgetFactory::CreateRect(barCanvas.transform(), "Fill", {}, {});
    // Anchors from corner to corner with a zero size stretch the fill over the whole canvas.
    fill.SetAnchorMin({0, 0});
    fill.SetAnchorMax({1, 1});
    fill.sceneObject().AddComponent<Image>().color = {0.7f, 0, 0, 1};
    Tagged(main, nullptr, "Hud", 0.2f);

    DrawList list = Build();
    ASSERT_EQ(Tags(list), (std::vector<float>{0.7f, 0.2f}));
    const DrawQuad& bar = list.quads()[0];
    // The enemy at (2, 1) is 2 x 72 pixels right of the screen centre and 72 above it.
    EXPECT_NEAR(bar.rect.center().x, 640 + 144, 1e-2f);
    EXPECT_NEAR(bar.rect.center().y, 360 + 72, 1e-2f);
    EXPECT_NEAR(bar.rect.width, 72, 1e-2f);
    EXPECT_NEAR(bar.rect.height, 14.4f, 1e-2f);

    // The game moves the enemy: the bar follows, and the canvas keeps its own transform.
    enemy.transform().SetPosition({-1, 0, 0});
    EXPECT_NEAR(Build().quads()[0].rect.center().x, 640 - 72, 1e-2f);
    EXPECT_NEAR(barCanvas.transform().localScale().x, 0.01f, 1e-6f);
    // Ray casts reach it through the camera too.
    EventSystem& events = WidgetFactory::CreateEventSystem(world);
    // Hud covers x 590..690, so the point at 568 misses it and the bar is the single hit.
    auto hits = events.RaycastAll({640 - 72, 360});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].sceneObject.get(), &fill.sceneObject());
}

TEST_F(UiDrawListTest, RegisteredAsTheWorldsDrawSourceWhileCanvasesExist) {
    Tagged(main, nullptr, "Panel", 0.5f);
    EXPECT_TRUE(UiSystem::IsRegistered(world));
    DrawList collected;
    CollectDrawLists(world, collected);
    EXPECT_EQ(Tags(collected), (std::vector<float>{0.5f}));
    // This was the only canvas, so the UI stops being a draw source after the next step. The
    // fixture's main reference must not be used from here on.
    world.Destroy(main.sceneObject());
    world.Step(0.02f);
    EXPECT_FALSE(UiSystem::IsRegistered(world));
    collected.Clear();
    CollectDrawLists(world, collected);
    EXPECT_TRUE(collected.empty());
}

class UiOverlay : public Component {
    ENGINE_COMPONENT(UiOverlay, Component)
public:
    std::string label = "Current Button : Space";
    std::string returned;
    // Keeps what the call hands back, so the test can compare it with the text passed in.
    void OnImmediateGui() override { returned = Gui::TextArea({0, 0, 250, 40}, label); }
};

class UiGuiLabels : public Component {
    ENGINE_COMPONENT(UiGuiLabels, Component)
public:
    void OnImmediateGui() override {
        Gui::Label({10, 10, 100, 20}, "label");
        Gui::Box({100, 100, 200, 50}, "box");
    }
};

TEST_F(UiDrawListTest, ImmediateModeTextAreaDrawsOnTopInGuiSpace) {
    Tagged(main, nullptr, "Panel", 0.5f);
    UiOverlay& overlay = world.CreateObject("UiOverlay").AddComponent<UiOverlay>();
    world.Step(0.02f);  // OnImmediateGui runs for started components
    DrawList list = Build();
    // The panel's quad, then the text area's background and its text. The index into commands
    // counts both kinds, while quads and texts are each numbered on their own.
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_EQ(list.commands()[1].kind, DrawCommand::Kind::Quad);
    EXPECT_EQ(list.commands()[2].kind, DrawCommand::Kind::Text);
    // Top-left GUI rect (0, 0, 250, 40) is the top of the 720-high screen.
    EXPECT_EQ(list.quads()[1].rect, (Rect{0, 680, 250, 40}));
    const DrawText& t = list.texts()[0];
    EXPECT_EQ(t.text, "Current Button : Space");
    EXPECT_EQ(t.style.alignment, TextAlignment::TopLeft);
    EXPECT_GE(t.rect.x, 0);
    EXPECT_LE(t.rect.yMax(), 720);
    EXPECT_EQ(overlay.returned, overlay.label);
    // UiGuiLabels draw no background; boxes centre their text at the top.
    overlay.SetEnabled(false);
    UiGuiLabels& labels = world.CreateObject("UiGuiLabels").AddComponent<UiGuiLabels>();
    world.Step(0.02f);
    // Assigning replaces the contents that t refers to, so t is no longer valid. The overlay's
    // text is gone because it was disabled before the last step.
    list = Build();
    ASSERT_EQ(list.texts().size(), 2u);
    EXPECT_EQ(list.quads().size(), 2u);  // the panel and the box
    EXPECT_EQ(list.texts()[0].text, "label");
    EXPECT_EQ(list.texts()[1].style.alignment, TextAlignment::Top);
    // GUI y runs down from the top and screen y runs up, so the bottom edge is the height minus
    // the GUI y minus the box height: 570.
    EXPECT_EQ(list.quads()[1].rect, (Rect{100, 720 - 100 - 50, 200, 50}));
    (void)labels;
    // Outside the pass nothing is recorded.
    EXPECT_FALSE(Gui::inPass());
    // The call still returns its text, so callers get a usable value at any time.
    EXPECT_EQ(Gui::TextArea({0, 0, 10, 10}, "x"), "x");
}

}  // namespace

/*
 * Checks text drawing by stepping a world in a test window, capturing the frame and counting
 * pixels near an expected colour inside a computed box. World text is added as components, while
 * the screen label goes through a temporary draw list source. Styles have to be set before
 * world.Step and Capture has to follow it, because the step is what draws. The glyph cache test
 * reads the renderer's statistics instead of pixels.
 */
#include "WindowTestSupport.h"

#include "engine/render/DrawList.h"
#include "engine/render/WorldText.h"
#include "engine/sdl/FontLibrary.h"

using namespace engine;
using namespace wintest;

namespace {

class TextTest : public WindowTest {
protected:
    // Returns the live component, so a test can still set size, colour or alignment before the
    // step that draws it.
    WorldText& AddText(const std::string& text, Vec3 pos) {
        auto& g = world.CreateObject("text");
        g.transform().SetPosition(pos);
        auto& t = g.AddComponent<WorldText>();
        t.text = text;
        return t;
    }
    // Window box around a world point, half-size in world units.
    SDL_Rect BoxAround(float x, float y, float halfW, float halfH) const {
        // Window y runs downwards, so the corner with the larger world y is the top left one, and
        // width and height come out positive.
        SDL_Point a = WorldToWindow(x - halfW, y + halfH), b = WorldToWindow(x + halfW, y - halfH);
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
};

// The bool goes to SetSoftwareRasterizer, so each test of this suite runs once per drawing path
// against the same expectations.
class TextPathTest : public TextTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TextPathTest, ChineseTextWithOutlineIsDrawnWithFaceAndOutlineColours) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    ASSERT_TRUE(app->renderer().text().fonts().defaultHasChinese())
        << "no font with Chinese glyphs: install the package fonts-wqy-microhei";
    WorldText& t = AddText("清除了子弹", {0, 0, 0});
    t.fontSize = 10;
    t.bold = true;
    t.italic = true;
    t.color = {1, 0.92f, 0.016f, 1};
    t.outlineWidth = 0.25f;
    world.Step(0.016f);
    Frame f = Capture();
    KeepScreenshot(std::string("chinese_outline_") + (GetParam() ? "raster" : "geometry"));

    SDL_Rect box = BoxAround(0, 0, 3.5f, 0.8f);
    const Rgb bg{51, 102, 153};
    int ink = f.Count(box.x, box.y, box.x + box.w, box.y + box.h, [&](Rgb c) { return !Near(c, bg, 8); });
    // The face colour in bytes: 0.92 * 255 is about 235 and 0.016 * 255 about 4.
    int face = f.Count(box.x, box.y, box.x + box.w, box.y + box.h, [](Rgb c) {
        return Near(c, {255, 235, 4}, 30);
    });
    // The test sets no outlineColor, so this count relies on the default being black.
    int outline = f.Count(box.x, box.y, box.x + box.w, box.y + box.h, [](Rgb c) {
        return Near(c, {0, 0, 0}, 30);
    });
    EXPECT_GT(ink, 2000) << "text box has almost no ink";
    EXPECT_GT(face, 300) << "no face colour";
    EXPECT_GT(outline, 300) << "no outline colour";
    // Nothing outside the text's box.
    int stray = f.Count(0, 0, f.w, box.y - 4, [&](Rgb c) { return !Near(c, bg, 8); });
    // The strip counted spans the full window width, from the top row down to four pixels above
    // the box.
    EXPECT_EQ(stray, 0);
}

TEST_P(TextPathTest, RichTextLabelShowsBothColours) {
    OPEN_WINDOW_OR_SKIP();
    app->renderer().SetSoftwareRasterizer(GetParam());
    DrawText label;
    label.text = "时间:<color=cyan>12.50秒</color> <color=#FF0000>失败</color>";
    label.style.fontSize = 60;
    label.style.color = {1, 1, 1, 1};
    label.style.alignment = TextAlignment::Left;
    label.rect = {100, 800, 1200, 100};  // logical, bottom-left origin
    // The lambda holds label by reference, so the source must be removed before label goes out of
    // scope.
    DrawListSourceId id = AddDrawListSource(world, [&](World&, DrawList& out) { out.AddText(label); });
    world.Step(0.016f);
    Frame f = Capture();
    KeepScreenshot("rich_text");
    RemoveDrawListSource(id);

    // The label's rect in window pixels (2/3 of logical, y flipped).
    int x0 = 100 * 2 / 3, x1 = 1300 * 2 / 3, y0 = (1080 - 900) * 2 / 3, y1 = (1080 - 800) * 2 / 3;
    // The label's top edge is 800 + 100 = 900. With integer division the box becomes x 66 to 866
    // and y 120 to 186.
    int white = f.Count(x0, y0, x1, y1, [](Rgb c) { return Near(c, {255, 255, 255}, 20); });
    int cyan = f.Count(x0, y0, x1, y1, [](Rgb c) { return Near(c, {0, 255, 255}, 20); });
    int red = f.Count(x0, y0, x1, y1, [](Rgb c) { return Near(c, {255, 0, 0}, 20); });
    EXPECT_GT(white, 100);
    EXPECT_GT(cyan, 100);
    EXPECT_GT(red, 100);
    // Runs keep their order: the cyan number lies left of the red word.
    auto meanX = [&](Rgb want) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Near(f.at(x, y), want, 20)) {
                    sum += x;
                    ++n;
                }
        // A colour with no pixels yields 0, which for cyan would pass the comparison below, so the
        // order check means something only together with the counts above.
        return n ? sum / n : 0.0;
    };
    EXPECT_LT(meanX({0, 255, 255}), meanX({255, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Paths, TextPathTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Rasterizer" : "RenderGeometry";
                         });

TEST_F(TextTest, ChangingNumbersNeedNoRasterisationOnceTheirGlyphsAreCached) {
    OPEN_WINDOW_OR_SKIP();
    std::vector<WorldText*> texts;
    for (int i = 0; i < 50; ++i) {
        WorldText& t = AddText("0", {-8.f + i * 0.3f, 0, 0});
        t.outlineWidth = 0.25f;
        texts.push_back(&t);
    }
    // The minus binds before the %, and % keeps the sign, so the values are negative with at most
    // six digits. Seed 1 gives text 0 "-7919"; seed 11 gives text 49 -5218830 % 1000000, which is
    // "-218830".
    auto show = [&](int seed) {
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i]->text = std::to_string(-(seed * 7919 + static_cast<int>(i) * 104729) % 1000000);
    };
    show(1);
    world.Step(0.016f);
    // Every digit and the minus sign, face and outline.
    texts[0]->text = "-0123456789";
    world.Step(0.016f);
    // Shows that the counter does move, otherwise the zeros expected below would prove nothing.
    EXPECT_GT(app->renderer().stats().glyphRasterisationsTotal, 0u);
    // Seeds from 2 on give strings not shown before, so a cache of whole strings would not be
    // enough; the single glyphs have to be reused.
    for (int frame = 2; frame < 12; ++frame) {
        show(frame);
        world.Step(0.016f);
        EXPECT_EQ(app->renderer().stats().glyphRasterisations, 0u) << "frame " << frame;
        EXPECT_EQ(app->renderer().stats().worldTexts, 50);
    }
}

TEST_F(TextTest, FadingOutlinedTextBlendsAsOneLayer) {
    OPEN_WINDOW_OR_SKIP();
    WorldText& t = AddText("中中", {0, 0, 0});
    t.fontSize = 20;
    t.color = {1, 1, 0, 0.5f};
    t.outlineColor = {0, 0, 0, 0.5f};
    t.outlineWidth = 0.25f;
    world.Step(0.016f);
    Frame f = Capture();
    SDL_Rect box = BoxAround(0, 0, 2.5f, 1.5f);
    // Inside the strokes: half the yellow face over the background, no outline beneath it.
    const Rgb halfFace{(51 + 255) / 2, (102 + 255) / 2, 153 / 2};
    // halfFace is (153, 178, 76) and halfOutline (25, 51, 76). Were the outline blended under the
    // face as well, the strokes would come out near (140, 153, 38), outside the tolerance of 6.
    const Rgb halfOutline{51 / 2, 102 / 2, 153 / 2};
    int face =
        f.Count(box.x, box.y, box.x + box.w, box.y + box.h, [&](Rgb c) { return Near(c, halfFace, 6); });
    int outline =
        f.Count(box.x, box.y, box.x + box.w, box.y + box.h, [&](Rgb c) { return Near(c, halfOutline, 6); });
    EXPECT_GT(face, 500);
    EXPECT_GT(outline, 200);
}

TEST_F(TextTest, AlignmentPlacesTextAroundItsAnchor) {
    OPEN_WINDOW_OR_SKIP();
    WorldText& left = AddText("MMMM", {0, 2, 0});
    left.alignment = TextAlignment::Left;  // starts at the anchor
    // Its own row, well below the first text, keeps each ink count to one text.
    WorldText& right = AddText("MMMM", {0, -2, 0});
    right.alignment = TextAlignment::Right;  // ends at the anchor
    world.Step(0.016f);
    Frame f = Capture();
    const Rgb bg{51, 102, 153};
    SDL_Point a = WorldToWindow(0, 2), b = WorldToWindow(0, -2);
    // Both strips reach 200 pixels sideways and leave out the 2 pixels next to the anchor, so a
    // soft glyph edge there does not count as ink on the wrong side.
    auto inkLeftOf = [&](SDL_Point p) {
        return f.Count(p.x - 200, p.y - 30, p.x - 2, p.y + 30, [&](Rgb c) { return !Near(c, bg, 8); });
    };
    auto inkRightOf = [&](SDL_Point p) {
        return f.Count(p.x + 2, p.y - 30, p.x + 200, p.y + 30, [&](Rgb c) { return !Near(c, bg, 8); });
    };
    EXPECT_EQ(inkLeftOf(a), 0);
    EXPECT_GT(inkRightOf(a), 100);
    EXPECT_GT(inkLeftOf(b), 100);
    EXPECT_EQ(inkRightOf(b), 0);
}

}  // namespace

/*
 * Casts screen points through one or more canvases and checks which graphics are hit and in what
 * order. Most tests build overlapping squares and query the event system directly, with no world
 * step in between, so a cast has to reflect the hierarchy as it stands at the call. Only the hover
 * query depends on stepping, because it reports what the last processed mouse move found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WidgetFactory.h"

using namespace engine;

namespace {

class UiRaycastTest : public ::testing::Test {
protected:
    UiRaycastTest() { world.platform().screen().ReportWindow(1280, 720, FullScreenMode::Windowed); }

    // With the default arguments a square covers x 590 to 690 and y 310 to 410, so all squares
    // made that way overlap at the screen centre.
    Image& Square(Canvas& c, const char* name, Vec2 pos = {}, Vec2 size = {100, 100}) {
        return WidgetFactory::CreateImage(c.transform(), name, pos, size);
    }
    // Keeps the order of the cast, nearest first, so the expected lists read from front to back.
    std::vector<std::string> NamesAt(Vec2 p) {
        std::vector<std::string> out;
        for (const RaycastResult& r : events.RaycastAll(p)) out.push_back(r.sceneObject->name());
        return out;
    }

    World world;
    EventSystem& events = WidgetFactory::CreateEventSystem(world);
    Canvas& main = WidgetFactory::CreateCanvas(world, "Main", {1280, 720}, 0.f, 0);
};

TEST_F(UiRaycastTest, NearestFirstAcrossSiblingsChildrenAndCanvases) {
    Square(main, "First");
    Image& second = Square(main, "Second");
    // Covers x 615 to 665. The second cast at x 680 therefore misses it but still hits the 100
    // wide squares, which reach 690.
    WidgetFactory::CreateImage(second.transform(), "SecondChild", {}, {50, 50});
    Canvas& top = WidgetFactory::CreateCanvas(world, "Top", {1280, 720}, 0.f, 5);
    Square(top, "OnTop");
    // Created last but sorted below everything.
    Canvas& under = WidgetFactory::CreateCanvas(world, "Under", {1280, 720}, 0.f, -1);
    Square(under, "Underneath");

    EXPECT_EQ(NamesAt({640, 360}),
              (std::vector<std::string>{"OnTop", "SecondChild", "Second", "First", "Underneath"}));
    // Outside the child only its parent and the others are hit.
    EXPECT_EQ(NamesAt({640 + 40, 360}), (std::vector<std::string>{"OnTop", "Second", "First", "Underneath"}));
    EXPECT_TRUE(NamesAt({10, 10}).empty());
}

TEST_F(UiRaycastTest, SkipsNonTargetsInactiveObjectsAndDisabledGraphics) {
    Square(main, "Bottom");
    Square(main, "NotATarget").SetRaycastTarget(false);
    Image& hidden = Square(main, "Hidden");
    hidden.sceneObject().SetActive(false);
    Image& parentOff = Square(main, "ParentOff");
    // The child is active itself and lies under the point; only its parent being off keeps it out
    // of the result.
    WidgetFactory::CreateImage(parentOff.transform(), "ChildOfInactive", {}, {100, 100});
    parentOff.sceneObject().SetActive(false);
    Square(main, "Disabled").SetEnabled(false);
    EXPECT_EQ(NamesAt({640, 360}), (std::vector<std::string>{"Bottom"}));

    // Sorts above the main canvas, so its square would come first if the inactive canvas were not
    // skipped.
    Canvas& off = WidgetFactory::CreateCanvas(world, "OffCanvas", {1280, 720}, 0.f, 9);
    Square(off, "OnInactiveCanvas");
    off.sceneObject().SetActive(false);
    EXPECT_EQ(NamesAt({640, 360}), (std::vector<std::string>{"Bottom"}));
    // Hidden comes back in front of Bottom, since it is the later sibling.
    hidden.sceneObject().SetActive(true);
    EXPECT_EQ(NamesAt({640, 360}), (std::vector<std::string>{"Hidden", "Bottom"}));
}

TEST_F(UiRaycastTest, ResultsCarryDepthOrderAndPosition) {
    Square(main, "A");
    Square(main, "B");
    auto hits = events.RaycastAll({650, 370});
    ASSERT_EQ(hits.size(), 2u);
    // A larger depth is nearer to the viewer, while index simply counts the results from 0.
    EXPECT_GT(hits[0].depth, hits[1].depth);
    EXPECT_EQ(hits[0].index, 0);
    EXPECT_EQ(hits[1].index, 1);
    EXPECT_EQ(hits[0].screenPosition, (Vec2{650, 370}));
    EXPECT_TRUE(hits[0].isValid());
}

TEST_F(UiRaycastTest, PointerOverObjectFollowsTheMouse) {
    Square(main, "Panel");
    world.input().QueueMouseMove({640, 360});
    // The hover state changes only when the queued move is processed, so each move needs its own
    // step.
    world.Step(0.02f);
    EXPECT_TRUE(events.IsPointerOverObject());
    world.input().QueueMouseMove({20, 20});
    world.Step(0.02f);
    EXPECT_FALSE(events.IsPointerOverObject());
    EXPECT_EQ(EventSystem::current(), &events);
}

TEST_F(UiRaycastTest, ScaledCanvasHitsInScreenPixels) {
    world.platform().screen().ReportWindow(2560, 1440, FullScreenMode::Windowed);  // canvas scale 2
    // At scale 2 the centre is x 1280, the offset of 100 becomes 200 pixels and the half width of
    // 50 becomes 100. The right edge is at 1580, so 1579 hits and 1581 misses.
    Square(main, "Big", {100, 0}, {100, 100});
    EXPECT_EQ(NamesAt({1280 + 200 + 99, 720}), (std::vector<std::string>{"Big"}));
    EXPECT_TRUE(NamesAt({1280 + 200 + 101, 720}).empty());
}

}  // namespace

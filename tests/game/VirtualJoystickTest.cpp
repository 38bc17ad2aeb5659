/*
 * Checks an on-screen joystick and a draggable panel by giving them pointer positions and reading
 * back input vector, handle and panel placement. Each fixture builds its widgets in the
 * constructor and steps one frame before the test body starts. Most tests then call the pointer
 * handlers directly and see the result at once; two go through queued mouse input and the event
 * system, which needs a frame for each step. Positions are written as offsets from the middle of
 * the screen, where the widgets under test are centred.
 */
#include <gtest/gtest.h>

#include <string>

#include "Script/UI/Draggable.h"
#include "Script/UI/VirtualJoystick.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WidgetFactory.h"

using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

// Half of 1280 × 720. Disc and panel sit here, so an offset added to it is also the offset from
// their centre.
constexpr Vec2 kCentre{640, 360};
// Scale and rotation differ from the defaults, so a handle reset to scale 1 or angle 0 would not
// pass for one restored to its original state.
constexpr Vec3 kHandleScale{1.5f, 1.25f, 1};
constexpr Vec3 kHandleRotation{0, 0, 10};

engine::PointerEventData At(Vec2 screen) {
    engine::PointerEventData e;
    e.position = screen;
    return e;
}

// A 1280 × 720 screen canvas at scale 1, so canvas units are screen pixels from the centre.
class UiFixture : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the canvas already exists when the window
    // size is reported. The frame stepped by the derived constructors comes after it.
    UiFixture() { world.platform().screen().ReportWindow(1280, 720, engine::FullScreenMode::Windowed); }
    void Frame() { world.Step(0.02f); }
    void MouseTo(Vec2 p) {
        world.input().QueueMouseMove(p);
        Frame();
    }
    void MouseButton(bool down) {
        world.input().QueueMouseButton(0, down);
        Frame();
    }

    // Must be declared before events and canvas, whose initialisers use it.
    World world;
    engine::EventSystem& events = engine::WidgetFactory::CreateEventSystem(world);
    engine::Canvas& canvas = engine::WidgetFactory::CreateCanvas(world, "Canvas", {1280, 720}, 0.f);
};

// ---- joystick -----------------------------------------------------------------------------------

class JoystickFixture : public UiFixture {
protected:
    explicit JoystickFixture(Vec2 discSize = {200, 200}) {
        disc = &engine::WidgetFactory::CreateImage(canvas.transform(), "JoystickController", {}, discSize);
        knob = &engine::WidgetFactory::CreateImage(disc->transform(), "Handle", {}, {60, 60});
        knob->transform().SetLocalScale(kHandleScale);
        knob->transform().SetLocalEulerAngles(kHandleRotation);
        // Added once the handle has its own scale and rotation, the values the tests expect it to
        // return to.
        stick = &disc->sceneObject().AddComponent<VirtualJoystick>();
        stick->joystickBackground = disc;
        stick->joystickHandle = knob;
        Frame();
    }
    Vec2 handlePosition() const { return knob->rectTransform().anchoredPosition(); }
    Vec3 handleScale() const { return knob->transform().localScale(); }
    Vec3 handleRotation() const { return knob->transform().localEulerAngles(); }

    engine::Image* disc = nullptr;
    engine::Image* knob = nullptr;
    VirtualJoystick* stick = nullptr;
};

struct DragCase {
    const char* name;
    Vec2 finger;  // from the disc's centre, in screen pixels
    // The finger's offset divided by half the disc's size on each axis, shortened to length 1 if
    // it is longer.
    Vec2 input;
    Vec2 handle;
    Vec3 rotation;
    Vec3 scale;
};

class JoystickDragTest : public JoystickFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDragTest, DragGivesTheInputVectorAndPlacesAndTurnsTheHandle) {
    const DragCase& c = GetParam();
    stick->OnDrag(At(kCentre + c.finger));
    const Vec2 v = stick->GetInputVector();
    EXPECT_FLOAT_EQ(v.x, c.input.x);
    EXPECT_FLOAT_EQ(v.y, c.input.y);
    // The small allowance covers rounding when a long vector is shortened to length 1.
    EXPECT_LE(v.Magnitude(), 1.f + 1e-6f);
    EXPECT_NEAR(handlePosition().x, c.handle.x, 1e-4f);
    EXPECT_NEAR(handlePosition().y, c.handle.y, 1e-4f);
    EXPECT_EQ(handleRotation(), c.rotation);
    EXPECT_EQ(handleScale(), c.scale);
}

// Facing left is shown by a negative x scale; the other axes keep their size.
constexpr Vec3 kMirrored{-kHandleScale.x, kHandleScale.y, kHandleScale.z};

// The disc is 200 wide, so offsets are divided by 100. {300, 400} becomes (3, 4) with length 5, is
// shortened to (0.6, 0.8) and puts the handle at (60, 80). A y of 0.25 does not turn the handle
// yet, while 0.6 turns it to 90 and -0.3 to -90 degrees. An x of -0.5 mirrors it, but -0.1 does
// not, and a turned handle is not mirrored either.
INSTANTIATE_TEST_SUITE_P(
    Table, JoystickDragTest,
    ::testing::Values(
        DragCase{"RightInside", {50, 0}, {0.5f, 0}, {50, 0}, kHandleRotation, kHandleScale},
        DragCase{"LeftInsideMirrors", {-50, 10}, {-0.5f, 0.1f}, {-50, 10}, kHandleRotation, kMirrored},
        DragCase{"LeftAtTheTurnLimitStillMirrors",
                 {-50, 25},
                 {-0.5f, 0.25f},
                 {-50, 25},
                 kHandleRotation,
                 kMirrored},
        DragCase{"UpTurns", {-20, 60}, {-0.2f, 0.6f}, {-20, 60}, {0, 0, 90}, kHandleScale},
        DragCase{"DownTurns", {40, -30}, {0.4f, -0.3f}, {40, -30}, {0, 0, -90}, kHandleScale},
        DragCase{"TwiceTheRadiusStopsAtTheRim", {200, 0}, {1, 0}, {100, 0}, kHandleRotation, kHandleScale},
        DragCase{"FarOutDiagonal", {300, 400}, {0.6f, 0.8f}, {60, 80}, {0, 0, 90}, kHandleScale},
        DragCase{"CentreResets", {5, -5}, {0.05f, -0.05f}, {5, -5}, kHandleRotation, kHandleScale},
        DragCase{"SmallLeftResets", {-10, 0}, {-0.1f, 0}, {-10, 0}, kHandleRotation, kHandleScale}),
    [](const auto& p) { return std::string(p.param.name); });

// No frame is stepped between release and checks, so the handler itself must do the whole reset.
TEST_F(JoystickFixture, ReleaseReturnsInputAndHandleAtOnce) {
    stick->OnDrag(At(kCentre + Vec2{-80, 0}));
    ASSERT_EQ(handleScale(), kMirrored);
    stick->OnPointerUp(At(kCentre + Vec2{-80, 0}));
    EXPECT_EQ(stick->GetInputVector(), (Vec2{0, 0}));
    EXPECT_EQ(handlePosition(), (Vec2{0, 0}));
    EXPECT_EQ(handleScale(), kHandleScale);
    EXPECT_EQ(handleRotation(), kHandleRotation);
}

TEST_F(JoystickFixture, TurningBackFromUpRestoresTheOriginalRotation) {
    stick->OnDrag(At(kCentre + Vec2{0, 90}));
    ASSERT_EQ(handleRotation(), (Vec3{0, 0, 90}));
    stick->OnDrag(At(kCentre + Vec2{90, 0}));
    EXPECT_EQ(handleRotation(), kHandleRotation);
    EXPECT_EQ(handleScale(), kHandleScale);
}

TEST_F(JoystickFixture, ThroughTheEventSystemATapMovesTheHandleAndReleaseCentresIt) {
    MouseTo(kCentre + Vec2{50, 0});
    MouseButton(true);
    EXPECT_EQ(stick->GetInputVector(), (Vec2{0.5f, 0}));  // the press alone, before any drag

    // Starts the drag. The next move asks for 300 / 100 = 3, which is cut to 1 and leaves the
    // handle on the rim at 100.
    MouseTo(kCentre + Vec2{0, 80});  // past the drag threshold
    MouseTo(kCentre + Vec2{0, 300});
    EXPECT_EQ(stick->GetInputVector(), (Vec2{0, 1}));
    EXPECT_EQ(handlePosition(), (Vec2{0, 100}));
    EXPECT_EQ(handleRotation(), (Vec3{0, 0, 90}));

    MouseButton(false);
    EXPECT_EQ(stick->GetInputVector(), (Vec2{0, 0}));
    EXPECT_EQ(handlePosition(), (Vec2{0, 0}));
}

TEST_F(JoystickFixture, WithoutABackgroundADragChangesNothing) {
    // Only the background is cleared; the handle is still assigned and must stay where it is.
    stick->joystickBackground.reset();
    stick->OnDrag(At(kCentre + Vec2{50, 0}));
    EXPECT_EQ(stick->GetInputVector(), (Vec2{0, 0}));
    EXPECT_EQ(handlePosition(), (Vec2{0, 0}));
}

class WideJoystickTest : public JoystickFixture {
protected:
    WideJoystickTest() : JoystickFixture({200, 100}) {}
};

TEST_F(WideJoystickTest, EachAxisIsMeasuredAgainstItsOwnSide) {
    // Half the sides are 100 and 50, so 50 / 100 and 25 / 50 both give 0.5. The length of about
    // 0.71 needs no shortening.
    stick->OnDrag(At(kCentre + Vec2{50, 25}));
    EXPECT_EQ(stick->GetInputVector(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(handlePosition(), (Vec2{50, 25}));
}

class FlatJoystickTest : public JoystickFixture {
protected:
    FlatJoystickTest() : JoystickFixture({200, 0}) {}
};

TEST_F(FlatJoystickTest, ADiscWithoutAreaIgnoresTheFinger) {
    stick->OnDrag(At(kCentre + Vec2{50, 0}));
    const Vec2 v = stick->GetInputVector();
    // With a height of 0 the y axis would divide 0 by 0. The resulting NaN equals nothing, so this
    // comparison would catch it.
    EXPECT_EQ(v, (Vec2{0, 0}));
    EXPECT_EQ(handlePosition(), (Vec2{0, 0}));
}

// ---- draggable panel ----------------------------------------------------------------------------

// A 400 × 300 parent in the middle of the screen with a 100 × 50 panel at its centre.
class DraggableTest : public UiFixture {
protected:
    DraggableTest() {
        parent = &engine::WidgetFactory::CreateImage(canvas.transform(), "Parent", {}, {400, 300});
        panel = &engine::WidgetFactory::CreateImage(parent->transform(), "Panel", {}, {100, 50});
        drag = &panel->sceneObject().AddComponent<Draggable>();
        Frame();
    }
    Vec2 anchored() const { return panel->rectTransform().anchoredPosition(); }

    engine::Image* parent = nullptr;
    engine::Image* panel = nullptr;
    Draggable* drag = nullptr;
};

TEST_F(DraggableTest, CreationFindsBothRectanglesAndTheRangeThatKeepsThePanelInside) {
    EXPECT_EQ(drag->rectTransform.get(), &panel->rectTransform());
    EXPECT_EQ(drag->parentRectTransform.get(), &parent->rectTransform());
    // Half the difference of the sizes: (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125 either way
    // from the centre.
    EXPECT_EQ(drag->minPosition, (Vec2{-150, -125}));
    EXPECT_EQ(drag->maxPosition, (Vec2{150, 125}));
}

struct ClampCase {
    Vec2 in, out;
};

class DraggableClampTest : public DraggableTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(DraggableClampTest, ClampsEachAxisToTheRange) {
    EXPECT_EQ(drag->ClampPosition(GetParam().in), GetParam().out);
}

// The limits themselves are allowed, and each axis is clamped alone: {0, -500} keeps its x and
// becomes {0, -125}.
INSTANTIATE_TEST_SUITE_P(Table, DraggableClampTest,
                         ::testing::Values(ClampCase{{0, 0}, {0, 0}}, ClampCase{{150, -125}, {150, -125}},
                                           ClampCase{{151, 0}, {150, 0}}, ClampCase{{0, -500}, {0, -125}},
                                           ClampCase{{-1000, 1000}, {-150, 125}},
                                           ClampCase{{20, 30}, {20, 30}}));

// The press at (10, 5) fixes the grip, so the pointer at (60, 25) puts the panel at (50, 20). The
// second drag is still measured from that grip, not from the previous drag.
TEST_F(DraggableTest, ThePanelKeepsItsGripPointUnderThePointer) {
    drag->OnPointerDown(At(kCentre + Vec2{10, 5}));
    drag->OnDrag(At(kCentre + Vec2{60, 25}));
    EXPECT_EQ(anchored(), (Vec2{50, 20}));
    drag->OnDrag(At(kCentre + Vec2{-40, -65}));
    EXPECT_EQ(anchored(), (Vec2{-50, -70}));
}

TEST_F(DraggableTest, DraggedPastTheEdgeThePanelStaysFlushWithIt) {
    drag->OnPointerDown(At(kCentre));
    drag->OnDrag(At(kCentre + Vec2{1000, -1000}));
    EXPECT_EQ(anchored(), (Vec2{150, -125}));
    // The screen rectangles are read after a frame, once the new position has gone through a step.
    Frame();
    const engine::Rect outer = parent->rectTransform().screenRect();
    const engine::Rect inner = panel->rectTransform().screenRect();
    EXPECT_FLOAT_EQ(inner.xMax(), outer.xMax());
    EXPECT_FLOAT_EQ(inner.y, outer.y);
}

// Without a press there is no grip point to measure from, so the drag must be ignored.
TEST_F(DraggableTest, ADragWithoutAPressLeavesThePanel) {
    drag->OnDrag(At(kCentre + Vec2{60, 25}));
    EXPECT_EQ(anchored(), (Vec2{0, 0}));
}

TEST_F(DraggableTest, ThroughTheEventSystemThePanelFollowsTheMouse) {
    MouseTo(kCentre + Vec2{20, 10});
    MouseButton(true);
    MouseTo(kCentre + Vec2{60, 10});  // past the drag threshold
    EXPECT_EQ(anchored(), (Vec2{40, 0}));
    // The grip is 20 right of the centre, so this asks for -520 and is held at -150.
    MouseTo(kCentre + Vec2{-500, 10});
    EXPECT_EQ(anchored(), (Vec2{-150, 0}));
    MouseButton(false);
    Frame();
    EXPECT_EQ(anchored(), (Vec2{-150, 0}));  // it stays where it was let go
}

// Uses a bare world, without canvas or event system, so the parent reference stays empty and both
// handlers must cope with that.
TEST(DraggableWithoutParentTest, APanelWithoutAParentRectangleIgnoresThePointer) {
    World world;
    engine::SceneObject& g = world.CreateObject("Loose");
    auto& rect = g.AddComponent<engine::RectTransform>();
    auto& drag = g.AddComponent<Draggable>();
    EXPECT_FALSE(drag.parentRectTransform);
    drag.OnPointerDown(At({10, 10}));
    drag.OnDrag(At({50, 50}));
    EXPECT_EQ(rect.anchoredPosition(), (Vec2{0, 0}));
}

}  // namespace

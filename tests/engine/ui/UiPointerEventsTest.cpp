/*
 * Feeds queued mouse and touch input to a world holding one UI pad and checks which pointer events
 * come out, in what order and with what data. The pad carries a recorder that appends each
 * callback it receives to a log, and the tests compare that log with an expected sequence. Input
 * is only queued by the calls on the world's input; it takes effect when the world is stepped, so
 * each action is followed by a frame. Mouse events carry pointer id -1, while a touch carries its
 * own finger id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetFactory.h"

using namespace engine;

namespace {

struct Logged {
    std::string what;
    int pointerId;
    Vec2 position;
    Vec2 delta;
};

// Like a game's on-screen joystick: a plain component with the handler interfaces.
class UiRecorder : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    ENGINE_COMPONENT(UiRecorder, Component)
public:
    // Grows for the whole test and is never cleared, so tests can index it from the first event of
    // the test.
    std::vector<Logged> log;
    // Copies the values out of the event, so an entry keeps the position and delta of its own
    // moment even as the pointer moves on.
    void Add(const char* what, const PointerEventData& e) {
        log.push_back({what, e.pointerId, e.position, e.delta});
    }
    void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Add("begin", e); }
    void OnDrag(const PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Add("end", e); }
    void OnPointerEnter(const PointerEventData& e) override { Add("enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Add("exit", e); }
    // Strips ids and positions so that a whole event order can be compared in a single
    // expectation.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Logged& l : log) out.push_back(l.what);
        return out;
    }
};

class UiPointerEventsTest : public ::testing::Test {
protected:
    UiPointerEventsTest() {
        // The window has the same size as the canvas reference, so one canvas unit is one pixel
        // and the centred 200 x 200 pad covers x 540 to 740 and y 260 to 460.
        world.platform().screen().ReportWindow(1280, 720, FullScreenMode::Windowed);
        Image& pad = WidgetFactory::CreateImage(canvas.transform(), "Pad", {}, {200, 200});
        recorder = &pad.sceneObject().AddComponent<UiRecorder>();
        world.Step(0.02f);
    }
    void Frame() { world.Step(0.02f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Spends one frame per move. Two moves queued without a step between them would not give two
    // separate per-frame deltas.
    void Mouse(Vec2 p) {
        world.input().QueueMouseMove(p);
        Frame();
    }

    // Must stay the first member: the initialisers of events and canvas below take it, and members
    // are built in declaration order. The constructor body then runs with all of them ready.
    World world;
    EventSystem& events = WidgetFactory::CreateEventSystem(world);
    Canvas& canvas = WidgetFactory::CreateCanvas(world, "Canvas", {1280, 720}, 0.f);
    UiRecorder* recorder = nullptr;
};

// Checks that deltas are measured from frame to frame and not from the press: the first drag
// reports 625 - 605 = 20 and 310 - 300 = 10, the next one 640 - 625 = 15. On release the order is
// up, click, end. No exit follows, because the mouse is still over the pad.
TEST_F(UiPointerEventsTest, MouseDownDragWithDeltasUpThenClick) {
    Mouse({600, 300});
    world.input().QueueMouseButton(0, true);
    Frame();
    Mouse({605, 300});  // below the drag threshold: no drag yet
    Mouse({625, 310});  // past it: the drag begins with this frame's movement
    Mouse({640, 310});
    world.input().QueueMouseButton(0, false);
    Frame();

    EXPECT_EQ(recorder->names(),
              (std::vector<std::string>{"enter", "down", "begin", "drag", "drag", "up", "click", "end"}));
    const auto& log = recorder->log;
    EXPECT_EQ(log[1].position, (Vec2{600, 300}));
    EXPECT_EQ(log[3].delta, (Vec2{20, 10}));
    EXPECT_EQ(log[3].position, (Vec2{625, 310}));
    EXPECT_EQ(log[4].delta, (Vec2{15, 0}));
    for (const Logged& l : log) EXPECT_EQ(l.pointerId, -1);
}

TEST_F(UiPointerEventsTest, ReleaseOutsideSendsUpButNoClickAndExitsOnce) {
    Mouse({640, 360});
    world.input().QueueMouseButton(0, true);
    Frame();
    // The pad ends at x 740, so the pointer is 160 pixels outside it. The pad still gets the later
    // up and end, since it holds the press, but no click, as the release is not over it.
    Mouse({900, 360});  // leaves the pad while pressed (and drags)
    world.input().QueueMouseButton(0, false);
    Frame();
    std::vector<std::string> n = recorder->names();
    EXPECT_EQ(std::count(n.begin(), n.end(), "up"), 1);
    EXPECT_EQ(std::count(n.begin(), n.end(), "click"), 0);
    EXPECT_EQ(std::count(n.begin(), n.end(), "exit"), 1);
    EXPECT_EQ(n.back(), "end");
}

// Both fingers act in the same frames, and only finger 3 may show up in the log. Its 40 pixel move
// starts a drag, and the click still follows because the finger lifts over the pad.
TEST_F(UiPointerEventsTest, EachTouchIsItsOwnPointer) {
    Input& in = world.input();
    in.QueueTouch(3, TouchPhase::Began, {640, 360});
    in.QueueTouch(7, TouchPhase::Began, {100, 100});  // misses the pad
    Frame();
    in.QueueTouch(3, TouchPhase::Moved, {680, 360});
    in.QueueTouch(7, TouchPhase::Moved, {110, 100});
    Frame();
    // Lifting the finger ends the pointer itself, so an exit comes last here, unlike the mouse
    // case where the pointer stays in place.
    in.QueueTouch(3, TouchPhase::Ended, {680, 360});
    in.QueueTouch(7, TouchPhase::Ended, {110, 100});
    Frame();

    EXPECT_EQ(recorder->names(),
              (std::vector<std::string>{"enter", "down", "begin", "drag", "up", "click", "end", "exit"}));
    for (const Logged& l : recorder->log) EXPECT_EQ(l.pointerId, 3);
    EXPECT_EQ(recorder->log[3].delta, (Vec2{40, 0}));
    // A finished touch is forgotten.
    Frame();
    EXPECT_EQ(events.pointerData(3), nullptr);
}

// On a phone the mouse position is only where the last finger was: once the tap is over nothing
// hovers the pad (no mouse pointer enters it), so a tapped control does not stay lit.
TEST_F(UiPointerEventsTest, APhonesTapLeavesNoMousePointerBehind) {
    Input& in = world.input();
    in.SetMouseFollowsTouches(true);
    in.QueueTouch(0, TouchPhase::Began, {640, 360});
    Frame();
    in.QueueTouch(0, TouchPhase::Ended, {640, 360});
    Frame();
    // Extra frames give a stray mouse pointer time to enter the pad; it would add a second enter
    // to the log.
    Frames(3);
    EXPECT_EQ(in.mousePosition(), (Vec3{640, 360, 0}));
    EXPECT_EQ(recorder->names(), (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

TEST_F(UiPointerEventsTest, HandlerOnAParentReceivesEventsFromItsChildren) {
    // Lies in the middle of the pad, covering x 620 to 660, so the press at 640 hits the knob
    // first and has to climb to the pad to find a handler.
    Image& knob = WidgetFactory::CreateImage(recorder->transform(), "Knob", {}, {40, 40});
    (void)knob;
    Mouse({640, 360});
    world.input().QueueMouseButton(0, true);
    Frame();
    auto n = recorder->names();
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0], "enter");
    EXPECT_EQ(n[1], "down");
    // pointerPress is the object whose handler took the press, while rawPointerPress is the one
    // that was actually hit.
    EXPECT_EQ(events.pointerData(-1)->pointerPress.get(), &recorder->sceneObject());
    EXPECT_EQ(events.pointerData(-1)->rawPointerPress->name(), "Knob");
}

TEST_F(UiPointerEventsTest, DisabledHandlerGetsNothingAndADestroyedOneIsForgotten) {
    recorder->SetEnabled(false);
    Mouse({640, 360});
    world.input().QueueMouseButton(0, true);
    Frame();
    EXPECT_TRUE(recorder->log.empty());
    // Releases the button while the handler is still disabled, so that the press after enabling it
    // counts as a new one.
    world.input().QueueMouseButton(0, false);
    Frame();

    recorder->SetEnabled(true);
    world.input().QueueMouseButton(0, true);
    Frame();
    // Destroyed while the button is held. The recorder pointer must not be used after the next
    // frame.
    world.Destroy(recorder->sceneObject());
    Frame();
    world.input().QueueMouseMove({700, 360});
    world.input().QueueMouseButton(0, false);
    Frame();  // no crash, nothing to deliver to
    EXPECT_FALSE(events.pointerData(-1)->pointerPress);
}

}  // namespace

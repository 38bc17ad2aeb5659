// A pointer that does not move is not ray cast again while the interface stays the same; these
// cases change the interface under a still pointer and expect the hover to follow at the next
// frame, both ways.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WidgetFactory.h"

using namespace engine;

namespace {

// Writes the object's name into each entry, so a log shows both the event and who received it.
class HoverLog : public Component, public IPointerEnterHandler, public IPointerExitHandler {
    ENGINE_COMPONENT(HoverLog, Component)
public:
    std::vector<std::string> log;
    void OnPointerEnter(const PointerEventData&) override { log.push_back("enter " + sceneObject().name()); }
    void OnPointerExit(const PointerEventData&) override { log.push_back("exit " + sceneObject().name()); }
};

// The pointer rests 300 canvas units right of the centre; the target is a tall strip at the
// centre, 100 wide and 700 high, so it is under the pointer only once something moves it there.
constexpr Vec2 kPointer{640 + 300, 360};

// Holds one world for a whole test. Objects, window size and pointer position carry over from step
// to step, so a test that loops has to put back what it changes.
class UiStillPointerTest : public ::testing::Test {
public:  // the case table below reaches the world
    UiStillPointerTest() { world.platform().screen().ReportWindow(1280, 720, FullScreenMode::Windowed); }

    // Strips reach almost the full height of the screen, so only horizontal placement decides
    // whether the pointer at y 360 is over them.
    Image& Strip(Transform& parent, const char* name, Vec2 pos = {}) {
        Image& img = WidgetFactory::CreateImage(parent, name, pos, {100, 700});
        img.sceneObject().AddComponent<HoverLog>();
        return img;
    }
    // Works only for images made by Strip, which attaches the HoverLog; the result of GetComponent
    // is used unchecked.
    static std::vector<std::string>& Log(Image& img) { return img.GetComponent<HoverLog>()->log; }
    void Frame() { world.Step(0.02f); }
    // The first frame handles the move, the second one passes with no input. After that the
    // pointer counts as still, and a later hover change can come only from the interface.
    void RestPointer() {
        world.input().QueueMouseMove(kPointer);
        Frame();
        Frame();
    }

    World world;
    EventSystem& events = WidgetFactory::CreateEventSystem(world);
    Canvas& canvas = WidgetFactory::CreateCanvas(world, "Canvas", {1280, 720}, 0.f);
};

// One way of changing what lies under the pointer. The test runs prepare, lets the pointer rest,
// then runs bring and away with a frame after each.
struct Case {
    // Also becomes the name of the target object, so it appears in the expected log entries.
    const char* name;
    // Leaves the target (a strip at the centre) away from the pointer, hidden or not a target.
    std::function<void(UiStillPointerTest&, Image&)> prepare;
    // Brings it under the pointer; `away` undoes that.
    std::function<void(UiStillPointerTest&, Image&)> bring, away;
};

// For cases where the strip's starting place will do: centred, it covers x 590 to 690, well left
// of the pointer at 940.
void Nothing(UiStillPointerTest&, Image&) {}

RectTransform& Rt(Image& img) {
    return img.rectTransform();
}

// The functions capture nothing and find everything through the fixture and the image they are
// given, so the table can be built before any fixture exists.
const Case kCases[] = {
    {"anchored position", Nothing,
     [](auto&, Image& i) {
         // Moves the strip to x 890 to 990, which puts the pointer at its middle.
         Rt(i).SetAnchoredPosition({300, 0});
     },
     [](auto&, Image& i) {
         Rt(i).SetAnchoredPosition({0, 0});
     }},
    {"transform moved by game code", Nothing,
     [](auto&, Image& i) {
         // Makes the same move through the plain transform instead of the anchors; the hover has
         // to notice either route.
         i.transform().SetLocalPosition({300, 0, 0});
     },
     [](auto&, Image& i) {
         i.transform().SetLocalPosition({0, 0, 0});
     }},
    {"parent moved",
     [](auto&, Image& i) {
         // Puts a small rect between canvas and strip. Later only this holder moves and the
         // strip's own values stay the same, so a change in an ancestor has to be noticed too.
         RectTransform& holder =
             WidgetFactory::CreateRect(i.transform().parent()->root(), "Holder", {}, {10, 10});
         i.transform().SetParent(&holder.transform(), false);
         // Centres the strip on the holder after the change of parent.
         i.transform().SetLocalPosition({});
     },
     [](auto&, Image& i) {
         i.transform().parent()->sceneObject().GetComponent<RectTransform>()->SetAnchoredPosition({300, 0});
     },
     [](auto&, Image& i) {
         i.transform().parent()->sceneObject().GetComponent<RectTransform>()->SetAnchoredPosition({});
     }},
    {"widened", Nothing,
     [](auto&, Image& i) {
         // Grows from the centre to x 290 to 990, so the pointer is covered although the strip's
         // position has not changed.
         Rt(i).SetSizeDelta({700, 700});
     },
     [](auto&, Image& i) {
         Rt(i).SetSizeDelta({100, 700});
     }},
    {"scaled", Nothing,
     [](auto&, Image& i) {
         // Seven times the width of 100 gives the same 290 to 990 span, this time with the size
         // left alone.
         i.transform().SetLocalScale({7, 1, 1});
     },
     [](auto&, Image& i) {
         i.transform().SetLocalScale({1, 1, 1});
     }},
    {"turned", Nothing,
     [](auto&, Image& i) {
         // A quarter turn lays the 700 long side flat, covering x 290 to 990 and y 310 to 410,
         // which includes the pointer.
         i.transform().SetLocalEulerAngles({0, 0, 90});
     },
     [](auto&, Image& i) { i.transform().SetLocalEulerAngles({}); }},
    {"activated",
     [](auto&, Image& i) {
         // Already in place under the pointer, so the active flag is the only thing that bring and
         // away change.
         Rt(i).SetAnchoredPosition({300, 0});
         i.sceneObject().SetActive(false);
     },
     [](auto&, Image& i) { i.sceneObject().SetActive(true); },
     [](auto&, Image& i) { i.sceneObject().SetActive(false); }},
    {"graphic enabled",
     [](auto&, Image& i) {
         // Placed under the pointer from the start; only the component is switched here, while its
         // object stays active and so still gets an exit.
         Rt(i).SetAnchoredPosition({300, 0});
         i.SetEnabled(false);
     },
     [](auto&, Image& i) { i.SetEnabled(true); }, [](auto&, Image& i) { i.SetEnabled(false); }},
    {"made a ray-cast target",
     [](auto&, Image& i) {
         // The image stays visible and enabled throughout; just its part in ray casts is toggled.
         Rt(i).SetAnchoredPosition({300, 0});
         i.SetRaycastTarget(false);
     },
     [](auto&, Image& i) { i.SetRaycastTarget(true); }, [](auto&, Image& i) { i.SetRaycastTarget(false); }},
    {"screen resized",
     // Anchored to the right edge: on a narrower screen that edge comes to the pointer.
     [](auto&, Image& i) {
         Rt(i).SetAnchorMin({1, 0.5f});
         Rt(i).SetAnchorMax({1, 0.5f});
         // At a width of 1280 the strip's centre is at 1240 and its left side at 1190, clear of
         // the pointer.
         Rt(i).SetAnchoredPosition({-40, 0});
     },
     [](UiStillPointerTest& f, Image&) {
         f.world.platform().screen().ReportWindow(980, 720, FullScreenMode::Windowed);
     },
     [](UiStillPointerTest& f, Image&) {
         // Also restores the window for the cases that follow, which share this world.
         f.world.platform().screen().ReportWindow(1280, 720, FullScreenMode::Windowed);
     }},
    {"canvas moved over from another canvas",
     [](UiStillPointerTest& f, Image& i) {
         Canvas& other = WidgetFactory::CreateCanvas(f.world, "Other", {1280, 720}, 0.f);
         // The whole canvas is switched off and on; the strip on it is never touched after
         // prepare.
         other.sceneObject().SetActive(false);
         Rt(i).SetAnchoredPosition({300, 0});
         // Passing false keeps the strip's local placement, so it sits 300 right of the centre on
         // the new canvas as well.
         i.transform().SetParent(&other.transform(), false);
     },
     [](auto&, Image& i) { i.transform().parent()->sceneObject().SetActive(true); },
     [](auto&, Image& i) { i.transform().parent()->sceneObject().SetActive(false); }},
};

// Runs each case in the same world with a fresh strip, so each log starts empty. No input is
// queued between bring and away, which leaves the interface as the sole cause of a hover change.
TEST_F(UiStillPointerTest, HoverFollowsTheInterfaceUnderAStillPointer) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        UiStillPointerTest& f = *this;
        Image& target = Strip(canvas.transform(), c.name);
        c.prepare(f, target);
        RestPointer();
        // Proves the starting state; without it an enter from before the change could pass for the
        // one expected below.
        EXPECT_TRUE(Log(target).empty());
        EXPECT_FALSE(events.IsPointerOverObject());

        c.bring(f, target);
        Frame();
        EXPECT_EQ(Log(target), (std::vector<std::string>{std::string("enter ") + c.name}));
        EXPECT_TRUE(events.IsPointerOverObject());

        c.away(f, target);
        Frame();
        EXPECT_FALSE(events.IsPointerOverObject());
        // An object switched off gets no exit of its own; every other one does.
        if (target.sceneObject().activeInHierarchy()) {
            EXPECT_EQ(Log(target), (std::vector<std::string>{std::string("enter ") + c.name,
                                                             std::string("exit ") + c.name}));
        }
        // Removes the strip before the next case, which expects nothing under the pointer at
        // first. The frame after it lets the removal take place.
        world.Destroy(target.sceneObject());
        Frame();
    }
}

// Nothing moves in this test: the strips share one place and only their drawing order changes. The
// logs add up, so each expectation repeats the earlier entries.
TEST_F(UiStillPointerTest, TheTopOfTwoFollowsSiblingOrderAndCanvasOrder) {
    Image& first = Strip(canvas.transform(), "First", {300, 0});
    Image& second = Strip(canvas.transform(), "Second", {300, 0});
    RestPointer();
    EXPECT_EQ(Log(second), (std::vector<std::string>{"enter Second"}));

    // Second was in front as the later sibling. This swaps the two, so the hover must pass from
    // Second to First in one frame.
    first.transform().SetAsLastSibling();
    Frame();
    EXPECT_EQ(Log(first), (std::vector<std::string>{"enter First"}));
    EXPECT_EQ(Log(second), (std::vector<std::string>{"enter Second", "exit Second"}));

    Canvas& upper = WidgetFactory::CreateCanvas(world, "Upper", {1280, 720}, 0.f, -1);
    Image& third = Strip(upper.transform(), "Third", {300, 0});
    Frame();
    EXPECT_TRUE(Log(third).empty());  // sorted under the first canvas
    // A plain field write with no setter to announce it, yet the next frame must notice it.
    upper.sortingOrder = 1;
    Frame();
    EXPECT_EQ(Log(third), (std::vector<std::string>{"enter Third"}));
    EXPECT_EQ(Log(first), (std::vector<std::string>{"enter First", "exit First"}));

    world.Destroy(third.sceneObject());  // gone at the end of the frame
    Frame();
    // The first frame still runs with Third present, so First can regain the hover only in this
    // one.
    Frame();
    EXPECT_EQ(Log(first), (std::vector<std::string>{"enter First", "exit First", "enter First"}));
}

// The canvas here lives in the world, so its place on screen depends on the camera and on the
// object carrying it. Either one moving must refresh the hover, even though the strip's own rect
// is unchanged.
TEST_F(UiStillPointerTest, AWorldSpaceBarFollowsTheCameraAndItsCarrier) {
    SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& cam = cameraObject.AddComponent<Camera>();
    cam.pixelWidth = 1280;
    cam.pixelHeight = 720;
    cam.orthographicSize = 5;  // 72 pixels per unit: the pointer is at x = 300 / 72 units
    cameraObject.transform().SetPosition({0, 0, -10});

    SceneObject& carrier = world.CreateObject("Enemy");
    SceneObject& bar = world.CreateObject("Bar");
    bar.transform().SetParent(&carrier.transform(), false);
    // Shrinks the 100 unit canvas to 1 world unit, which is 72 pixels on screen. At the origin it
    // covers x 604 to 676, left of the pointer.
    bar.transform().SetLocalScale({0.01f, 0.01f, 1});
    bar.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
    bar.GetComponent<RectTransform>()->SetSizeDelta({100, 100});
    Image& face = Strip(bar.transform(), "Face");
    Rt(face).SetSizeDelta({100, 100});
    RestPointer();
    EXPECT_TRUE(Log(face).empty());

    // 300 / 72 units are 300 pixels, so the bar's centre lands on the pointer at x 940.
    carrier.transform().SetPosition({300.f / 72, 0, 0});
    Frame();
    EXPECT_EQ(Log(face), (std::vector<std::string>{"enter Face"}));
    // Moving the camera 3 units right shifts the bar 216 pixels left, to a centre at x 724, and
    // the pointer is off it again.
    cameraObject.transform().SetPosition({3, 0, -10});
    Frame();
    EXPECT_EQ(Log(face), (std::vector<std::string>{"enter Face", "exit Face"}));
}

// Reusing an earlier cast must not cost a still pointer its clicks, and must not hide what a
// moving pointer passes over.
TEST_F(UiStillPointerTest, AStillPointerStillClicksAndAMovingOneIsCastEveryFrame) {
    Button& button = WidgetFactory::CreateButton(canvas.transform(), "Button", "Go", {300, 0}, {100, 700});
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    // Covers x 1040 to 1140. Of the three later positions, 990, 1090 and 1190, only the middle one
    // is inside, which gives one enter and one exit.
    Image& strip = Strip(canvas.transform(), "Strip", {450, 0});
    RestPointer();
    // Two rounds show that a press finds its target again after an earlier click, with no move in
    // between.
    for (int i = 0; i < 2; ++i) {
        world.input().QueueMouseButton(0, true);
        Frame();
        world.input().QueueMouseButton(0, false);
        Frame();
    }
    EXPECT_EQ(clicks, 2);
    // Each frame of a moving pointer sees what is under it now.
    for (float x : {kPointer.x + 50, kPointer.x + 150, kPointer.x + 250}) {
        // One step per position; queued together, the stop over the strip could be lost.
        world.input().QueueMouseMove({x, kPointer.y});
        Frame();
    }
    EXPECT_EQ(Log(strip), (std::vector<std::string>{"enter Strip", "exit Strip"}));
}

}  // namespace

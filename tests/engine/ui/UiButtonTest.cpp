/*
 * Drives a UI button through whole world steps and checks what comes out: clicks, selection and
 * tint. Input is queued first and takes effect in the next step, so the fixture's helpers pair the
 * two, and a test reads the results afterwards. Pointer tests aim at fixed screen points, while
 * key and pad tests first select an object in the event system. The last test exercises the event
 * type alone, without a world.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/DrawList.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetFactory.h"

using namespace engine;

namespace {

// A component with a named operation, as a scene's click target.
class UiClickTarget : public Component {
    ENGINE_COMPONENT(UiClickTarget, Component)
public:
    // Registers Count under a string, which is how the persistent calls below find it by name.
    static void Describe(TypeBuilder<UiClickTarget>& t) { t.Method("Count", &UiClickTarget::Count); }
    int count = 0;
    void Count() { ++count; }
};

constexpr float kDt = 0.02f;
const Color kHighlight{0.5f, 0.5f, 0.5f, 1};
const Color kPressed{0.2f, 0.2f, 0.2f, 1};

class UiButtonTest : public ::testing::Test {
protected:
    // The window matches the canvas's 1280 x 720, so the centred 200 x 80 button covers x 540..740
    // and y 320..400. That is why {640, 360} hits it and {1000, 100} misses. The closing step gets
    // the first frame over before a test body starts.
    UiButtonTest() {
        world.platform().screen().ReportWindow(1280, 720, FullScreenMode::Windowed);
        button = &WidgetFactory::CreateButton(canvas.transform(), "Button", "OK", {0, 0}, {200, 80});
        button->colors.highlightedColor = kHighlight;
        // A clicked button stays selected, so the selected colour is white too; the fade test
        // expects white again once the pointer has left.
        button->colors.selectedColor = {1, 1, 1, 1};
        button->colors.pressedColor = kPressed;
        button->onClick.AddListener([this] { ++clicks; });
        image = button->GetComponent<Image>();
        world.Step(kDt);
    }
    void Frame(float dt = kDt) { world.Step(dt); }
    void Mouse(Vec2 p) {
        world.input().QueueMouseMove(p);
        Frame();
    }
    // Inside the fixture this name hides the engine's class, hence the spelled-out engine::Button
    // elsewhere.
    void Button(bool down) {
        world.input().QueueMouseButton(0, down);
        Frame();
    }
    // Press and release get a frame each, so repeated calls count as separate presses.
    void Key(KeyCode k) {
        world.input().QueueKey(k, true);
        Frame();
        world.input().QueueKey(k, false);
        Frame();
    }
    static void ExpectColor(Color a, Color b) {
        EXPECT_NEAR(a.r, b.r, 1e-4f);
        EXPECT_NEAR(a.g, b.g, 1e-4f);
        EXPECT_NEAR(a.b, b.b, 1e-4f);
        EXPECT_NEAR(a.a, b.a, 1e-4f);
    }

    // Must stay the first member: the initialisers of events and canvas below already use the
    // world.
    World world;
    EventSystem& events = WidgetFactory::CreateEventSystem(world);
    Canvas& canvas = WidgetFactory::CreateCanvas(world, "Canvas", {1280, 720}, 0.f);
    engine::Button* button = nullptr;
    Image* image = nullptr;
    int clicks = 0;
};

TEST_F(UiButtonTest, PressAndReleaseOnItClicksOnce) {
    Mouse({640, 360});
    Button(true);
    EXPECT_EQ(clicks, 0);  // a click needs the release
    Button(false);
    EXPECT_EQ(clicks, 1);
    // An idle frame shows that the click is not reported again.
    Frame();
    EXPECT_EQ(clicks, 1);
}

// Both ends of the click must be on the button, so each half of the test moves one of them away.
TEST_F(UiButtonTest, ReleasedElsewhereOrPressedElsewhereIsNoClick) {
    Mouse({640, 360});
    Button(true);
    Mouse({1000, 100});
    Button(false);
    EXPECT_EQ(clicks, 0);

    Mouse({1000, 100});
    Button(true);
    Mouse({640, 360});
    Button(false);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiButtonTest, RightButtonAndNonInteractableDoNotClick) {
    Mouse({640, 360});
    world.input().QueueMouseButton(1, true);
    Frame();
    world.input().QueueMouseButton(1, false);
    Frame();
    EXPECT_EQ(clicks, 0);
    // The pointer is already over the button here, so hovering alone does not let the click
    // through.
    button->SetInteractable(false);
    Button(true);
    Button(false);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiButtonTest, HoverAndPressFadeTheTintOverUnscaledTime) {
    world.clock().timeScale = 0;  // a paused game still highlights its menu
    ExpectColor(image->rendererColor(), {1, 1, 1, 1});
    // This frame changes the state but adds none of its 0.02 s to the fade.
    Mouse({640, 360});
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Highlighted);
    ExpectColor(image->rendererColor(), {1, 1, 1, 1});  // the fade starts now
    Frame(0.05f);                                       // half of the 0.1 s fade
    ExpectColor(image->rendererColor(), {0.75f, 0.75f, 0.75f, 1});
    // Brings the total to 0.15 s, past the end of the fade; the tint stops at the target instead
    // of overshooting.
    Frame(0.1f);
    ExpectColor(image->rendererColor(), kHighlight);

    Button(true);
    Frame(0.2f);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    ExpectColor(image->rendererColor(), kPressed);
    // What is drawn is the designer colour times the tint.
    image->color = {1, 0, 0, 1};
    DrawList list;
    UiSystem::BuildDrawList(world, list);
    // Stops the test before the next line would index an empty list.
    ASSERT_FALSE(list.quads().empty());
    ExpectColor(list.quads()[0].color, {0.2f, 0, 0, 1});

    Button(false);
    Mouse({1000, 100});
    Frame(0.2f);
    ExpectColor(image->rendererColor(), {1, 1, 1, 1});
    EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));  // the tint never writes the designer colour
}

TEST_F(UiButtonTest, DisabledTintAtOnceWhenTurnedOff) {
    // The alpha differs from white's 1 as well, so the check covers all four channels.
    button->colors.disabledColor = {0.1f, 0.1f, 0.1f, 0.5f};
    button->SetInteractable(false);
    Frame(0.2f);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    ExpectColor(image->rendererColor(), {0.1f, 0.1f, 0.1f, 0.5f});
}

TEST_F(UiButtonTest, LastPressedControlIsSelectedUntilAPressOnNothing) {
    // Centred at x 940 and 100 wide, it spans 890..990 and stays clear of the first button; the
    // decoration spans 190..290.
    engine::Button& other = WidgetFactory::CreateButton(canvas.transform(), "Other", "", {300, 0}, {100, 80});
    WidgetFactory::CreateImage(canvas.transform(), "Decoration", {-400, 0}, {100, 100});
    Mouse({640, 360});
    Button(true);
    // Selection comes with the press and does not wait for the release.
    EXPECT_EQ(events.currentSelectedObject(), &button->sceneObject());
    EXPECT_TRUE(button->hasSelection());
    Button(false);
    EXPECT_EQ(events.currentSelectedObject(), &button->sceneObject());

    Mouse({940, 360});
    Button(true);
    Button(false);
    EXPECT_EQ(events.currentSelectedObject(), &other.sceneObject());
    EXPECT_FALSE(button->hasSelection());

    Mouse({240, 360});  // an image that is no control
    Button(true);
    Button(false);
    EXPECT_EQ(events.currentSelectedObject(), nullptr);
    EXPECT_FALSE(other.hasSelection());
}

TEST_F(UiButtonTest, SubmitKeysClickTheSelectedButton) {
    events.SetSelectedObject(&button->sceneObject());
    Key(KeyCode::Return);
    Key(KeyCode::Space);
    Key(KeyCode::KeypadEnter);
    EXPECT_EQ(clicks, 3);
    Key(KeyCode::A);
    EXPECT_EQ(clicks, 3);
    events.SetSelectedObject(nullptr);
    Key(KeyCode::Return);
    EXPECT_EQ(clicks, 3);
}

TEST_F(UiButtonTest, PadButtonZeroSubmits) {
    world.input().AddFakeGamepad();
    events.SetSelectedObject(&button->sceneObject());
    // One press is enough for a submit, whereas a mouse click needs the release as well.
    world.input().QueueGamepadButton(0, 0, true);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiButtonTest, ArrowKeysMoveTheSelectionToTheNearestControl) {
    engine::Button& right = WidgetFactory::CreateButton(canvas.transform(), "Right", "", {300, 0}, {100, 80});
    // Lies in the same direction as Right but at 500 instead of 300, so a search that ignored
    // distance could pick it.
    engine::Button& farRight =
        WidgetFactory::CreateButton(canvas.transform(), "FarRight", "", {500, 0}, {100, 80});
    engine::Button& below =
        WidgetFactory::CreateButton(canvas.transform(), "Below", "", {0, -200}, {100, 80});
    (void)farRight;
    events.SetSelectedObject(&button->sceneObject());
    Key(KeyCode::RightArrow);
    EXPECT_EQ(events.currentSelectedObject(), &right.sceneObject());
    Key(KeyCode::LeftArrow);
    Key(KeyCode::DownArrow);
    EXPECT_EQ(events.currentSelectedObject(), &below.sceneObject());
    Key(KeyCode::DownArrow);  // nothing further down: stays
    EXPECT_EQ(events.currentSelectedObject(), &below.sceneObject());
}

TEST_F(UiButtonTest, DesignerClickTargetsCallNamedOperations) {
    SceneObject& g = world.CreateObject("Target");
    UiClickTarget& target = g.AddComponent<UiClickTarget>();
    // An empty component name leaves the search to the method name; the next call names the
    // component too. Both reach Count, so one click adds 2 to the target.
    button->onClick.AddPersistentCall({Handle<SceneObject>(&g), "", "Count"});
    button->onClick.AddPersistentCall({Handle<SceneObject>(&g), "UiClickTarget", "Count"});
    button->onClick.AddPersistentCall({Handle<SceneObject>(&g), "", "NoSuchMethod"});  // ignored
    Mouse({640, 360});
    Button(true);
    Button(false);
    EXPECT_EQ(target.count, 2);
    EXPECT_EQ(clicks, 1);

    // Clearing the code listeners leaves the scene's wiring.
    button->onClick.RemoveAllListeners();
    // Invoked directly, without the mouse: the two valid calls take the target from 2 to 4, while
    // clicks stays at 1 because its listener is gone.
    button->onClick.Invoke();
    EXPECT_EQ(target.count, 4);
    EXPECT_EQ(clicks, 1);

    // A destroyed target is skipped.
    world.Destroy(g);
    Frame();
    // The call holds a handle, not a bare pointer, so it can tell that the object is gone and
    // return false.
    EXPECT_FALSE(button->onClick.persistentCalls()[0].Invoke());
}

TEST(UiEventTest, ListenersRunInOrderAndCanBeRemoved) {
    UiEvent<int> e;
    std::vector<int> seen;
    e.AddListener([&](int v) { seen.push_back(v); });
    ListenerId second = e.AddListener([&](int v) { seen.push_back(v * 10); });
    e.Invoke(2);
    // Removal goes by the id from AddListener. Invoking with 2 gave 2 and 20; with 3 only the
    // first listener is left and adds 3.
    e.RemoveListener(second);
    e.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{2, 20, 3}));
    // A listener that adds another does not run it in the same call.
    e.AddListener([&](int) { e.AddListener([&](int v) { seen.push_back(-v); }); });
    e.Invoke(4);
    EXPECT_EQ(seen, (std::vector<int>{2, 20, 3, 4}));
    // The listener added during the previous call now runs last and pushes -5. Another one is
    // added during this call and waits in turn.
    e.Invoke(5);
    EXPECT_EQ(seen.back(), -5);
}

}  // namespace

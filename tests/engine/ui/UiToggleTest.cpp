/*
 * Drives a toggle through a whole stepped world, not in isolation. The fixture builds the world,
 * event system, canvas and toggle, and a listener appends reported values to a shared list. Tests
 * queue input or call the toggle directly, step frames where needed, then compare its state with
 * that list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetFactory.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

class UiToggleTest : public ::testing::Test {
protected:
    UiToggleTest() {
        world.platform().screen().ReportWindow(1280, 720, FullScreenMode::Windowed);
        toggle = &WidgetFactory::CreateToggle(canvas.transform(), "Toggle", "Effects", {}, {200, 30});
        toggle->onValueChanged.AddListener([this](bool v) { changes.push_back(v); });
        world.Step(kDt);
    }
    void Frame(float dt = kDt) { world.Step(dt); }
    // Press and release are queued in separate frames, so a click takes two steps.
    void Click(Vec2 p) {
        world.input().QueueMouseMove(p);
        world.input().QueueMouseButton(0, true);
        Frame();
        world.input().QueueMouseButton(0, false);
        Frame();
    }

    // Declaration order matters: the event system and canvas are built from the world, so it must
    // come first.
    World world;
    EventSystem& events = WidgetFactory::CreateEventSystem(world);
    Canvas& canvas = WidgetFactory::CreateCanvas(world, "Canvas", {1280, 720}, 0.f);
    Toggle* toggle = nullptr;
    std::vector<bool> changes;
};

TEST_F(UiToggleTest, ClickFlipsAndReports) {
    ASSERT_TRUE(toggle->isOn());
    Click({640, 360});  // on the label: still the toggle
    EXPECT_FALSE(toggle->isOn());
    Click({545, 360});  // on the box
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    Click({100, 100});  // elsewhere
    // The list accumulates over the test, so a size still at 2 means the last click reported
    // nothing.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(UiToggleTest, WithAndWithoutNotify) {
    // Changes the state silently, so the next call with false finds nothing to change.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(changes.empty());
    toggle->SetIsOn(false);  // no change, no report
    EXPECT_TRUE(changes.empty());
    toggle->SetIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{true}));
}

TEST_F(UiToggleTest, SubmitFlipsTheSelectedToggle) {
    // The key press carries no position, so the toggle must be selected first.
    events.SetSelectedObject(&toggle->sceneObject());
    world.input().QueueKey(KeyCode::Space, true);
    Frame();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, (std::vector<bool>{false}));
}

TEST_F(UiToggleTest, CheckmarkFadesWithTheState) {
    Graphic* check = toggle->graphic.get();
    ASSERT_NE(check, nullptr);
    EXPECT_FLOAT_EQ(check->rendererColor().a, 1);
    toggle->SetIsOn(false);
    // One long step of 0.2 s, ten times kDt, is enough for the fade to reach its end value.
    Frame(0.2f);
    EXPECT_FLOAT_EQ(check->rendererColor().a, 0);
    toggle->SetIsOn(true);
    Frame(0.2f);
    EXPECT_FLOAT_EQ(check->rendererColor().a, 1);
}

TEST_F(UiToggleTest, NonInteractableDoesNotFlip) {
    toggle->SetInteractable(false);
    // The same point flips the toggle in the first test, so only the interactable flag makes the
    // difference.
    Click({640, 360});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(changes.empty());
}

}  // namespace

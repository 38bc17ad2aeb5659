/*
 * Operates a drop-down by mouse and keyboard and checks its value, caption, open list and change
 * notifications. The helpers queue input and step the world, so results can be read as soon as
 * they return. While the list is open its items are ordinary selectable objects: clicks hit them
 * by screen position and arrow keys move the event system's selection among them. The value
 * changes only when an item is chosen, and the fixture records every notification.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/DropdownItem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFactory.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

// A 200 x 30 drop-down centred on the screen (y 345..375); its list opens below in rows of 30.
class UiDropdownTest : public ::testing::Test {
protected:
    UiDropdownTest() {
        world.platform().screen().ReportWindow(1280, 720, FullScreenMode::Windowed);
        dropdown = &WidgetFactory::CreateDropdown(canvas.transform(), "Armour", {"None", "Cone", "Bucket"},
                                                  {}, {200, 30});
        dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
        world.Step(kDt);
    }
    void Frame() { world.Step(kDt); }
    // Move and press share a frame, so the pointer is already at p when the press is handled; the
    // release follows a frame later.
    void Click(Vec2 p) {
        world.input().QueueMouseMove(p);
        world.input().QueueMouseButton(0, true);
        Frame();
        world.input().QueueMouseButton(0, false);
        Frame();
    }
    void Key(KeyCode k) {
        world.input().QueueKey(k, true);
        Frame();
        world.input().QueueKey(k, false);
        Frame();
    }
    // Reads the text actually on display, which can lag behind the options.
    std::string caption() const { return dropdown->captionText->text; }

    World world;
    EventSystem& events = WidgetFactory::CreateEventSystem(world);
    Canvas& canvas = WidgetFactory::CreateCanvas(world, "Canvas", {1280, 720}, 0.f);
    Dropdown* dropdown = nullptr;
    // Holds one entry per notification, so comparing it checks number, order and values together.
    std::vector<int> changes;
};

TEST_F(UiDropdownTest, ShowsTheChosenOption) {
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption(), "None");
    dropdown->SetValueWithoutNotify(2);
    EXPECT_EQ(caption(), "Bucket");
    EXPECT_TRUE(changes.empty());
    // The value is already 2, the last index, so clamping 9 to 2 changes nothing and no listener
    // is called.
    dropdown->SetValue(9);  // kept within the options
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_TRUE(changes.empty());
    dropdown->SetValue(1);
    EXPECT_EQ(changes, (std::vector<int>{1}));
    // Writing to the options directly does not update the caption; RefreshShownValue has to
    // follow.
    dropdown->options[1] = "Traffic cone";
    EXPECT_EQ(caption(), "Cone");
    dropdown->RefreshShownValue();
    EXPECT_EQ(caption(), "Traffic cone");
}

TEST_F(UiDropdownTest, ClickOpensTheListAndAClickOnAnItemChoosesIt) {
    Click({640, 360});
    ASSERT_TRUE(dropdown->isShown());
    auto items = dropdown->items();
    ASSERT_EQ(items.size(), 3u);
    Rect third = items[2]->GetComponent<RectTransform>()->screenRect();
    // Rows hang from the field's lower edge at 345, so the third spans 255..285 and the click at y
    // 270 lands in its middle.
    EXPECT_NEAR(third.y, 345 - 90, 1e-3f);
    EXPECT_NEAR(third.width, 200, 1e-3f);
    EXPECT_EQ(items[2]->GetComponentInChildren<Text>()->text, "Bucket");

    Click({640, 270});
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(caption(), "Bucket");
    EXPECT_FALSE(dropdown->isShown());
    EXPECT_EQ(events.currentSelectedObject(), &dropdown->sceneObject());
    // The list counts as closed at once, but its objects are looked up only after another frame.
    Frame();
    EXPECT_EQ(world.Find("Canvas/Dropdown List"), nullptr);
    EXPECT_EQ(world.Find("Canvas/Blocker"), nullptr);
}

TEST_F(UiDropdownTest, ClickOutsideTheListClosesItWithoutAChange) {
    Click({640, 360});
    ASSERT_TRUE(dropdown->isShown());
    // Clear of both the field and the list, which together cover x 540..740 and y 255..375.
    Click({100, 600});
    EXPECT_FALSE(dropdown->isShown());
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(UiDropdownTest, KeysOpenMoveAndChoose) {
    // Starts at the middle item without a notification, so changes holds nothing but the final
    // choice.
    dropdown->SetValueWithoutNotify(1);
    events.SetSelectedObject(&dropdown->sceneObject());
    Key(KeyCode::Return);
    ASSERT_TRUE(dropdown->isShown());
    auto items = dropdown->items();
    EXPECT_EQ(events.currentSelectedObject(), &items[1]->sceneObject());  // the current choice
    Key(KeyCode::DownArrow);
    EXPECT_EQ(events.currentSelectedObject(), &items[2]->sceneObject());
    Key(KeyCode::DownArrow);  // the last item: stays
    EXPECT_EQ(events.currentSelectedObject(), &items[2]->sceneObject());
    // From item 2, two steps up reach item 0, which Return then chooses.
    Key(KeyCode::UpArrow);
    Key(KeyCode::UpArrow);
    Key(KeyCode::Return);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(changes, (std::vector<int>{0}));
    EXPECT_FALSE(dropdown->isShown());
}

TEST_F(UiDropdownTest, EscapeClosesWithoutChoosing) {
    events.SetSelectedObject(&dropdown->sceneObject());
    Key(KeyCode::Return);
    // Moves the selection to another item, so the unchanged value shows that moving alone chooses
    // nothing.
    Key(KeyCode::DownArrow);
    Key(KeyCode::Escape);
    EXPECT_FALSE(dropdown->isShown());
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(events.currentSelectedObject(), &dropdown->sceneObject());
}

TEST_F(UiDropdownTest, OpensAboveWhenThereIsNoRoomBelow) {
    dropdown->GetComponent<RectTransform>()->SetAnchoredPosition({0, -330});  // y 15..45 on screen
    Frame();
    Click({640, 30});
    ASSERT_TRUE(dropdown->isShown());
    Rect first = dropdown->items()[0]->GetComponent<RectTransform>()->screenRect();
    // Three rows need 90 but only 15 are free below, so the list stands on the field's top edge at
    // 45. The first row is the uppermost, above two rows of 30, so its lower edge is at 105.
    EXPECT_NEAR(first.y, 45 + 60, 1e-3f);
}

TEST_F(UiDropdownTest, OptionsCanBeReplaced) {
    dropdown->SetValueWithoutNotify(2);
    dropdown->ClearOptions();
    // Clearing also resets the index, so the 2 set above cannot point past the shorter list added
    // later.
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption(), "");
    Click({640, 360});
    EXPECT_FALSE(dropdown->isShown());  // nothing to choose from
    dropdown->AddOptions({"A", "B"});
    EXPECT_EQ(caption(), "A");
}

}  // namespace

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/WidgetFactory.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

// A 200 x 20 slider centred on a 1280 x 720 screen: its track runs from x 540 to 740.
class UiSliderTest : public ::testing::Test {
protected:
    UiSliderTest() {
        world.platform().screen().ReportWindow(1280, 720, FullScreenMode::Windowed);
        slider = &WidgetFactory::CreateSlider(canvas.transform(), "Slider", {}, {200, 20});
        slider->SetMaxValue(10);
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
        world.Step(kDt);
    }
    void Frame() { world.Step(kDt); }
    void Mouse(Vec2 p) {
        world.input().QueueMouseMove(p);
        Frame();
    }
    void Button(bool down) {
        world.input().QueueMouseButton(0, down);
        Frame();
    }
    void Key(KeyCode k) {
        world.input().QueueKey(k, true);
        Frame();
        world.input().QueueKey(k, false);
        Frame();
    }

    World world;
    EventSystem& events = WidgetFactory::CreateEventSystem(world);
    Canvas& canvas = WidgetFactory::CreateCanvas(world, "Canvas", {1280, 720}, 0.f);
    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(UiSliderTest, PressOnTheTrackJumpsAndDragFollowsWithinBounds) {
    Mouse({590, 360});
    Button(true);
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    EXPECT_EQ(events.currentSelectedObject(), &slider->sceneObject());
    Mouse({591, 360});  // a slider drags from the first pixel
    EXPECT_FLOAT_EQ(slider->value(), 2.55f);
    Mouse({1200, 300});  // past the right end
    EXPECT_FLOAT_EQ(slider->value(), 10);
    Mouse({100, 360});  // past the left end
    EXPECT_FLOAT_EQ(slider->value(), 0);
    Button(false);
    Mouse({700, 360});  // released: moving no longer changes it
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 2.55f, 10, 0}));
}

TEST_F(UiSliderTest, FillAndHandleFollowTheValue) {
    slider->SetValue(7.5f);
    auto* fill = slider->fillRect.get();
    auto* handle = slider->handleRect.get();
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(handle->anchorMax().x, 0.75f);
    EXPECT_NEAR(handle->screenRect().center().x, 540 + 150, 1e-3f);
    // A filled image shows the value as its fill amount instead.
    fill->GetComponent<Image>()->type = Image::ImageType::Filled;
    slider->SetValue(2);
    EXPECT_FLOAT_EQ(fill->GetComponent<Image>()->fillAmount, 0.2f);
}

TEST_F(UiSliderTest, GrabbingTheHandleKeepsTheGripOffset) {
    slider->SetValueWithoutNotify(5);  // handle centred at x 640, 20 wide
    Frame();
    Mouse({645, 360});
    Button(true);
    EXPECT_FLOAT_EQ(slider->value(), 5);  // no jump when the press is on the handle
    Mouse({665, 360});
    EXPECT_FLOAT_EQ(slider->value(), 6);
}

TEST_F(UiSliderTest, WholeNumbersRoundHalvesToEven) {
    slider->SetWholeNumbers(true);
    slider->SetValue(2.6f);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    slider->SetValue(2.5f);
    EXPECT_FLOAT_EQ(slider->value(), 2);
    slider->SetValue(3.5f);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    Mouse({540 + 47, 360});  // 2.35 along the track
    Button(true);
    EXPECT_FLOAT_EQ(slider->value(), 2);
}

TEST_F(UiSliderTest, ArrowKeysStepWhileSelected) {
    events.SetSelectedObject(&slider->sceneObject());
    slider->SetValueWithoutNotify(5);
    Key(KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(slider->value(), 6);  // a tenth of the range
    Key(KeyCode::LeftArrow);
    Key(KeyCode::LeftArrow);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    slider->SetValueWithoutNotify(0.5f);
    Key(KeyCode::LeftArrow);
    EXPECT_FLOAT_EQ(slider->value(), 0);  // stops at the minimum
    slider->SetWholeNumbers(true);
    slider->SetMaxValue(100);
    Key(KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(slider->value(), 1);  // whole numbers step by one
    // Not selected: arrows do nothing to it.
    events.SetSelectedObject(nullptr);
    Key(KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(slider->value(), 1);
}

TEST_F(UiSliderTest, HeldArrowRepeatsAfterTheDelay) {
    events.SetSelectedObject(&slider->sceneObject());
    world.input().QueueKey(KeyCode::RightArrow, true);
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 1);
    for (int i = 0; i < 20; ++i) Frame();  // 0.4 s: still inside the repeat delay
    EXPECT_FLOAT_EQ(slider->value(), 1);
    for (int i = 0; i < 10; ++i) Frame();  // 0.6 s: past it
    EXPECT_GT(slider->value(), 1);
}

TEST_F(UiSliderTest, NotifyOnlyOnRealChangesAndNotWithoutNotify) {
    slider->SetValueWithoutNotify(4);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_TRUE(changes.empty());
    slider->SetValue(4);  // unchanged
    EXPECT_TRUE(changes.empty());
    slider->SetValue(6);
    slider->SetValue(25);  // clamped to the maximum
    EXPECT_EQ(changes, (std::vector<float>{6, 10}));
    // Lowering the maximum re-clamps and reports it.
    slider->SetMaxValue(8);
    EXPECT_FLOAT_EQ(slider->value(), 8);
    EXPECT_EQ(changes.back(), 8);
    slider->SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
}

TEST_F(UiSliderTest, NonInteractableIgnoresThePointer) {
    slider->SetInteractable(false);
    Mouse({700, 360});
    Button(true);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(UiSliderTest, VerticalReversedSlider) {
    Slider& v = WidgetFactory::CreateSlider(canvas.transform(), "Vertical", {300, 0}, {20, 200});
    v.direction = Slider::Direction::TopToBottom;
    Frame();
    Mouse({940, 360 + 50});  // a quarter from the top
    Button(true);
    EXPECT_FLOAT_EQ(v.value(), 0.25f);
}

}  // namespace

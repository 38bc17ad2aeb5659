/*
 * Writes a JSON menu to a temporary folder, loads it through an AssetDatabase, instantiates it in
 * a World and checks the live components against the text. SetUp registers the type names and
 * reports the window size before a template is built. The good menu is driven by queued mouse
 * input, which takes effect when Frame steps the world. The two failure tests damage one spot of
 * the same JSON and read the LoadError text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/WidgetFactory.h"

using namespace engine;

namespace {

class UiMenuLogic : public Component {
    ENGINE_COMPONENT(UiMenuLogic, Component)
public:
    static void Describe(TypeBuilder<UiMenuLogic>& t) {
        t.Method("Play", &UiMenuLogic::Play).Method("VolumeChanged", &UiMenuLogic::VolumeChanged);
    }
    int plays = 0;
    int volumeChanges = 0;
    void Play() { ++plays; }
    void VolumeChanged() { ++volumeChanges; }
};

// Paths count from the root of the template, not from the object that holds them: the button sits
// on Play and still names its own image as "Play". The slider's listener leaves out "component"
// and must still reach UiMenuLogic.
const char* kMenu = R"({
  "name": "Menu",
  "components": [
    {"type": "Canvas", "sortingOrder": 2},
    {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
     "matchWidthOrHeight": 0.5},
    {"type": "UiMenuLogic"}
  ],
  "children": [
    {"name": "Play",
     "components": [
       {"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [200, 60]},
       {"type": "Image", "color": "#336699"},
       {"type": "Button", "targetGraphic": {"path": "Play"}, "colors": {"highlightedColor": [0.5, 0.5, 0.5, 1]},
        "onClick": [{"target": {"path": "."}, "component": "UiMenuLogic", "method": "Play"}]}
     ],
     "children": [
       {"name": "Label",
        "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "开始", "fontSize": 24, "alignment": "MiddleCenter", "raycastTarget": false}
        ]}
     ]},
    {"name": "Volume",
     "components": [
       {"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [200, 20]},
       {"type": "Image"},
       {"type": "Slider", "maxValue": 10, "wholeNumbers": true, "value": 4,
        "onValueChanged": [{"target": {"path": ""}, "method": "VolumeChanged"}]}
     ]}
  ]
})";

class UiTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader finds component types by name, so the UI types and the local test type are
        // registered before a template names them.
        RegisterUiComponents();
        UiMenuLogic::StaticType();
        root = std::filesystem::temp_directory_path() /
               ("ui_template_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "Templates");
        // Equals the menu's reference resolution, which makes the canvas scale 1, so canvas units
        // are pixels in the checks.
        world.platform().screen().ReportWindow(1280, 720, FullScreenMode::Windowed);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::string& key, const std::string& text) {
        std::ofstream(root / "Templates" / (key + ".json")) << text;
    }
    void Frame() { world.Step(0.02f); }

    std::filesystem::path root;
    World world;
};

TEST_F(UiTemplateTest, MenuFromAFileIsLaidOutDrawnAndWired) {
    Write("Menu", kMenu);
    AssetDatabase db({root});
    const Template* t = db.LoadTemplate("Menu");
    ASSERT_NE(t, nullptr);
    SceneObject* menu = world.Instantiate(*t);
    WidgetFactory::CreateEventSystem(world);
    Frame();

    auto* canvas = menu->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 2);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
    SceneObject* play = world.Find("Menu/Play");
    ASSERT_NE(play, nullptr);
    // The window's middle is at 360, and the anchored offset of 100 lifts the button to 460.
    EXPECT_NEAR(play->transform().position().y, 460, 1e-3f);
    auto* label = world.Find("Menu/Play/Label")->GetComponent<Text>();
    EXPECT_EQ(label->alignment, Text::TextAnchor::MiddleCenter);
    // The label stretches over its parent and so takes the button's rectangle: 640 - 100 = 540,
    // 460 - 30 = 430, 200 by 60.
    EXPECT_EQ(label->GetComponent<RectTransform>()->screenRect(), (Rect{540, 430, 200, 60}));
    auto* slider = world.Find("Menu/Volume")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_TRUE(slider->wholeNumbers());

    // A click on the button calls the named operation on the root.
    auto* logic = menu->GetComponent<UiMenuLogic>();
    world.input().QueueMouseMove({640, 460});
    world.input().QueueMouseButton(0, true);
    Frame();
    world.input().QueueMouseButton(0, false);
    Frame();
    EXPECT_EQ(logic->plays, 1);
    // The slider's designer listener hears a drag.
    world.input().QueueMouseMove({720, 260});
    world.input().QueueMouseButton(0, true);
    Frame();
    // The slider spans x 540 to 740, so the press at 720 is (720 - 540) / 200 = 0.9 of the way,
    // which is 9 on a range up to 10.
    EXPECT_FLOAT_EQ(slider->value(), 9);
    // The jump from 4 to 9 is one change; taking the initial 4 from the template must not count as
    // another.
    EXPECT_EQ(logic->volumeChanges, 1);
}

TEST_F(UiTemplateTest, ListenerNamingAMissingMethodIsAClearError) {
    std::string bad = kMenu;
    // 16 is the length of the searched text with its quotes. If the spacing in kMenu changes, find
    // returns npos and replace throws std::out_of_range.
    bad.replace(bad.find("\"method\": \"Play\""), 16, "\"method\": \"Jump\"");
    Write("Bad", bad);
    AssetDatabase db({root});
    try {
        const Template* t = db.LoadTemplate("Bad");
        // The error may come from loading or from instantiating, so both sit in the try; reaching
        // FAIL means neither threw.
        if (t) world.Instantiate(*t);
        FAIL() << "expected a LoadError";
    } catch (const LoadError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("Jump"), std::string::npos) << what;
        EXPECT_NE(what.find("UiMenuLogic"), std::string::npos) << what;
    }
}

TEST_F(UiTemplateTest, UnknownEnumNameListsTheChoices) {
    std::string bad = kMenu;
    bad.replace(bad.find("\"MiddleCenter\""), 14, "\"Middle\"");
    Write("BadEnum", bad);
    AssetDatabase db({root});
    try {
        const Template* t = db.LoadTemplate("BadEnum");
        if (t) world.Instantiate(*t);
        FAIL() << "expected a LoadError";
    } catch (const LoadError& e) {
        std::string what = e.what();
        // UpperLeft appears nowhere in the JSON, so it can only come from the list of accepted
        // names.
        EXPECT_NE(what.find("UpperLeft"), std::string::npos) << what;
        EXPECT_NE(what.find("\"Middle\""), std::string::npos) << what;
    }
}

}  // namespace

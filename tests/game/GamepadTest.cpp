/*
 * Drives the controller scripts through a real World: input or a device change is queued, a
 * fixed-length frame is stepped, and the scripts' public fields and static flags are read back.
 * GamepadWorld resets the class state around each test, because flags such as Pause::isPause and
 * GameManager::gameState are static and would carry over. The fixtures built on it assemble their
 * scene in code, set the component fields, then run a frame where the scripts must have started
 * before the test body. The device log is compared as a whole file after each event, and the
 * description rules are checked without a world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Script/GameManager.h"
#include "Script/GamepadScript.h"
#include "Script/UI/ControllerInputManager.h"
#include "Script/UI/InputLogger.h"
#include "Script/UI/Pause.h"
#include "Script/UI/PlayerJoystickClass.h"
#include "Script/UI/SlotSwitch.h"
#include "engine/core/ClassState.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WidgetFactory.h"

using engine::KeyCode;
using engine::SceneObject;
using engine::World;

namespace {

namespace fs = std::filesystem;
// A sixtieth of a second per frame, so the 20 frames of the focus test last about 0.33 s, longer
// than the quarter-second glide they wait for.
constexpr float kDt = 1.f / 60.f;

class GamepadWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ClassState::ResetAll();
        // A desktop platform is set because the connection flag stays down on Android. The window
        // has the same size as the canvas FocusTest creates.
        world.platform().SetPlatform(engine::PlatformKind::Linux);
        world.platform().screen().ReportWindow(1280, 720, engine::FullScreenMode::Windowed);
    }
    void TearDown() override { engine::ClassState::ResetAll(); }

    void Frame() { world.Step(kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Press and release fall in separate frames, so the key is up again before the next tap and
    // repeated taps count as new presses.
    void Tap(KeyCode key) {
        world.input().QueueKey(key, true);
        Frame();
        world.input().QueueKey(key, false);
        Frame();
    }
    // The same two-frame press for a pad button. The tests here plug in a fake pad before they
    // call it.
    void PadTap(int button) {
        world.input().QueueGamepadButton(0, button, true);
        Frame();
        world.input().QueueGamepadButton(0, button, false);
        Frame();
    }

    World world;
};

// ---- focus navigation over ten buttons on two pages ---------------------------------------------

class FocusTest : public GamepadWorld {
protected:
    void SetUp() override {
        GamepadWorld::SetUp();
        engine::Canvas& canvas = engine::WidgetFactory::CreateCanvas(world, "Canvas", {1280, 720}, 0.f);
        engine::RectTransform& bar =
            engine::WidgetFactory::CreateRect(canvas.transform(), "Bar", {0, -300}, {400, 50});
        page0 = &engine::WidgetFactory::CreateRect(bar.transform(), "Slots0", {}, {320, 40}).sceneObject();
        page1 = &engine::WidgetFactory::CreateRect(bar.transform(), "Slots1", {}, {80, 40}).sceneObject();
        frame = &engine::WidgetFactory::CreateImage(bar.transform(), "SelectBox", {}, {36, 46});
        // Eight buttons, 40 units apart, fill the first page and the last two start the second.
        // Button 7 sits at x = 20 + 40 * 7 = 300 on page 0, button 8 at x = 20 on page 1.
        for (int i = 0; i < 10; ++i) {
            engine::Transform& page = i < 8 ? page0->transform() : page1->transform();
            engine::Button& b = engine::WidgetFactory::CreateButton(
                page, "Slot" + std::to_string(i), "", {20.f + 40.f * static_cast<float>(i % 8), 0}, {30, 40});
            // Each button records its own index, so a test sees which button was pressed and how
            // often.
            b.onClick.AddListener([this, i] { clicked.push_back(i); });
            buttons.push_back(&b.sceneObject());
        }
        slots = &bar.sceneObject().AddComponent<SlotSwitch>();
        slots->SelectBox = &frame->sceneObject();
        // The order counts: the first entry is the page that is in front at the start.
        slots->Slots = {page0, page1};
        manager = &world.CreateObject("Focus").AddComponent<ControllerInputManager>();
        manager->focusIndicator = frame;
        // The position in this list is the focus index, so it has to follow the order of the
        // buttons for the indices in the tests to match.
        for (SceneObject* b : buttons) manager->focusableObjects.emplace_back(b);
        // The scripts start in this frame. Their fields are all set by now, and the tests rely on
        // index 0 being focused afterwards.
        Frame();
    }

    // 1 when the second page stands before the first among the bar's children.
    int FrontPage() const {
        return page1->transform().GetSiblingIndex() < page0->transform().GetSiblingIndex() ? 1 : 0;
    }
    // Steps forward with E, wrapping at the end, so the pages turn on the way as they would in
    // play: reaching 9 from 0 takes nine taps and crosses onto the second page. The index must lie
    // in 0 to 9, or the loop never ends.
    void FocusOn(int index) {
        while (manager->focusedIndex() != index) Tap(KeyCode::E);
    }

    SceneObject* page0 = nullptr;
    SceneObject* page1 = nullptr;
    engine::Image* frame = nullptr;
    SlotSwitch* slots = nullptr;
    ControllerInputManager* manager = nullptr;
    std::vector<SceneObject*> buttons;
    std::vector<int> clicked;
};

// One move: the starting index, the direction (true for E, false for Q), the index expected
// afterwards and the page expected in front.
struct FocusCase {
    int from;
    bool next;
    int to;
    int frontPage;
};

class FocusMoveTest : public FocusTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusMoveTest, TheHighlightMovesAndCrossingBetweenPagesTurnsThePage) {
    const FocusCase& c = GetParam();
    FocusOn(c.from);
    Tap(c.next ? KeyCode::E : KeyCode::Q);
    EXPECT_EQ(manager->focusedIndex(), c.to);
    EXPECT_EQ(FrontPage(), c.frontPage);
    Frames(20);  // the frame's quarter-second glide
    // Read after the glide, since turning the page also moves the buttons. World positions are
    // compared because the frame is a child of the bar while the buttons are children of the
    // pages.
    const engine::Vec3 target = buttons[static_cast<size_t>(c.to)]->transform().position();
    EXPECT_NEAR(frame->transform().position().x, target.x, 1e-3f);
    EXPECT_NEAR(frame->transform().position().y, target.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(TenSlots, FocusMoveTest,
                         ::testing::Values(FocusCase{7, true, 8, 1},   // onto the second page
                                           FocusCase{8, false, 7, 0},  // back onto the first
                                           FocusCase{9, true, 0, 0},   // wraps to the start
                                           FocusCase{0, false, 9, 1},  // wraps to the end
                                           FocusCase{3, true, 4, 0},   // within the first page
                                           FocusCase{9, false, 8, 1}   // within the second page
                                           ));

// F works as a toggle while no pad is connected: hidden, shown, hidden again. With a pad the frame
// shows without F.
TEST_F(FocusTest, TheFirstButtonIsFocusedAndTheFrameShowsOnlyWithAPadOrAfterF) {
    EXPECT_EQ(manager->focusedIndex(), 0);
    EXPECT_NEAR(frame->transform().position().x, buttons[0]->transform().position().x, 1e-3f);
    EXPECT_FALSE(frame->sceneObject().activeSelf());
    Tap(KeyCode::F);
    Frame();
    EXPECT_TRUE(frame->sceneObject().activeSelf());
    Tap(KeyCode::F);
    Frame();
    EXPECT_FALSE(frame->sceneObject().activeSelf());

    world.CreateObject("Gamepad").AddComponent<GamepadScript>();
    world.input().AddFakeGamepad();
    // Two frames, so the connection flag can be raised in one and acted on in the next, whichever
    // script runs first.
    Frames(2);
    EXPECT_TRUE(frame->sceneObject().activeSelf());
}

// The first R proves that the key does press button 1 when the game runs, so the unchanged list
// after the second R is due to the pause.
TEST_F(FocusTest, ButtonZeroPressesTheFocusedButtonEvenWhilePausedButRAndQDoNot) {
    Tap(KeyCode::E);
    Tap(KeyCode::R);
    EXPECT_EQ(clicked, (std::vector<int>{1}));

    world.input().AddFakeGamepad();
    // The pause is set by hand, flag and time scale both, as no Pause component exists in this
    // scene.
    Pause::isPause = true;
    engine::Time::SetTimeScale(0.f);
    Tap(KeyCode::Q);
    EXPECT_EQ(manager->focusedIndex(), 1) << "Q belongs to the pause menu's slider while paused";
    // Button 4 is the shoulder that moves the focus back, so it must be as inactive as Q during a
    // pause.
    PadTap(4);
    EXPECT_EQ(manager->focusedIndex(), 1);
    Tap(KeyCode::R);
    EXPECT_EQ(clicked, (std::vector<int>{1}));
    // The pad's press has to get through with the time scale at 0; the second 1 in the list is
    // this click.
    PadTap(0);
    EXPECT_EQ(clicked, (std::vector<int>{1, 1}));
}

// Button 5 steps forward and button 4 back: 0, 1, 2, then 1.
TEST_F(FocusTest, PadShouldersMoveTheFocusLikeQAndE) {
    world.input().AddFakeGamepad();
    PadTap(5);
    PadTap(5);
    EXPECT_EQ(manager->focusedIndex(), 2);
    PadTap(4);
    EXPECT_EQ(manager->focusedIndex(), 1);
}

TEST_F(FocusTest, AFocusedObjectWithoutAButtonOnlyWarns) {
    SceneObject& plain = world.CreateObject("Plain");
    // Index 0 has the focus, so swapping that entry puts an object without a Button under the next
    // R.
    manager->focusableObjects[0] = &plain;
    ::testing::internal::CaptureStderr();
    Tap(KeyCode::R);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("焦点对象上没有Button组件。"), std::string::npos) << log;
    // The press must not fall through to the button that used to hold this place.
    EXPECT_TRUE(clicked.empty());
}

// Calls the page switch directly, without the focus manager. The page in front is the one with the
// lower sibling index.
TEST_F(FocusTest, LastPutsTheSecondPageBackAfterTheFirstAndLeavesItThereWhenAlreadyBehind) {
    slots->Next();
    EXPECT_EQ(FrontPage(), 1);
    // The frame follows directly after the front page. Among the bar's three children this gives
    // page 1 at index 0, the frame at 1 and page 0 at 2.
    EXPECT_EQ(frame->transform().GetSiblingIndex(), page1->transform().GetSiblingIndex() + 1);
    slots->Last();
    EXPECT_EQ(FrontPage(), 0);
    // A second call must change nothing, or the pages would swap back.
    slots->Last();
    EXPECT_EQ(FrontPage(), 0);
    // The front page is laid out at the start of the bar.
    EXPECT_EQ(page0->GetComponent<engine::RectTransform>()->anchoredPosition().x, 0.f);
    slots->Next();
    EXPECT_EQ(page1->GetComponent<engine::RectTransform>()->anchoredPosition().x, 0.f);
    // The rear page begins where the front one ends: page 1 is 80 wide, so page 0 starts at 80.
    // The frame between them takes up no width.
    EXPECT_EQ(page0->GetComponent<engine::RectTransform>()->anchoredPosition().x, 80.f);
}

// ---- connection flag and the unplugged pad -------------------------------------------------------

class ConnectionTest : public GamepadWorld {
protected:
    void SetUp() override {
        GamepadWorld::SetUp();
        world.CreateObject("Gamepad").AddComponent<GamepadScript>();
        window = &world.CreateObject("PauseWindow");
        // The window starts hidden, so finding it active later proves that the pause opened it.
        window->SetActive(false);
        pause = &world.CreateObject("Pause").AddComponent<Pause>();
        pause->PauseWindow = window;
        Frame();
    }
    SceneObject* window = nullptr;
    Pause* pause = nullptr;
};

// Plugging in raises the flag without pausing. Losing the pad must do the whole pause: flag,
// frozen time and open window. Both changes are checked after a frame.
TEST_F(ConnectionTest, TheFlagFollowsThePadsAndAnUnplugMidBattlePausesTheGame) {
    EXPECT_FALSE(GamepadScript::IsControllerConnected);
    engine::Gamepad& pad = world.input().AddFakeGamepad();
    Frame();
    EXPECT_TRUE(GamepadScript::IsControllerConnected);
    EXPECT_FALSE(Pause::isPause);

    world.input().RemoveDevice(pad.deviceId());
    Frame();
    EXPECT_FALSE(GamepadScript::IsControllerConnected);
    EXPECT_TRUE(Pause::isPause);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(window->activeSelf());
}

TEST_F(ConnectionTest, UnpluggingAfterTheGameIsOverDoesNotPause) {
    engine::Gamepad& pad = world.input().AddFakeGamepad();
    Frame();
    // The same unplug as in the test above; the game state is the only thing that holds the pause
    // back.
    GameManager::gameState = GameManager::GameStateType::Dead;
    world.input().RemoveDevice(pad.deviceId());
    Frame();
    EXPECT_FALSE(Pause::isPause);
}

TEST_F(ConnectionTest, OnAndroidThePadIsNeverReported) {
    // The platform changes after the script has already run a frame on Linux, so the script has to
    // ask for it while running and not keep the answer from its start.
    world.platform().SetPlatform(engine::PlatformKind::Android);
    world.input().AddFakeGamepad();
    Frames(2);
    EXPECT_FALSE(GamepadScript::IsControllerConnected);
}

// ---- the button overlay ------------------------------------------------------------------------

TEST_F(GamepadWorld, TheOverlayNamesTheLastKeyInKeyCodeOrder) {
    // When several keys go down in one frame, the one latest in KeyCode order is named: Space and
    // pad button 7 are pressed together and the joystick entry wins.
    auto& overlay = world.CreateObject("Overlay").AddComponent<PlayerJoystickClass>();
    Frame();
    EXPECT_EQ(overlay.currentButton, "");
    world.input().AddFakeGamepad();
    world.input().QueueKey(KeyCode::Space, true);
    world.input().QueueGamepadButton(0, 7, true);
    Frame();
    EXPECT_EQ(overlay.currentButton, "JoystickButton7");
    Frame();
    EXPECT_EQ(overlay.currentButton, "JoystickButton7") << "kept until the next press";
    // Space and button 7 are still held here, so only new presses may count; otherwise the
    // joystick name would win again. The tap's second frame also shows that a release leaves the
    // name in place.
    Tap(KeyCode::A);
    EXPECT_EQ(overlay.currentButton, "A");
}

// ---- the device log ----------------------------------------------------------------------------

class DeviceLogTest : public GamepadWorld {
protected:
    void SetUp() override {
        GamepadWorld::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder.
        // Leftovers under the same id are removed first.
        dir = fs::temp_directory_path() / ("arena-input-log-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Must come before a logger is created, because the logger builds its logPath from this
        // folder.
        world.platform().dataFolder().SetPath(dir.string());
    }
    void TearDown() override {
        fs::remove_all(dir);
        GamepadWorld::TearDown();
    }
    // Reads the file as raw bytes, so line endings are compared as written. A missing file gives
    // an empty string.
    std::string Log() const {
        std::ifstream in(dir / "input_log.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

// The keyboard has no manufacturer, so its description falls back to the device type followed by
// the interface in brackets.
const std::string kKeyboardBlock =
    "Name: Keyboard\nType: Keyboard\nPath: /Keyboard\nDescription: Keyboard (Headless)\nLayout: Keyboard\n"
    "Manufacturer: \nInterface: Headless\n------------------------\n";
const std::string kMouseBlock =
    "Name: Mouse\nType: Mouse\nPath: /Mouse\nDescription: Mouse (Headless)\nLayout: Mouse\n"
    "Manufacturer: \nInterface: Headless\n------------------------\n";
// The pad has both a manufacturer and a product name, so its description joins the two before the
// interface.
const std::string kPadBlock =
    "Name: Arcade Pad\nType: Gamepad\nPath: /Gamepad1\nDescription: Headless Arcade Pad (Headless)\n"
    "Layout: Gamepad\nManufacturer: Headless\nInterface: Headless\n------------------------\n";

TEST_F(DeviceLogTest, StartUpListsKeyboardAndMouseAndAPlugAppendsABlockWithAllThree) {
    {
        // Text already in the file has to survive: the logger appends and must not truncate. The
        // inner scope closes the stream before the logger opens the file.
        std::ofstream earlier(dir / "input_log.txt");
        earlier << "from an earlier run\n";
    }
    auto& logger = world.CreateObject("Logger").AddComponent<InputLogger>();
    Frame();
    EXPECT_EQ(logger.logPath, (dir / "input_log.txt").string());
    const std::string start =
        "from an earlier run\n=== Initial Connected Devices ===\n" + kKeyboardBlock + kMouseBlock;
    EXPECT_EQ(Log(), start);

    engine::Gamepad& pad = world.input().AddFakeGamepad("Arcade Pad");
    const std::string plugged =
        start + "=== Device Changed (Added): Arcade Pad ===\n" + kKeyboardBlock + kMouseBlock + kPadBlock;
    // No frame runs between the plug and this read, so the block has to be written during the
    // device change itself.
    EXPECT_EQ(Log(), plugged);

    world.input().RemoveDevice(pad.deviceId());
    // The list is taken after the removal, so the pad appears in the heading but no longer has a
    // block.
    EXPECT_EQ(Log(),
              plugged + "=== Device Changed (Removed): Arcade Pad ===\n" + kKeyboardBlock + kMouseBlock);
}

TEST_F(DeviceLogTest, AGoneLoggerWritesNoMore) {
    SceneObject& g = world.CreateObject("Logger");
    g.AddComponent<InputLogger>();
    Frame();
    world.Destroy(g);
    // The destruction is carried out by the end of this frame. From then on a device change must
    // no longer reach the logger.
    Frame();
    const std::string before = Log();
    world.input().AddFakeGamepad("Arcade Pad");
    EXPECT_EQ(Log(), before);
}

// The record's fields run: interface, device class, manufacturer, product, capabilities. The first
// member only names the test.
struct DescriptionCase {
    const char* what;
    InputLogger::DescriptionRecord record;
    std::string text;
};

class DescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DescriptionTest, TheDescriptionLineFollowsTheFirstFieldsPresent) {
    EXPECT_EQ(InputLogger::DescriptionText(GetParam().record), GetParam().text);
}

// Exactly 40 characters, the longest capabilities text that is kept whole.
const std::string k40 = "0123456789012345678901234567890123456789";

// The product wins, led by the manufacturer if there is one; then come the class and the
// capabilities, cut after 40 units. The interface follows in brackets, or stands alone when none
// of these is present. A manufacturer without a product is ignored, as "interface only" shows.
INSTANTIATE_TEST_SUITE_P(
    Records, DescriptionTest,
    ::testing::Values(
        DescriptionCase{"both", {"HID", "Gamepad", "Acme", "Pad Pro", "x"}, "Acme Pad Pro (HID)"},
        DescriptionCase{"no interface", {"", "Gamepad", "Acme", "Pad Pro", ""}, "Acme Pad Pro"},
        DescriptionCase{"product only", {"HID", "Gamepad", "", "Pad Pro", ""}, "Pad Pro (HID)"},
        DescriptionCase{"class", {"HID", "Keyboard", "Acme", "", ""}, "Keyboard (HID)"},
        DescriptionCase{"short caps", {"HID", "", "", "", "{\"v\":1}"}, "{\"v\":1} (HID)"},
        DescriptionCase{"exactly 40", {"", "", "", "", k40}, k40},
        DescriptionCase{"long caps", {"HID", "", "", "", k40 + "X"}, k40 + "... (HID)"},
        DescriptionCase{"interface only", {"HID", "", "Acme", "", ""}, "HID"},
        DescriptionCase{"nothing", {"", "", "", "", ""}, "<Empty Device Description>"}),
    [](const ::testing::TestParamInfo<DescriptionCase>& p) {
        // Test names may not contain spaces, so "no interface" becomes "no_interface".
        std::string n = p.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(DescriptionCut, CountsCharactersOutsideTheBasicPlaneAsTwoUnits) {
    // 39 letters and one emoji make 41 units: cut before the emoji.
    const std::string caps = k40.substr(0, 39) + "\xF0\x9F\x8E\xAE";
    // A cut at exactly 40 units would split the emoji's pair, so the whole character goes and 39
    // letters remain.
    EXPECT_EQ(InputLogger::DescriptionText({"", "", "", "", caps}), k40.substr(0, 39) + "...");
    // Three bytes but a single unit, so the text is far below the limit and comes back unchanged.
    EXPECT_EQ(InputLogger::DescriptionText({"", "", "", "", "\xE4\xB8\xAD"}), "\xE4\xB8\xAD");
}

}  // namespace

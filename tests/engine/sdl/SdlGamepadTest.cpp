/*
 * Drives SdlGamepads with SDL's virtual joysticks, so no hardware is needed, and checks what
 * reaches a World's Input. A test opens the pads, attaches a virtual pad, and lets SDL's event
 * queue carry plugging, buttons and sticks into HandleEvent. Device changes are reported while
 * events are handled, but button and axis readings show up in the following World::Step. Rumble
 * travels the other way, from a Gamepad through SDL to a recording callback. The table tests at
 * the end call static translation functions and need neither SDL nor the fixture.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlGamepads.h"

using namespace engine;

namespace {

// One rumble request as the virtual device received it, with motor strengths from 0 to 65535. The
// defaulted comparison also supplies the != that the rumble loop uses.
struct RumbleCall {
    Uint16 low, high;
    bool operator==(const RumbleCall&) const = default;
};

// Runs as the virtual device's Rumble callback. The userdata is the fixture's rumbles vector, put
// there by Attach, so the vector has to outlive the attached device. Returning 0 tells SDL the
// rumble succeeded.
int RecordRumble(void* userdata, Uint16 low, Uint16 high) {
    static_cast<std::vector<RumbleCall>*>(userdata)->push_back({low, high});
    return 0;
}

// A copy of one device report, so a test can still compare names and ids after the device has
// gone. SetUp fills it by position, which means the field order here must match the braces there.
struct Change {
    int id;
    std::string name, deviceClass, layout, manufacturer, interfaceName, path;
    DeviceChange change;
};

// Holds a world, the pads feeding it and a record of what came out: log lines, device changes and
// rumble calls. SetUp does not open the pads, because some tests first need a mapping file on disk
// or a pad already attached.
class SdlGamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the folders apart when several tests run at the
        // same time.
        dir = std::filesystem::temp_directory_path() /
              ("arena_pads_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        db = std::make_unique<AssetDatabase>(std::vector<std::filesystem::path>{dir});
        // Both callbacks are installed before a test can call Open, so the reports made during
        // opening are recorded too.
        pads.SetLogSink([this](const std::string& line) { log.push_back(line); });
        world.input().OnDeviceChange([this](const InputDeviceInfo& d, DeviceChange c) {
            changes.push_back(
                {d.id, d.name, d.deviceClass, d.layout, d.manufacturer, d.interfaceName, d.path, c});
        });
    }
    void TearDown() override {
        // The order matters: the test's own handles go first, then the virtual devices while SDL's
        // joysticks are still running, then the pads. Detaching index 0 repeatedly works because
        // the remaining devices move down after a removal.
        for (SDL_Joystick* j : handles) SDL_JoystickClose(j);
        while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0)) SDL_JoystickDetachVirtual(0);
        // Closing with a pad still connected reports its removal, which appends to changes. That
        // vector is destroyed before pads, as it is declared later, so the closing has to happen
        // here rather than be left to destruction.
        pads.Close();
        std::filesystem::remove_all(dir);
    }

    bool OpenPads() {
        if (pads.Open(db.get())) return true;
        return false;
    }

    // A virtual controller with every button and axis SDL knows; its device index.
    int Attach(const char* name = "Test Pad", Uint16 vendor = 0x045e, Uint16 product = 0x028e,
               bool rumble = true, Uint16 type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
        // Starts zeroed, so the callbacks that are not assigned below stay null.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = type;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.name = name;
        desc.userdata = &rumbles;
        // A null Rumble callback is how a pad without motors is imitated. With a callback, the
        // strengths SDL sends end up in rumbles.
        desc.Rumble = rumble ? RecordRumble : nullptr;
        return SDL_JoystickAttachVirtualEx(&desc);
    }
    // The test's own handle on a virtual controller, to move its sticks and press its buttons.
    SDL_Joystick* Handle(int deviceIndex) {
        // SDL counts opens of the same joystick, so this handle shares the device with the one the
        // pads hold and needs its own close, which TearDown does. A failed open returns null and
        // is not stored.
        SDL_Joystick* j = SDL_JoystickOpen(deviceIndex);
        if (j) handles.push_back(j);
        return j;
    }
    // Empties SDL's queue into the pads without stepping the world. Device changes are visible
    // afterwards, while button and axis input still waits for the next Step.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.HandleEvent(e);
    }
    // SDL's event, then the next frame of the world.
    void Frame() {
        // Pumping has to come before the step, or the input would arrive one frame later than the
        // caller expects.
        Pump();
        world.Step(1.f / 60.f);
    }
    // Filters by device class because Open also lists a keyboard and a mouse, which must not be
    // counted as pads.
    int GamepadChanges(DeviceChange c) const {
        int n = 0;
        for (const Change& ch : changes)
            if (ch.deviceClass == "Gamepad" && ch.change == c) ++n;
        return n;
    }

    std::filesystem::path dir;
    std::unique_ptr<AssetDatabase> db;
    World world;
    // Refers to the world's input, so it is declared after world and therefore destroyed before
    // it.
    SdlGamepads pads{world.input()};
    std::vector<std::string> log;
    std::vector<Change> changes;
    std::vector<RumbleCall> rumbles;
    std::vector<SDL_Joystick*> handles;
};

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would end the helper and let the test carry on. The last log line becomes the reason, or an
// empty text if nothing was logged.
#define OPEN_PADS_OR_SKIP() \
    if (!OpenPads()) GTEST_SKIP() << "no controller support: " << (log.empty() ? "" : log.back())

TEST_F(SdlGamepadTest, KeyboardAndMouseAreListedAsSdlDevices) {
    OPEN_PADS_OR_SKIP();
    int keyboards = 0, mice = 0;
    for (const InputDeviceInfo& d : world.input().devices()) {
        if (d.deviceClass == "Keyboard") ++keyboards;
        if (d.deviceClass == "Mouse") ++mice;
        if (d.deviceClass != "Gamepad") {
            EXPECT_EQ(d.interfaceName, "SDL") << d.name;
        }
    }
    EXPECT_EQ(keyboards, 1);
    EXPECT_EQ(mice, 1);
    pads.Close();
    ASSERT_TRUE(pads.Open(db.get()));
    // The 2 are the keyboard and the mouse. Registering them afresh on the second Open without
    // recognising the first pair would give 4.
    EXPECT_EQ(world.input().devices().size(), 2u) << "opening again lists nothing twice";
}

TEST_F(SdlGamepadTest, PluggingAndUnpluggingAControllerIsReported) {
    OPEN_PADS_OR_SKIP();
    // Drops what opening reported, so the indexes into changes below start with the pad's own
    // reports.
    changes.clear();
    int index = Attach("Test Pad", 0x045e, 0x028e);
    ASSERT_GE(index, 0) << SDL_GetError();
    Pump();
    ASSERT_EQ(changes.size(), 1u);
    // Copied rather than referenced, since the later removal appends to changes and may move its
    // elements.
    const Change added = changes[0];
    EXPECT_EQ(added.change, DeviceChange::Added);
    EXPECT_EQ(added.deviceClass, "Gamepad");
    EXPECT_EQ(added.name, SDL_GameControllerNameForIndex(index));
    EXPECT_EQ(added.manufacturer, "Microsoft");
    EXPECT_EQ(added.interfaceName, "SDL");
    EXPECT_FALSE(added.path.empty());
    // Compared with the type SDL itself assigns to the device, not with a fixed text, so the test
    // does not depend on how SDL classifies a virtual pad.
    EXPECT_EQ(added.layout, SdlGamepads::LayoutName(SDL_GameControllerTypeForIndex(index)));
    EXPECT_EQ(pads.controllerCount(), 1);
    ASSERT_EQ(world.input().connectedGamepads().size(), 1u);
    EXPECT_EQ(world.input().connectedGamepads()[0]->deviceId(), added.id);

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    Pump();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].change, DeviceChange::Removed);
    EXPECT_EQ(changes[1].id, added.id);
    EXPECT_EQ(pads.controllerCount(), 0);
    EXPECT_TRUE(world.input().connectedGamepads().empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(SdlGamepadTest, APadPluggedBeforeOpenIsFoundAndAnnouncedOnce) {
    // A virtual pad can be attached only while SDL's joystick subsystem runs. The pads are not
    // open yet, so the test starts the subsystem itself; SDL counts the starts, and the matching
    // quit is at the end.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    ASSERT_GE(Attach(), 0) << SDL_GetError();
    OPEN_PADS_OR_SKIP();
    EXPECT_EQ(pads.controllerCount(), 1);
    Pump();  // SDL announces the pad again once controllers start
    EXPECT_EQ(pads.controllerCount(), 1);
    // Counts gamepad reports instead of looking at the size of changes, which was not cleared
    // after opening here.
    EXPECT_EQ(GamepadChanges(DeviceChange::Added), 1);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(SdlGamepadTest, ThePadThatComesBackIsAReconnectionInItsOldSlot) {
    OPEN_PADS_OR_SKIP();
    // This pad is there to occupy slot 0. The returning pad then gets slot 1, so going back to its
    // old slot can be told apart from simply taking the first free one.
    ASSERT_GE(Attach("Other Pad", 0x057e, 0x2009), 0);
    Pump();
    ASSERT_GE(Attach("Returning Pad"), 0);
    changes.clear();
    Pump();
    ASSERT_EQ(changes.size(), 1u);
    const int id = changes[0].id;
    const int slot = world.input().gamepadForDevice(id)->index();
    ASSERT_EQ(slot, 1);
    // Both leave; the returning one finds its old id and slot, not the first free one.
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    Pump();
    // By now changes holds the returning pad's Added at index 0 followed by two removals. The
    // reconnection is appended after them, so changes[0] still describes the first connection when
    // the paths are compared.
    ASSERT_EQ(GamepadChanges(DeviceChange::Removed), 2);
    ASSERT_GE(Attach("Returning Pad"), 0);
    Pump();
    ASSERT_EQ(changes.back().change, DeviceChange::Reconnected);
    EXPECT_EQ(changes.back().id, id);
    EXPECT_EQ(changes.back().path, changes[0].path);
    ASSERT_EQ(world.input().connectedGamepads().size(), 1u);
    // Slot 0 is empty at this point, yet the pad must be back in slot 1.
    EXPECT_EQ(world.input().connectedGamepads()[0]->index(), slot);
}

TEST_F(SdlGamepadTest, APlainJoystickIsNotAGamepad) {
    OPEN_PADS_OR_SKIP();
    changes.clear();
    // Declared as a wheel, so SDL should list it as a joystick that is no game controller. Where
    // SDL maps it as one anyway, the expectation does not apply and the test skips.
    int index = Attach("Wheel", 0x1234, 0x5678, false, SDL_JOYSTICK_TYPE_WHEEL);
    ASSERT_GE(index, 0);
    Pump();
    if (SDL_IsGameController(index)) GTEST_SKIP() << "this SDL maps virtual wheels as controllers";
    EXPECT_EQ(pads.controllerCount(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SdlGamepadTest, ButtonsArriveAsJoystickButtonsOnTheNextFrame) {
    OPEN_PADS_OR_SKIP();
    int index = Attach();
    ASSERT_GE(index, 0);
    Pump();
    SDL_Joystick* j = Handle(index);
    ASSERT_NE(j, nullptr);
    Input& in = world.input();
    struct Case {
        SDL_GameControllerButton sdl;
        KeyCode key;
        const char* axis;  // the d-pad's axis it moves, if any
        float axisValue;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, KeyCode::JoystickButton0, nullptr, 0},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::JoystickButton1, nullptr, 0},
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::JoystickButton3, nullptr, 0},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::JoystickButton4, nullptr, 0},
        {SDL_CONTROLLER_BUTTON_BACK, KeyCode::JoystickButton6, nullptr, 0},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::JoystickButton7, nullptr, 0},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, KeyCode::JoystickButton9, nullptr, 0},
        {SDL_CONTROLLER_BUTTON_GUIDE, KeyCode::JoystickButton10, nullptr, 0},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::JoystickButton11, "DpadVertical", 1},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::JoystickButton13, "DpadHorizontal", -1},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::JoystickButton14, "DpadHorizontal", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KeyName(c.key));
        // The SDL button value doubles as the virtual device's button number. SDL_JoystickUpdate
        // then makes SDL notice the new state and queue the event that Pump delivers.
        ASSERT_EQ(SDL_JoystickSetVirtualButton(j, c.sdl, SDL_PRESSED), 0);
        SDL_JoystickUpdate();
        Pump();
        EXPECT_FALSE(in.KeyHeld(c.key)) << "input is applied when the next frame begins";
        world.Step(1.f / 60.f);
        EXPECT_TRUE(in.KeyPressed(c.key));
        EXPECT_TRUE(in.KeyHeld(c.key));
        if (c.axis) {
            EXPECT_EQ(in.AxisRawValue(c.axis), c.axisValue);
        }
        // Looks for presses landing on the wrong key. Buttons 5 and 12 are not pressed by these
        // cases, and button 0 is pressed just in the first one, where the comparison below leaves
        // it out.
        for (KeyCode other : {KeyCode::JoystickButton0, KeyCode::JoystickButton5, KeyCode::JoystickButton12})
            if (other != c.key) {
                EXPECT_FALSE(in.KeyHeld(other)) << KeyName(other);
            }

        SDL_JoystickSetVirtualButton(j, c.sdl, SDL_RELEASED);
        SDL_JoystickUpdate();
        Frame();
        // SDL holds back the release of a guide press shorter than a quarter second.
        for (int i = 0; i < 100 && in.KeyHeld(c.key); ++i) {
            SDL_Delay(10);
            SDL_JoystickUpdate();
            Frame();
        }
        // KeyReleased belongs to the frame in which the release arrives. The loop above stops at
        // the first frame where the key is no longer held, so this check still looks at that
        // frame. Its limit is 100 rounds of 10 ms, about a second.
        EXPECT_TRUE(in.KeyReleased(c.key));
        EXPECT_FALSE(in.KeyHeld(c.key));
        if (c.axis) {
            EXPECT_EQ(in.AxisRawValue(c.axis), 0.f);
        }
    }
}

TEST_F(SdlGamepadTest, SticksAndTriggersArriveAsNamedAxesWithUpPositive) {
    OPEN_PADS_OR_SKIP();
    int index = Attach();
    ASSERT_GE(index, 0);
    Pump();
    SDL_Joystick* j = Handle(index);
    ASSERT_NE(j, nullptr);
    struct Case {
        SDL_GameControllerAxis sdl;
        Sint16 raw;
        const char* axis;
        float expected;
    };
    // Rows run in order on one pad and an axis keeps its last value. The 3000 row follows a full
    // deflection of the same stick, so it also shows that returning to the dead zone resets the
    // reading. 3000 is about 0.09 of full travel and reads 0, while half deflection still reads
    // 0.5.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1.f},
        {SDL_CONTROLLER_AXIS_LEFTX, -16384, "Horizontal", -0.5f},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, "Vertical", 1.f},  // pushed up: SDL's y is down
        {SDL_CONTROLLER_AXIS_LEFTY, 16384, "Vertical", -0.5f},
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, "RightStickHorizontal", -1.f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, "RightStickVertical", -1.f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 3000, "RightStickVertical", 0.f},  // inside the dead zone
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "Left Trigger", 1.f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384, "Right Trigger", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.raw));
        // SDL reports triggers 0..32767 from a raw -32768..32767 on the virtual device.
        bool trigger = c.sdl == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.sdl == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        // Spreads the wanted trigger value over the raw range: 16384 becomes 16384 * 2 - 32768 =
        // 0, the middle. 32767 would give 32766, so 1 is added to reach the full 32767. Sticks are
        // passed through unchanged.
        Sint16 raw = trigger ? static_cast<Sint16>(c.raw * 2 - 32768 + (c.raw == 32767 ? 1 : 0)) : c.raw;
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(j, c.sdl, raw), 0);
        SDL_JoystickUpdate();
        Frame();
        EXPECT_NEAR(world.input().AxisRawValue(c.axis), c.expected, 0.01f);
    }
    // The Gamepad's own readings must agree with the named axes. The last rows left the left stick
    // at 16384, which is -0.5 with up positive, and the right trigger at half.
    Gamepad* pad = world.input().connectedGamepads().at(0);
    EXPECT_NEAR(pad->leftStick().y, -0.5f, 0.01f);
    EXPECT_NEAR(pad->rightTrigger(), 0.5f, 0.01f);
}

TEST_F(SdlGamepadTest, MotorSpeedsReachTheController) {
    OPEN_PADS_OR_SKIP();
    ASSERT_GE(Attach(), 0);
    Pump();
    Gamepad* pad = world.input().connectedGamepads().at(0);
    struct Case {
        float low, high;
        RumbleCall sent;
    };
    // Speeds are limited to 0..1 and scaled to 65535 with rounding: 0.5 gives 32767.5, sent as
    // 32768, and 0.25 gives 16383.75, sent as 16384. 2 becomes 65535 and -1 becomes 0. No two rows
    // send the same pair, so a leftover call cannot satisfy the next row.
    for (Case c : {Case{0.5f, 1.f, {32768, 65535}}, Case{0.25f, 0.f, {16384, 0}}, Case{2.f, -1.f, {65535, 0}},
                   Case{0.f, 0.f, {0, 0}}}) {
        pad->SetMotorSpeeds(c.low, c.high);
        // The request must reach the device inside SetMotorSpeeds, as neither Poll nor Pump runs
        // in this loop. The check also protects the back() below.
        ASSERT_FALSE(rumbles.empty());
        EXPECT_EQ(rumbles.back(), c.sent) << c.low << " " << c.high;
    }
}

TEST_F(SdlGamepadTest, RumbleLastsUntilTheGameStopsIt) {
    OPEN_PADS_OR_SKIP();
    // SDL ends a rumble after the duration it was asked for; with a short one the renewal shows.
    // The margins are wide so a busy machine does not miss a renewal.
    pads.SetRumbleTiming(1000, 100);
    ASSERT_GE(Attach(), 0);
    Pump();
    world.input().connectedGamepads().at(0)->SetMotorSpeeds(1.f, 1.f);
    const uint64_t start = SDL_GetTicks64();
    // 1500 ms outlasts the 1000 ms duration, so the motors still run at the end only if Poll has
    // renewed the request. Pump lets SDL process its joysticks, which is also where it ends an
    // expired rumble.
    while (SDL_GetTicks64() - start < 1500) {
        pads.Poll();
        Pump();
        SDL_Delay(10);
    }
    EXPECT_EQ(rumbles.back(), (RumbleCall{65535, 65535})) << "renewed, so still running";

    // Without renewal SDL stops it: the duration really is what keeps it going.
    for (int i = 0; i < 300 && rumbles.back() != RumbleCall{0, 0}; ++i) {
        // Poll is deliberately absent here, as it would renew the rumble. The loop waits up to 300
        // rounds of 10 ms, about three seconds, which covers the 1000 ms duration.
        Pump();
        SDL_Delay(10);
    }
    EXPECT_EQ(rumbles.back(), (RumbleCall{0, 0}));
}

TEST_F(SdlGamepadTest, APadWithoutMotorsIgnoresRumble) {
    OPEN_PADS_OR_SKIP();
    ASSERT_GE(Attach("Quiet Pad", 0x054c, 0x09cc, false), 0);
    Pump();
    EXPECT_EQ(changes.back().manufacturer, "Sony");
    Gamepad* pad = world.input().connectedGamepads().at(0);
    // With an interval of 0, Poll would have no waiting time to hide behind if it tried to renew a
    // rumble on this pad.
    pads.SetRumbleTiming(50, 0);
    pad->SetMotorSpeeds(1.f, 1.f);
    pads.Poll();
    EXPECT_TRUE(rumbles.empty());
    // The Gamepad still remembers the requested speed although nothing was sent to a device.
    EXPECT_EQ(pad->lowFrequencyMotor(), 1.f);
}

TEST_F(SdlGamepadTest, AShippedMappingFileIsLoaded) {
    // Writing a file does not create its folder, so this comes first. The file must be complete
    // before Open, which reads it; the temporary stream closes at the end of its statement.
    std::filesystem::create_directories(dir / "Input");
    const std::string guid = "03000000de2800000000000000000000";
    std::ofstream(dir / SdlGamepads::kMappingFile)
        << "# comment\n"
        << guid << ",Arena Test Stick,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n"
        << "03000000de2800000100000000000000,Arena Test Stick 2,a:b0,b:b1,platform:Linux,\n";
    OPEN_PADS_OR_SKIP();
    // Two mappings count and the comment line does not. SDL takes up just the lines whose platform
    // matches the running one, so the count relies on Linux.
    EXPECT_EQ(pads.mappingsLoaded(), 2);
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid.c_str()));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Arena Test Stick"), std::string::npos);
    // SDL allocates the mapping text for the caller, who must release it with SDL_free.
    SDL_free(mapping);
    EXPECT_TRUE(log.empty());
}

TEST_F(SdlGamepadTest, APlayersOwnMappingFileInTheDataFolderIsLoadedAfterTheShippedOne) {
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data);
    const std::string guid = "03000000de2800000200000000000000";
    std::ofstream(data / SdlGamepads::kPlayerMappingFile)
        << guid << ",Arena Player Stick,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n";
    // Calls Open directly because OpenPads passes no data folder. There is no shipped file in this
    // test, so the count of 1 comes from the player's file, and the empty log shows that the
    // missing one is not reported.
    if (!pads.Open(db.get(), data.string())) GTEST_SKIP() << "no game controller support here";
    EXPECT_EQ(pads.mappingsLoaded(), 1);
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid.c_str()));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Arena Player Stick"), std::string::npos);
    SDL_free(mapping);
    EXPECT_TRUE(log.empty());
}

TEST_F(SdlGamepadTest, NoMappingFileIsSilentAndAnUnreadableOneIsLogged) {
    OPEN_PADS_OR_SKIP();
    EXPECT_EQ(pads.mappingsLoaded(), 0);
    EXPECT_TRUE(log.empty());
    // Mapping files are read during Open, so the pads are closed and opened again for a changed
    // file to take effect.
    pads.Close();
    std::filesystem::create_directories(dir / SdlGamepads::kMappingFile);  // a folder, not a file
    ASSERT_TRUE(pads.Open(db.get()));
    EXPECT_EQ(pads.mappingsLoaded(), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("gamecontrollerdb.txt"), std::string::npos) << log[0];

    // Lines that are no mappings are skipped, as SDL does with the community file's comments.
    pads.Close();
    log.clear();
    // Removes just the folder standing at the file's path. Its parent stays, and the stream on the
    // next line needs it.
    std::filesystem::remove_all(dir / SdlGamepads::kMappingFile);
    std::ofstream(dir / SdlGamepads::kMappingFile) << "not a mapping\n,,,\n\x01\x02 binary junk\n";
    ASSERT_TRUE(pads.Open(db.get()));
    EXPECT_EQ(pads.mappingsLoaded(), 0);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(SdlGamepadTest, ClosingReportsEveryPadRemovedAndIgnoresLaterEvents) {
    OPEN_PADS_OR_SKIP();
    int index = Attach();
    ASSERT_GE(index, 0);
    Pump();
    ASSERT_EQ(pads.controllerCount(), 1);
    // Reports the removal at once, without a Pump. TearDown closes again afterwards, so a second
    // Close must add nothing harmful.
    pads.Close();
    EXPECT_EQ(GamepadChanges(DeviceChange::Removed), 1);
    EXPECT_TRUE(world.input().connectedGamepads().empty());
    // A hand-made event stands in for one still queued when the pads closed. HandleEvent must
    // return false and open nothing.
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEADDED;
    e.cdevice.which = 0;
    EXPECT_FALSE(pads.HandleEvent(e));
    EXPECT_EQ(pads.controllerCount(), 0);
}

// ---- translation tables (no SDL needed) -----------------------------------------------------------

TEST(SdlGamepadTables, ButtonsAreNumberedAsTheInputModelNumbersThem) {
    const std::pair<SDL_GameControllerButton, GamepadButton> table[] = {
        {SDL_CONTROLLER_BUTTON_A, GamepadButton::A},
        {SDL_CONTROLLER_BUTTON_B, GamepadButton::B},
        {SDL_CONTROLLER_BUTTON_X, GamepadButton::X},
        {SDL_CONTROLLER_BUTTON_Y, GamepadButton::Y},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Back},
        {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadButton::LeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadButton::RightStick},
        {SDL_CONTROLLER_BUTTON_GUIDE, GamepadButton::Guide},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DpadRight},
        {SDL_CONTROLLER_BUTTON_MISC1, GamepadButton::Misc},
        {SDL_CONTROLLER_BUTTON_PADDLE1, GamepadButton::Paddle1},
        {SDL_CONTROLLER_BUTTON_PADDLE2, GamepadButton::Paddle2},
        {SDL_CONTROLLER_BUTTON_PADDLE3, GamepadButton::Paddle3},
        {SDL_CONTROLLER_BUTTON_PADDLE4, GamepadButton::Paddle4},
    };
    // One flag per button number, to catch two SDL buttons sharing a number.
    std::vector<bool> used(kGamepadButtonCount, false);
    for (auto [sdl, ours] : table) {
        int n = SdlGamepads::ButtonNumber(sdl);
        EXPECT_EQ(n, ButtonIndex(ours)) << SDL_GameControllerGetStringForButton(sdl);
        // Stops the test before a negative number is converted to size_t, where -1 would become a
        // huge index.
        ASSERT_GE(n, 0);
        EXPECT_FALSE(used[static_cast<size_t>(n)]) << "button " << n << " given twice";
        used[static_cast<size_t>(n)] = true;
    }
    // Fixed numbers in addition to the table: the loop compares with ButtonIndex, so it would
    // still pass if both sides were renumbered together.
    EXPECT_EQ(SdlGamepads::ButtonNumber(SDL_CONTROLLER_BUTTON_A), 0);
    EXPECT_EQ(SdlGamepads::ButtonNumber(SDL_CONTROLLER_BUTTON_START), 7);
    EXPECT_EQ(SdlGamepads::ButtonNumber(SDL_CONTROLLER_BUTTON_PADDLE4), 19);
    // The casts give the list a single type, int, because 999 is not an SDL button. Values without
    // a number in the input model must yield -1 rather than some valid button.
    for (int unnumbered :
         {static_cast<int>(SDL_CONTROLLER_BUTTON_TOUCHPAD), static_cast<int>(SDL_CONTROLLER_BUTTON_INVALID),
          static_cast<int>(SDL_CONTROLLER_BUTTON_MAX), 999})
        EXPECT_EQ(SdlGamepads::ButtonNumber(unnumbered), -1) << unnumbered;
}

TEST(SdlGamepadTables, LayoutsAndManufacturers) {
    const std::pair<SDL_GameControllerType, const char*> layouts[] = {
        {SDL_CONTROLLER_TYPE_XBOX360, "Xbox 360"},
        {SDL_CONTROLLER_TYPE_XBOXONE, "Xbox One"},
        {SDL_CONTROLLER_TYPE_PS4, "PS4"},
        {SDL_CONTROLLER_TYPE_PS5, "PS5"},
        {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, "Switch Pro"},
        {SDL_CONTROLLER_TYPE_UNKNOWN, "Generic"},
        {SDL_CONTROLLER_TYPE_VIRTUAL, "Generic"},
    };
    for (auto [type, name] : layouts) EXPECT_EQ(SdlGamepads::LayoutName(type), name);
    // A value outside SDL's enum falls back to the same text as an unknown type.
    EXPECT_EQ(SdlGamepads::LayoutName(-1), "Generic");

    const std::pair<uint16_t, const char*> vendors[] = {{0x045e, "Microsoft"},
                                                        {0x054c, "Sony"},
                                                        {0x057e, "Nintendo"},
                                                        {0x0000, "Unknown"},
                                                        {0xbeef, "Unknown"}};
    for (auto [id, name] : vendors) EXPECT_EQ(SdlGamepads::ManufacturerName(id), name) << id;
}

TEST(SdlGamepadTables, AxisReadingsScaleToTheInputModelsRanges) {
    struct Case {
        int16_t raw;
        bool flip;
        float stick;
    };
    // The tolerance absorbs the uneven range of 16 bits: dividing -32768 by 32767 gives about
    // -1.00003, still within 0.0001 of -1. Flipping changes the sign, so 16384 reads about -0.5.
    for (Case c : {Case{0, false, 0.f}, Case{32767, false, 1.f}, Case{-32768, false, -1.f},
                   Case{-32768, true, 1.f}, Case{32767, true, -1.f}, Case{16384, true, -0.5f}})
        EXPECT_NEAR(SdlGamepads::StickValue(c.raw, c.flip), c.stick, 1e-4f) << c.raw << " flip " << c.flip;
    // The ends must be exact, and a negative reading counts as released. In between the scale is
    // linear, with 8192 of 32767 giving about 0.25.
    EXPECT_EQ(SdlGamepads::TriggerValue(0), 0.f);
    EXPECT_EQ(SdlGamepads::TriggerValue(-200), 0.f);
    EXPECT_EQ(SdlGamepads::TriggerValue(32767), 1.f);
    EXPECT_NEAR(SdlGamepads::TriggerValue(8192), 0.25f, 1e-4f);
}

}  // namespace

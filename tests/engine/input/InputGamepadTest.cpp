/*
 * Checks gamepads and the device list: button key codes, the current pad, rumble, and plugging in
 * and out. Button and axis events are queued by pad index and wait for BeginFrame, while adding or
 * removing a device takes effect at once and notifies the listeners. A Gamepad stands for a slot
 * and outlives the device in it, so the tests keep references across an unplug and check which
 * slot a returning or new device gets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// A pad button and the joystick key code it must drive.
struct ButtonCase {
    GamepadButton button;
    KeyCode key;
};

class PadButtonKeys : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(PadButtonKeys, DriveJoystickButtonKeyCodes) {
    const ButtonCase& c = GetParam();
    Input in;
    Gamepad& pad = in.AddFakeGamepad();
    ASSERT_TRUE(in.QueueGamepadButton(pad.index(), ButtonIndex(c.button), true));
    in.BeginFrame(0.016f);
    EXPECT_TRUE(in.KeyPressed(c.key));
    EXPECT_TRUE(in.KeyHeld(c.key));
    EXPECT_TRUE(pad.buttonDown(c.button));
    EXPECT_TRUE(in.anyKeyDown());
    // The button must light up its own key and no other, so the scan covers the whole key list.
    for (KeyCode other : AllKeyCodes()) {
        if (other != c.key) {
            EXPECT_FALSE(in.KeyHeld(other)) << KeyName(other);
        }
    }
    // With no new event the press edge is gone after one frame, while the held state carries on.
    in.BeginFrame(0.016f);
    EXPECT_FALSE(in.KeyPressed(c.key));
    EXPECT_TRUE(in.KeyHeld(c.key));
    in.QueueGamepadButton(pad.index(), ButtonIndex(c.button), false);
    in.BeginFrame(0.016f);
    EXPECT_TRUE(in.KeyReleased(c.key));
    EXPECT_FALSE(in.KeyHeld(c.key));
    EXPECT_TRUE(pad.buttonUp(c.button));
}

using B = GamepadButton;
using K = KeyCode;
// Button index N drives JoystickButtonN. The table reaches up to 19, the last index that
// QueueGamepadButton accepts.
INSTANTIATE_TEST_SUITE_P(
    Table, PadButtonKeys,
    ::testing::Values(
        ButtonCase{B::A, K::JoystickButton0}, ButtonCase{B::B, K::JoystickButton1},
        ButtonCase{B::X, K::JoystickButton2}, ButtonCase{B::Y, K::JoystickButton3},
        ButtonCase{B::LeftShoulder, K::JoystickButton4}, ButtonCase{B::RightShoulder, K::JoystickButton5},
        ButtonCase{B::Back, K::JoystickButton6}, ButtonCase{B::Start, K::JoystickButton7},
        ButtonCase{B::LeftStick, K::JoystickButton8}, ButtonCase{B::RightStick, K::JoystickButton9},
        ButtonCase{B::DpadRight, K::JoystickButton14}, ButtonCase{B::Paddle4, K::JoystickButton19}));

TEST(InputGamepad, TapWithinAFrameAndTwoPadsOnOneButton) {
    Input in;
    in.AddFakeGamepad("one");
    in.AddFakeGamepad("two");
    // Down and up both arrive before one BeginFrame, so both edges are reported although the key
    // does not end the frame held.
    in.QueueGamepadButton(0, 1, true);
    in.QueueGamepadButton(0, 1, false);
    in.BeginFrame(0.016f);
    EXPECT_TRUE(in.KeyPressed(KeyCode::JoystickButton1));
    EXPECT_TRUE(in.KeyReleased(KeyCode::JoystickButton1));
    EXPECT_FALSE(in.KeyHeld(KeyCode::JoystickButton1));

    // The joystick key merges the pads: it stays held while either pad holds the button, and its
    // release edge comes only when the last pad lets go.
    in.QueueGamepadButton(0, 2, true);
    in.QueueGamepadButton(1, 2, true);
    in.BeginFrame(0.016f);
    in.QueueGamepadButton(0, 2, false);
    in.BeginFrame(0.016f);
    EXPECT_TRUE(in.KeyHeld(KeyCode::JoystickButton2)) << "the other pad still holds it";
    EXPECT_FALSE(in.KeyReleased(KeyCode::JoystickButton2));
    in.QueueGamepadButton(1, 2, false);
    in.BeginFrame(0.016f);
    EXPECT_TRUE(in.KeyReleased(KeyCode::JoystickButton2));
}

TEST(InputGamepad, EventsForAbsentPadsAndBadButtonsAreDropped) {
    Input in;
    // Queuing succeeds because the button number is valid. Whether the pad exists matters only
    // when the frame applies the event, and there it is dropped.
    EXPECT_TRUE(in.QueueGamepadButton(0, 3, true));  // no pad connected yet
    EXPECT_FALSE(in.QueueGamepadButton(0, 20, true));
    EXPECT_FALSE(in.QueueGamepadButton(0, -1, true));
    // A NaN is refused when queued, so it never reaches an axis value.
    EXPECT_FALSE(in.QueueGamepadAxis(0, GamepadAxis::LeftX, std::nanf("")));
    in.BeginFrame(0.016f);
    EXPECT_FALSE(in.KeyHeld(KeyCode::JoystickButton3));
    EXPECT_FALSE(in.anyKey());
    EXPECT_EQ(in.gamepad(0), nullptr);
}

TEST(InputGamepad, CurrentIsTheMostRecentlyUsedConnectedPad) {
    Input in;
    EXPECT_EQ(in.currentGamepad(), nullptr);
    Gamepad& one = in.AddFakeGamepad("one");
    Gamepad& two = in.AddFakeGamepad("two");
    EXPECT_EQ(in.currentGamepad(), &two) << "a pad just plugged in is current";
    in.QueueGamepadButton(one.index(), 0, true);
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.currentGamepad(), &one);
    in.QueueGamepadAxis(two.index(), GamepadAxis::RightX, 0.1f);  // inside the dead zone: not a use
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.currentGamepad(), &one);
    in.QueueGamepadAxis(two.index(), GamepadAxis::RightX, 0.6f);
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.currentGamepad(), &two);
    // No BeginFrame is needed: removal hands the current pad back to the one still connected, and
    // to null once none is left.
    in.RemoveDevice(two.deviceId());
    EXPECT_EQ(in.currentGamepad(), &one);
    in.RemoveDevice(one.deviceId());
    EXPECT_EQ(in.currentGamepad(), nullptr);
}

TEST(InputGamepad, RumbleIsClampedRecordedAndForwardedWhileConnected) {
    Input in;
    std::vector<std::tuple<int, float, float>> sent;
    // Records each call as pad index, low motor, high motor. The tested pad is the second one
    // added, so its index is 1.
    in.SetRumbleSink([&](int pad, float low, float high) { sent.emplace_back(pad, low, high); });
    in.AddFakeGamepad("one");
    Gamepad& pad = in.AddFakeGamepad("two");
    // The high speed of 1.5 is clamped to 1, and the sink receives the clamped value as well.
    pad.SetMotorSpeeds(0.25f, 1.5f);
    EXPECT_EQ(pad.lowFrequencyMotor(), 0.25f);
    EXPECT_EQ(pad.highFrequencyMotor(), 1.f);
    pad.ResetHaptics();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], std::make_tuple(1, 0.25f, 1.f));
    EXPECT_EQ(sent[1], std::make_tuple(1, 0.f, 0.f));
    // A negative speed and a NaN both end up as 0.
    pad.SetMotorSpeeds(-1.f, std::nanf(""));
    EXPECT_EQ(sent.back(), std::make_tuple(1, 0.f, 0.f));

    // Sets the motors running so that the unplug below has a speed to clear.
    pad.SetMotorSpeeds(0.5f, 0.5f);
    in.RemoveDevice(pad.deviceId());
    EXPECT_EQ(pad.lowFrequencyMotor(), 0.f) << "an unplugged pad is at rest";
    // The count is taken after the removal, so the check holds whether or not unplugging itself
    // sends a call.
    size_t before = sent.size();
    pad.SetMotorSpeeds(0.7f, 0.7f);
    EXPECT_EQ(sent.size(), before) << "nothing goes to an unplugged pad";
}

TEST(InputGamepad, UnpluggingDropsStateAndReplugTakesTheOldSlot) {
    Input in;
    Gamepad& first = in.AddFakeGamepad("first");
    Gamepad& pad = in.AddFakeGamepad("second");
    ASSERT_EQ(pad.index(), 1);
    int id = pad.deviceId();
    // Copied by value because the list entry goes away with the device. The copy keeps the id by
    // which AddDevice recognises the device later.
    InputDeviceInfo info = *std::find_if(in.devices().begin(), in.devices().end(),
                                         [id](const InputDeviceInfo& d) { return d.id == id; });
    in.QueueGamepadButton(1, 7, true);
    in.QueueGamepadAxis(1, GamepadAxis::LeftX, 0.9f);
    in.BeginFrame(0.016f);
    ASSERT_TRUE(in.KeyHeld(KeyCode::JoystickButton7));
    // The pad's own state clears as soon as the device goes. The joystick key and the axis are
    // checked after the next frame.
    ASSERT_TRUE(in.RemoveDevice(id));
    EXPECT_FALSE(pad.connected());
    EXPECT_FALSE(pad.button(7));
    EXPECT_EQ(pad.axis(GamepadAxis::LeftX), 0.f);
    in.BeginFrame(0.016f);
    EXPECT_FALSE(in.KeyHeld(KeyCode::JoystickButton7));
    EXPECT_EQ(in.AxisValue("Horizontal"), 0.f);

    // Frees slot 0 as well, so a plain lowest-free-slot rule would place the returning device
    // there. It must get slot 1 back instead.
    in.RemoveDevice(first.deviceId());
    EXPECT_EQ(in.AddDevice(info), id) << "a returning device keeps its id";
    EXPECT_EQ(in.gamepadForDevice(id), &pad) << "and its slot, though a lower one is free";
    EXPECT_TRUE(pad.connected());
    // Slot objects are reused, so the older reference to slot 0 now stands for the new device.
    Gamepad& other = in.AddFakeGamepad("other");
    EXPECT_EQ(&other, &first) << "a new pad takes the lowest free slot";
    EXPECT_EQ(in.connectedGamepads(), (std::vector<Gamepad*>{&first, &pad}));
}

TEST(InputGamepad, FacadeReadsTheCurrentWorld) {
    // Constructing a World makes it the current one, which is where the static and free functions
    // below look for a pad.
    World world;
    EXPECT_EQ(Gamepad::current(), nullptr);
    Gamepad& pad = world.input().AddFakeGamepad();
    EXPECT_EQ(Gamepad::current(), &pad);
    EXPECT_EQ(input::currentGamepad(), &pad);
}

// ---- device list ------------------------------------------------------------------------------------

struct Heard {
    std::string name;
    std::string deviceClass;
    int id;
    DeviceChange change;
    bool operator==(const Heard&) const = default;
};

// Lets gtest print readable entries when the lists of heard changes differ.
void PrintTo(const Heard& h, std::ostream* os) {
    *os << h.name << "/" << h.deviceClass << "#" << h.id << " " << DeviceChangeName(h.change);
}

TEST(InputDevices, KeyboardAndMouseByDefault) {
    Input in;
    ASSERT_EQ(in.devices().size(), 2u);
    EXPECT_EQ(in.devices()[0].deviceClass, "Keyboard");
    EXPECT_EQ(in.devices()[1].deviceClass, "Mouse");
    EXPECT_NE(in.devices()[0].id, in.devices()[1].id);
}

TEST(InputDevices, ListenersHearAddRemoveAndReconnect) {
    Input in;
    std::vector<Heard> heard;
    int sub = in.OnDeviceChange([&](const InputDeviceInfo& d, DeviceChange c) {
        heard.push_back({d.name, d.deviceClass, d.id, c});
    });
    Gamepad& pad = in.AddFakeGamepad("Pad");
    int id = pad.deviceId();
    // A new device goes to the end of the list, so back() is the pad. The copy is added again
    // later, and its known id makes that a Reconnected instead of an Added.
    InputDeviceInfo info = in.devices().back();
    EXPECT_EQ(in.devices().size(), 3u);
    EXPECT_TRUE(in.RemoveDevice(id));
    EXPECT_EQ(in.devices().size(), 2u);
    // Failed removals tell nobody: the list below holds just one Removed.
    EXPECT_FALSE(in.RemoveDevice(id)) << "already gone";
    EXPECT_FALSE(in.RemoveDevice(9999));
    in.AddDevice(info);
    EXPECT_EQ(heard, (std::vector<Heard>{{"Pad", "Gamepad", id, DeviceChange::Added},
                                         {"Pad", "Gamepad", id, DeviceChange::Removed},
                                         {"Pad", "Gamepad", id, DeviceChange::Reconnected}}));

    EXPECT_TRUE(in.Unsubscribe(sub));
    EXPECT_FALSE(in.Unsubscribe(sub));
    in.RemoveDevice(id);
    EXPECT_EQ(heard.size(), 3u) << "no news after unsubscribing";
}

TEST(InputDevices, ListenerSeesThePadConnectedAndMayUnsubscribeWhileNotified) {
    Input in;
    int calls = 0, others = 0;
    int self = 0;
    bool padReady = false;
    // The lambda captures self by reference and reads it only when called, by which time
    // OnDeviceChange has returned and self holds the subscription id.
    self = in.OnDeviceChange([&](const InputDeviceInfo& d, DeviceChange) {
        ++calls;
        padReady = in.gamepadForDevice(d.id) != nullptr;
        in.Unsubscribe(self);
    });
    in.OnDeviceChange([&](const InputDeviceInfo&, DeviceChange) { ++others; });
    // This pad reaches both listeners, although the first one unsubscribes in the middle of the
    // round. The next pad reaches only the second, which gives 1 and 2 calls.
    in.AddFakeGamepad();
    in.AddFakeGamepad();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(others, 2);
    EXPECT_TRUE(padReady);
}

TEST(InputDevices, ListenerUnsubscribedByAnEarlierOneIsNotCalled) {
    Input in;
    int second = 0, secondCalls = 0;
    // The id is captured by reference and filled in by the next statement, before any device is
    // added. Listeners run in the order they subscribed, and an unsubscribe counts at once, even
    // within the round being sent.
    in.OnDeviceChange([&](const InputDeviceInfo&, DeviceChange) { in.Unsubscribe(second); });
    second = in.OnDeviceChange([&](const InputDeviceInfo&, DeviceChange) { ++secondCalls; });
    in.AddFakeGamepad();
    EXPECT_EQ(secondCalls, 0);
}

TEST(InputDevices, KeyboardsAndMiceDoNotTakePadSlots) {
    Input in;
    int id = in.AddDevice({0, "Second Keyboard", "Keyboard", "/kbd2", "Keyboard", "", "Headless"});
    EXPECT_EQ(in.gamepadForDevice(id), nullptr);
    EXPECT_EQ(in.gamepad(0), nullptr);
    // This World has its own Input, so its list holds the default keyboard and mouse plus one pad,
    // without the second keyboard added above.
    World world;
    world.input().AddFakeGamepad();
    EXPECT_EQ(input::devices().size(), 3u);
    EXPECT_EQ(input::devices().back().deviceClass, "Gamepad");
}

}  // namespace

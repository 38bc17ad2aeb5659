/*
 * Checks how keys, sticks, triggers and D-pad buttons turn into named axis values. Each test
 * queues events on an Input, lets BeginFrame apply them, then reads the smoothed AxisValue, the
 * unsmoothed AxisRawValue or both. The key tests go through Frame, which takes the full set of
 * keys wanted for a frame and works out the down and up events itself. Tables supply the numbers,
 * and single tests cover mixed sources, several pads and unknown names.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"

using namespace engine;

namespace {

// Holds exactly the given keys for one frame of `dt` seconds.
void Frame(Input& in, std::set<KeyCode>& held, const std::set<KeyCode>& want, float dt) {
    // Only the difference is queued: keys no longer wanted go up here, and the next loop presses
    // the new ones. Going from {D} to {A} queues D up, then A down.
    for (KeyCode k : held)
        if (!want.count(k)) in.QueueKey(k, false);
    for (KeyCode k : want)
        if (!held.count(k)) in.QueueKey(k, true);
    // The set carries over to the next call, so a test must keep one set per Input and start it
    // empty, or the differences would be wrong.
    held = want;
    in.BeginFrame(dt);
}

// One frame: the keys held during it, its length in seconds and the axis value expected right
// after it.
struct SmoothStep {
    std::set<KeyCode> keys;
    float dt;
    float expected;
};

// The name becomes part of the gtest name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct SmoothCase {
    const char* name;
    const char* axis;
    std::vector<SmoothStep> steps;
};

class AxisSmoothing : public ::testing::TestWithParam<SmoothCase> {};

// One Input lives through all steps of a case, so each expected value builds on the step before
// it.
TEST_P(AxisSmoothing, FollowsSensitivityGravityAndSnap) {
    const SmoothCase& c = GetParam();
    Input in;
    std::set<KeyCode> held;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const SmoothStep& s = c.steps[i];
        Frame(in, held, s.keys, s.dt);
        EXPECT_NEAR(in.AxisValue(c.axis), s.expected, 1e-5f) << "step " << i;
    }
}

using K = KeyCode;
// Keys move the axis by 3 per second. D held for 0.1 s gives 0.3, then 0.6, and 0.2 s more would
// give 1.2 but stops at 1. Reversing starts again from zero: at 0.6, a 0.1 s frame of A gives
// -0.3, not 0.3. D and A together act like no key, so 0.3 falls by 0.05 * 3 to 0.15.
INSTANTIATE_TEST_SUITE_P(
    Table, AxisSmoothing,
    ::testing::Values(
        SmoothCase{"RisesAtThreePerSecondAndStopsAtOne",
                   "Horizontal",
                   {{{K::D}, 0.1f, 0.3f}, {{K::D}, 0.1f, 0.6f}, {{K::D}, 0.2f, 1.f}, {{K::D}, 0.1f, 1.f}}},
        SmoothCase{
            "FallsBackAtThreePerSecond",
            "Horizontal",
            {{{K::D}, 0.5f, 1.f}, {{}, 0.1f, 0.7f}, {{}, 0.2f, 0.1f}, {{}, 0.1f, 0.f}, {{}, 0.1f, 0.f}}},
        SmoothCase{"SnapsToZeroWhenReversing",
                   "Horizontal",
                   {{{K::D}, 0.2f, 0.6f}, {{K::A}, 0.1f, -0.3f}, {{K::A}, 0.1f, -0.6f}}},
        SmoothCase{"OppositeKeysCancelAndFallBack",
                   "Horizontal",
                   {{{K::D}, 0.1f, 0.3f}, {{K::D, K::A}, 0.05f, 0.15f}}},
        SmoothCase{"ArrowsDriveHorizontal",
                   "Horizontal",
                   {{{K::LeftArrow}, 0.1f, -0.3f}, {{K::RightArrow}, 0.1f, 0.3f}}},
        SmoothCase{"WIsUpOnVertical", "Vertical", {{{K::W}, 0.1f, 0.3f}, {{}, 0.05f, 0.15f}}},
        SmoothCase{
            "DownArrowIsDownOnVertical", "Vertical", {{{K::DownArrow}, 0.2f, -0.6f}, {{K::S}, 0.1f, -0.9f}}},
        SmoothCase{"HorizontalKeysLeaveVerticalAlone", "Vertical", {{{K::D, K::RightArrow}, 0.2f, 0.f}}},
        SmoothCase{"NoTimeNoMovement", "Horizontal", {{{K::D}, 0.f, 0.f}, {{K::D}, 0.1f, 0.3f}}}),
    [](const auto& param) { return std::string(param.param.name); });

struct RawCase {
    std::set<KeyCode> keys;
    float horizontal, vertical;
};

class AxisRawKeys : public ::testing::TestWithParam<RawCase> {};

TEST_P(AxisRawKeys, AreMinusOneZeroOrOneAtOnce) {
    Input in;
    std::set<KeyCode> held;
    // A frame of 0.01 s would smooth to only 0.03, so a full 1 here shows that raw values skip
    // smoothing.
    Frame(in, held, GetParam().keys, 0.01f);
    EXPECT_EQ(in.AxisRawValue("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(in.AxisRawValue("Vertical"), GetParam().vertical);
}

// Opposite keys cancel to 0, while two keys for the same direction still give 1 and not 2.
INSTANTIATE_TEST_SUITE_P(Table, AxisRawKeys,
                         ::testing::Values(RawCase{{}, 0, 0}, RawCase{{K::D}, 1, 0}, RawCase{{K::A}, -1, 0},
                                           RawCase{{K::A, K::D}, 0, 0}, RawCase{{K::RightArrow, K::D}, 1, 0},
                                           RawCase{{K::W}, 0, 1}, RawCase{{K::S}, 0, -1},
                                           RawCase{{K::UpArrow, K::LeftArrow}, -1, 1},
                                           RawCase{{K::W, K::DownArrow}, 0, 0}));

// A value queued on one pad axis, the named axis to read, and the value expected there.
struct DeadZoneCase {
    GamepadAxis padAxis;
    const char* axis;
    float in, out;
};

// gtest finds this through argument-dependent lookup and uses it to print the case, so it has to
// stay in the same namespace as the struct.
void PrintTo(const DeadZoneCase& c, std::ostream* os) {
    *os << GamepadAxisName(c.padAxis) << " " << c.in << " -> \"" << c.axis << "\" " << c.out;
}

class AxisDeadZone : public ::testing::TestWithParam<DeadZoneCase> {};

TEST_P(AxisDeadZone, PadValuesBelowPoint19ReadZeroAndPassUnchangedAbove) {
    const DeadZoneCase& c = GetParam();
    Input in;
    in.AddFakeGamepad();
    in.QueueGamepadAxis(0, c.padAxis, c.in);
    in.BeginFrame(0.016f);
    EXPECT_FLOAT_EQ(in.AxisRawValue(c.axis), c.out);
    EXPECT_FLOAT_EQ(in.AxisValue(c.axis), c.out) << "pad axes are not smoothed";
}

using A = GamepadAxis;
// The threshold itself passes: 0.18 reads 0 but 0.19 reads 0.19, and values above it are not
// rescaled. A stick at -1.5 is clamped to -1, and a trigger at -0.5 reads 0. The last row shows
// that the right stick does not feed Horizontal.
INSTANTIATE_TEST_SUITE_P(Table, AxisDeadZone,
                         ::testing::Values(DeadZoneCase{A::LeftX, "Horizontal", 0.1f, 0.f},
                                           DeadZoneCase{A::LeftX, "Horizontal", 0.18f, 0.f},
                                           DeadZoneCase{A::LeftX, "Horizontal", -0.18f, 0.f},
                                           DeadZoneCase{A::LeftX, "Horizontal", 0.19f, 0.19f},
                                           DeadZoneCase{A::LeftX, "Horizontal", 0.5f, 0.5f},
                                           DeadZoneCase{A::LeftX, "Horizontal", -0.75f, -0.75f},
                                           DeadZoneCase{A::LeftX, "Horizontal", 1.f, 1.f},
                                           DeadZoneCase{A::LeftX, "Horizontal", -1.5f, -1.f},
                                           DeadZoneCase{A::LeftY, "Vertical", 0.6f, 0.6f},
                                           DeadZoneCase{A::LeftY, "Vertical", -0.1f, 0.f},
                                           DeadZoneCase{A::RightX, "RightStickHorizontal", -0.4f, -0.4f},
                                           DeadZoneCase{A::RightX, "RightStickHorizontal", 0.15f, 0.f},
                                           DeadZoneCase{A::RightY, "RightStickVertical", 0.9f, 0.9f},
                                           DeadZoneCase{A::LeftTrigger, "Left Trigger", 0.7f, 0.7f},
                                           DeadZoneCase{A::LeftTrigger, "Left Trigger", 0.05f, 0.f},
                                           DeadZoneCase{A::RightTrigger, "Right Trigger", 1.f, 1.f},
                                           DeadZoneCase{A::RightTrigger, "Right Trigger", -0.5f, 0.f},
                                           DeadZoneCase{A::RightX, "Horizontal", 0.9f, 0.f}));

TEST(InputAxes, StickAndKeysGiveTheLargerMagnitude) {
    Input in;
    in.AddFakeGamepad();
    std::set<KeyCode> held;
    in.QueueGamepadAxis(0, GamepadAxis::LeftX, -0.5f);
    Frame(in, held, {KeyCode::D}, 0.1f);
    EXPECT_FLOAT_EQ(in.AxisValue("Horizontal"), -0.5f) << "keys at 0.3 lose to the stick";
    EXPECT_FLOAT_EQ(in.AxisRawValue("Horizontal"), 1.f) << "raw keys at 1 beat the stick";
    // The stick gets no new event and still stands at -0.5. Another 0.2 s lifts the keys from 0.3
    // to 0.9, so now they have the larger magnitude.
    Frame(in, held, {KeyCode::D}, 0.2f);
    EXPECT_FLOAT_EQ(in.AxisValue("Horizontal"), 0.9f);
}

TEST(InputAxes, SeveralPadsGiveTheLargerMagnitudeAndUnpluggedOnesStopCounting) {
    Input in;
    in.AddFakeGamepad("one");
    Gamepad& second = in.AddFakeGamepad("two");
    in.QueueGamepadAxis(0, GamepadAxis::LeftY, 0.4f);
    in.QueueGamepadAxis(1, GamepadAxis::LeftY, -0.8f);
    in.BeginFrame(0.016f);
    EXPECT_FLOAT_EQ(in.AxisValue("Vertical"), -0.8f);
    // Nothing new is queued for the first pad after this, so the 0.4 below also shows that an axis
    // keeps its last value from frame to frame.
    in.RemoveDevice(second.deviceId());
    in.BeginFrame(0.016f);
    EXPECT_FLOAT_EQ(in.AxisValue("Vertical"), 0.4f);
}

// The D-pad buttons pressed together in one frame and the two axis values they must give.
struct DpadCase {
    std::vector<GamepadButton> buttons;
    float horizontal, vertical;
};

class DpadAxes : public ::testing::TestWithParam<DpadCase> {};

TEST_P(DpadAxes, ComeFromTheDpadButtons) {
    Input in;
    in.AddFakeGamepad();
    for (GamepadButton b : GetParam().buttons) in.QueueGamepadButton(0, ButtonIndex(b), true);
    in.BeginFrame(0.016f);
    // One axis is read smoothed and the other raw. A key smoothed over 0.016 s would reach only
    // 0.048, so the full 1 here shows that D-pad buttons are not ramped.
    EXPECT_EQ(in.AxisValue("DpadHorizontal"), GetParam().horizontal);
    EXPECT_EQ(in.AxisRawValue("DpadVertical"), GetParam().vertical);
}

using B = GamepadButton;
INSTANTIATE_TEST_SUITE_P(Table, DpadAxes,
                         ::testing::Values(DpadCase{{}, 0, 0}, DpadCase{{B::DpadRight}, 1, 0},
                                           DpadCase{{B::DpadLeft}, -1, 0}, DpadCase{{B::DpadUp}, 0, 1},
                                           DpadCase{{B::DpadDown, B::DpadLeft}, -1, -1},
                                           DpadCase{{B::DpadLeft, B::DpadRight}, 0, 0},
                                           DpadCase{{B::A}, 0, 0}));

TEST(InputAxes, UnknownAxisNamesReadZeroWithoutThrowing) {
    Input in;
    in.AddFakeGamepad();
    std::set<KeyCode> held;
    in.QueueGamepadAxis(0, GamepadAxis::LeftX, 1.f);
    Frame(in, held, {KeyCode::D, KeyCode::W}, 1.f);
    // Proves that live input is present, so the zeros in the loop come from the names and not from
    // an idle Input.
    ASSERT_EQ(in.AxisValue("Horizontal"), 1.f);
    // Names match exactly: a lower-case first letter or a trailing space is enough to make a name
    // unknown.
    for (const char* name : {"Jump", "horizontal", "Horizontal ", "", "Mouse Z"}) {
        EXPECT_EQ(in.AxisValue(name), 0.f) << name;
        EXPECT_EQ(in.AxisRawValue(name), 0.f) << name;
        EXPECT_FALSE(Input::IsAxisName(name)) << name;
    }
    EXPECT_TRUE(Input::IsAxisName("Mouse ScrollWheel"));
}

}  // namespace

/*
 * Checks the text format of input scripts and their playback. Parse reads lines made of a time or
 * frame, an action and its arguments, and throws ScriptParseError on a bad one; AtFrame builds the
 * same kind of script in code. A script is played either by calling Feed before BeginFrame, or by
 * handing it to SetScript, after which BeginFrame feeds it. Later tests follow single actions
 * frame by frame, up to a script that drives a whole World.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// A faulty script, the line it must be blamed on, counted from 1, and the message that follows the
// file name and line.
struct BadScript {
    const char* text;
    int line;
    const char* message;
};

class ScriptParseErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptParseErrors, NameTheLineAndTheFault) {
    const BadScript& c = GetParam();
    try {
        ScriptedInput::Parse(c.text, "test.input");
        // Without this, a bad script that parsed without throwing would pass the test unnoticed.
        FAIL() << "parsed: " << c.text;
    } catch (const ScriptParseError& e) {
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(std::string(e.what()), "test.input line " + std::to_string(c.line) + ": " + c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptParseErrors,
    ::testing::Values(
        BadScript{"0.5 down Jx", 1, "unknown key \"Jx\""},
        BadScript{"# warm up\n\n0.5 down J\n1 jump", 4, "unknown action \"jump\""},
        BadScript{"abc down J", 1, "expected a time in seconds (0 or more) or f<frame>, got \"abc\""},
        BadScript{"-1 down J", 1, "expected a time in seconds (0 or more) or f<frame>, got \"-1\""},
        BadScript{"fx down J", 1, "frame must be f<number>, got \"fx\""},
        BadScript{"f down J", 1, "frame must be f<number>, got \"f\""}, BadScript{"1", 1, "missing action"},
        BadScript{"1 down", 1, "missing key name"},
        BadScript{"1 down J now", 1, "unexpected \"now\" after the action"},
        BadScript{"1 mouse 5", 1, "missing mouse y"},
        BadScript{"1 mouse 5 x", 1, "mouse y must be a number, got \"x\""},
        BadScript{"1 hold J 0", 1, "frame count must be 1..1000000000, got 0"},
        BadScript{"1 hold J 2.5", 1, "frame count must be a whole number, got \"2.5\""},
        BadScript{"1 pad 0 25 down", 1, "pad button must be 0..19, got 25"},
        BadScript{"1 pad 9 1 down", 1, "pad index must be 0..7, got 9"},
        BadScript{"1 pad 0 3 sideways", 1, "expected down or up, got \"sideways\""},
        BadScript{"1 axis 0 LeftZ 0.5", 1,
                  "unknown pad axis \"LeftZ\" (LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger)"},
        BadScript{"1 touch 0 Wiggle 1 2", 1, "unknown touch phase \"Wiggle\""},
        BadScript{"1 down None", 1, "unknown key \"None\""}));

TEST(ScriptedInput, AcceptsCommentsBlankLinesWindowsEndingsAndText) {
    ScriptedInput s = ScriptedInput::Parse("# a comment\r\n\r\n  f1 text hello  world\r\n0.25 tap Space\n");
    // Four lines give two actions, since the comment and the blank line add none. Leading spaces
    // are skipped, and the text keeps its double space but loses the carriage return.
    EXPECT_EQ(s.pending(), 2u);
    Input in;
    // Feed takes the frame number and the time in seconds. Frame 1 at time 0 makes only the f1
    // line due; the tap waits for 0.25 s.
    s.Feed(in, 1, 0.0);
    in.BeginFrame(0.f);
    EXPECT_EQ(in.typedText(), "hello  world");
    EXPECT_FALSE(in.KeyPressed(KeyCode::Space));
    s.Feed(in, 2, 0.25);
    in.BeginFrame(0.f);
    // A tap queues down and up together, so both edges fall in the same frame.
    EXPECT_TRUE(in.KeyPressed(KeyCode::Space));
    EXPECT_TRUE(in.KeyReleased(KeyCode::Space));
    EXPECT_TRUE(s.finished());
}

TEST(ScriptedInput, TimedActionsFireOnTheFirstFrameReachingThem) {
    Input in;
    in.SetScript(std::make_unique<ScriptedInput>(ScriptedInput::Parse("0.5 down J\n1.0 up J\n")));
    const float dt = 1.f / 60.f;
    int downFrame = 0, upFrame = 0;
    // Frames count from 1 and time has already advanced by dt in the first, so frame f stands for
    // f/60 s. The 1.0 s action is then due on frame 60.
    for (int f = 1; f <= 70; ++f) {
        in.BeginFrame(dt);
        if (in.KeyPressed(KeyCode::J)) downFrame = f;
        if (in.KeyReleased(KeyCode::J)) upFrame = f;
    }
    EXPECT_EQ(downFrame, 30);  // 30 steps of 1/60 add up to 0.5 within float rounding
    EXPECT_EQ(upFrame, 60);
    EXPECT_TRUE(in.script()->finished());
}

TEST(ScriptedInput, HoldKeepsTheKeyDownForThatManyFrames) {
    Input in;
    in.SetScript(std::make_unique<ScriptedInput>(ScriptedInput::Parse("f2 hold Space 3")));
    std::string trace;
    for (int f = 1; f <= 6; ++f) {
        in.BeginFrame(0.01f);
        // The edges are tested before the held state because KeyHeld is also true on the frame of
        // the press, which would then show as 'h'.
        trace += in.KeyPressed(KeyCode::Space)    ? 'D'
                 : in.KeyReleased(KeyCode::Space) ? 'U'
                 : in.KeyHeld(KeyCode::Space)     ? 'h'
                                                  : '.';
    }
    // The press comes on frame 2 and counts as the first of the three held frames; 3 and 4 follow,
    // and the release comes on frame 5.
    EXPECT_EQ(trace, ".DhhU.");
}

TEST(ScriptedInput, MouseScrollTouchAndBuiltActions) {
    ScriptedInput s;
    // AtFrame returns the script, so calls can be chained, and one frame may carry several
    // actions.
    s.AtFrame(1, MouseMoveAction{{640, 360}})
        .AtFrame(1, KeyAction{KeyCode::Mouse0, true})
        .AtFrame(2, ScrollAction{{0, -1}})
        .AtFrame(2, TouchAction{3, TouchPhase::Began, {5, 6}})
        .AtFrame(3, KeyAction{KeyCode::Mouse0, false});
    Input in;
    // The Input takes ownership of the script, so s is moved from and must not be used after this.
    in.SetScript(std::make_unique<ScriptedInput>(std::move(s)));
    in.BeginFrame(0.01f);
    EXPECT_EQ(in.mousePosition(), Vec3(640, 360, 0));
    EXPECT_TRUE(in.MousePressed(0));
    in.BeginFrame(0.01f);
    EXPECT_EQ(in.mouseScrollDelta(), Vec2(0, -1));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.TouchAt(0).fingerId, 3);
    in.BeginFrame(0.01f);
    EXPECT_TRUE(in.MouseReleased(0));
}

TEST(ScriptedInput, PadActionsConnectHeadlessPads) {
    Input in;
    in.SetScript(std::make_unique<ScriptedInput>(
        ScriptedInput::Parse("f1 axis 1 LeftX 0.5\nf1 pad 0 7 down\nf2 down JoystickButton3")));
    // No test code adds a pad: the script's own pad and axis actions connect pads 0 and 1.
    in.BeginFrame(0.01f);
    ASSERT_EQ(in.connectedGamepads().size(), 2u);
    EXPECT_FLOAT_EQ(in.AxisRawValue("Horizontal"), 0.5f);
    EXPECT_TRUE(in.KeyPressed(KeyCode::JoystickButton7));
    in.BeginFrame(0.01f);
    EXPECT_TRUE(in.gamepad(0)->buttonDown(GamepadButton::Y)) << "JoystickButtonN keys go to pad 0";
    // Still two pads, so the JoystickButton3 action used the pad that was already there.
    EXPECT_EQ(in.connectedGamepads().size(), 2u);
}

TEST(ScriptedInput, DrivesAWorldThroughItsFrames) {
    World world;
    world.input().SetScript(std::make_unique<ScriptedInput>(ScriptedInput::Parse("f2 down D\nf4 up D")));
    // The axis stays at 0 on frame 1, rises to 0.3 and 0.6 on frames 2 and 3 while D is held, and
    // falls back to 0.3 on frame 4 with the release.
    world.Step(0.1f);
    EXPECT_FALSE(input::KeyHeld(KeyCode::D));
    world.Step(0.1f);
    EXPECT_TRUE(input::KeyPressed(KeyCode::D));
    world.Step(0.1f);
    EXPECT_NEAR(input::AxisValue("Horizontal"), 0.6f, 1e-6f);
    world.Step(0.1f);
    EXPECT_TRUE(input::KeyReleased(KeyCode::D));
    EXPECT_NEAR(input::AxisValue("Horizontal"), 0.3f, 1e-6f);
}

TEST(ScriptedInput, MissingFileIsNamed) {
    try {
        ScriptedInput::ParseFile("/nonexistent/dir/run.input");
        FAIL() << "expected a parse error";
    } catch (const ScriptParseError& e) {
        // A file that cannot be opened has no line to blame, so this message carries only the
        // path, unlike the parse errors above.
        EXPECT_STREQ(e.what(), "/nonexistent/dir/run.input: cannot open the file");
    }
}

}  // namespace

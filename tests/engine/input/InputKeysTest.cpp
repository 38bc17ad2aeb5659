/*
 * Checks the key, mouse and text state that Input reports for each frame. Queue calls only store
 * events; BeginFrame applies them in order, sets the held state and the down and up edges, and
 * drops the edges of the frame before. Two tests let World::Step begin the frames instead, one of
 * them reading the result through the input functions that use the current world.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// The three answers for one key in one frame, compared as a whole so that a failure shows all of
// them.
struct KeyEdges {
    bool held, down, up;
    bool operator==(const KeyEdges&) const = default;
};

KeyEdges Edges(const Input& in, KeyCode k) {
    return {in.KeyHeld(k), in.KeyPressed(k), in.KeyReleased(k)};
}

void PrintTo(const KeyEdges& e, std::ostream* os) {
    *os << "{held " << e.held << ", down " << e.down << ", up " << e.up << "}";
}

TEST(InputKeys, DownHeldUpAcrossFrames) {
    Input in;
    in.QueueKey(KeyCode::J, true);
    EXPECT_EQ(Edges(in, KeyCode::J), (KeyEdges{false, false, false})) << "queued events wait for the frame";
    in.BeginFrame(0.016f);
    EXPECT_EQ(Edges(in, KeyCode::J), (KeyEdges{true, true, false}));
    EXPECT_EQ(Edges(in, KeyCode::K), (KeyEdges{false, false, false}));
    in.BeginFrame(0.016f);
    EXPECT_EQ(Edges(in, KeyCode::J), (KeyEdges{true, false, false}));
    in.QueueKey(KeyCode::J, false);
    in.BeginFrame(0.016f);
    EXPECT_EQ(Edges(in, KeyCode::J), (KeyEdges{false, false, true}));
    in.BeginFrame(0.016f);
    EXPECT_EQ(Edges(in, KeyCode::J), (KeyEdges{false, false, false}));
}

TEST(InputKeys, PressAndReleaseWithinOneFrameCountsBothEdges) {
    Input in;
    in.QueueKey(KeyCode::Space, true);
    in.QueueKey(KeyCode::Space, false);
    in.BeginFrame(0.016f);
    EXPECT_EQ(Edges(in, KeyCode::Space), (KeyEdges{false, true, true}));
    // anyKeyDown looks at press edges and anyKey at held keys, so a tap within one frame sets the
    // first and not the second.
    EXPECT_TRUE(in.anyKeyDown());
    EXPECT_FALSE(in.anyKey());
    in.BeginFrame(0.016f);
    EXPECT_EQ(Edges(in, KeyCode::Space), (KeyEdges{false, false, false}));
    EXPECT_FALSE(in.anyKeyDown());
}

TEST(InputKeys, ReleaseAndPressAgainWithinOneFrameStaysHeld) {
    Input in;
    in.QueueKey(KeyCode::W, true);
    in.BeginFrame(0.016f);
    // The key is held both before and after this frame, so comparing only the end states would
    // miss the new press. The events themselves have to set the edges.
    in.QueueKey(KeyCode::W, false);
    in.QueueKey(KeyCode::W, true);
    in.BeginFrame(0.016f);
    EXPECT_EQ(Edges(in, KeyCode::W), (KeyEdges{true, true, true}));
}

TEST(InputKeys, RepeatedDownWhileHeldIsNotANewPress) {
    Input in;
    in.QueueKey(KeyCode::A, true);
    in.BeginFrame(0.016f);
    in.QueueKey(KeyCode::A, true);  // keyboard auto-repeat
    in.BeginFrame(0.016f);
    EXPECT_EQ(Edges(in, KeyCode::A), (KeyEdges{true, false, false}));
}

TEST(InputKeys, RejectsKeysThatCannotBeQueued) {
    Input in;
    // Each refusal shows in the return value, and the frame afterwards confirms that nothing got
    // through. Reading an out-of-range key or button gives false too.
    EXPECT_FALSE(in.QueueKey(KeyCode::None, true));
    EXPECT_FALSE(in.QueueKey(KeyCode::JoystickButton5, true)) << "controller buttons come from a pad";
    EXPECT_FALSE(in.QueueKey(static_cast<KeyCode>(kKeyCodeCount + 3), true));
    EXPECT_FALSE(in.QueueMouseButton(3, true));
    EXPECT_FALSE(in.QueueMouseButton(-1, true));
    in.BeginFrame(0.016f);
    EXPECT_FALSE(in.anyKey());
    EXPECT_FALSE(in.KeyHeld(static_cast<KeyCode>(kKeyCodeCount + 3)));
    EXPECT_FALSE(in.MouseHeld(7));
}

TEST(InputKeys, MouseButtonsAreMouseKeys) {
    Input in;
    EXPECT_TRUE(in.QueueMouseButton(1, true));
    in.BeginFrame(0.016f);
    EXPECT_TRUE(in.MousePressed(1));
    EXPECT_TRUE(in.MouseHeld(1));
    EXPECT_TRUE(in.KeyHeld(KeyCode::Mouse1));
    EXPECT_FALSE(in.MouseHeld(0));
    EXPECT_TRUE(in.anyKey()) << "a mouse button counts as a key";
    // The press came through QueueMouseButton and the release comes through QueueKey. It works
    // because both act on the same Mouse1 state.
    in.QueueKey(KeyCode::Mouse1, false);
    in.BeginFrame(0.016f);
    EXPECT_TRUE(in.MouseReleased(1));
    EXPECT_FALSE(in.MouseHeld(1));
}

TEST(InputKeys, TextOfTheFrameWithBackspaceAndReturnInOrder) {
    Input in;
    in.QueueText("a");
    in.QueueKey(KeyCode::Backspace, true);
    in.QueueText("\xE4\xBD\xA0");  // a CJK character in UTF-8
    in.QueueKey(KeyCode::Return, true);
    in.BeginFrame(0.016f);
    // Backspace and Return presses enter the text as \b and \n at their place among the typed
    // characters. The backspace does not erase the "a"; that is left to the reader of the text.
    EXPECT_EQ(in.typedText(), "a\b\xE4\xBD\xA0\n");
    in.QueueKey(KeyCode::Backspace, true);  // still held: no new character
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.typedText(), "");
}

TEST(InputKeys, MousePositionDeltaAndScroll) {
    Input in;
    in.QueueMouseMove({100, 50});
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.mousePosition(), Vec3(100, 50, 0));
    EXPECT_EQ(in.AxisValue("Mouse X"), 0.f) << "the first position reported is not a movement";
    // Both moves fall into one frame, so the delta runs from (100, 50) to (130, 40), which is (30,
    // -10). The mouse axes scale it by 0.1 to 3 and -1. The two scrolls add up to 3, which the
    // wheel axis reports as 0.3.
    in.QueueMouseMove({110, 45});
    in.QueueMouseMove({130, 40});
    in.QueueScroll({0, 1});
    in.QueueScroll({0, 2});
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.mousePosition(), Vec3(130, 40, 0));
    EXPECT_EQ(in.mouseDelta(), Vec2(30, -10));
    EXPECT_FLOAT_EQ(in.AxisValue("Mouse X"), 3.f);
    EXPECT_FLOAT_EQ(in.AxisRawValue("Mouse Y"), -1.f);
    EXPECT_EQ(in.mouseScrollDelta(), Vec2(0, 3));
    EXPECT_FLOAT_EQ(in.AxisValue("Mouse ScrollWheel"), 0.3f);
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.mousePosition(), Vec3(130, 40, 0)) << "the position stays";
    EXPECT_EQ(in.mouseDelta(), Vec2(0, 0));
    EXPECT_EQ(in.mouseScrollDelta(), Vec2(0, 0));
}

TEST(InputKeys, WorldStepBeginsTheFrameAndFacadeReadsCurrentWorld) {
    World world;
    world.input().QueueKey(KeyCode::D, true);
    world.Step(0.1f);
    EXPECT_TRUE(input::KeyPressed(KeyCode::D));
    EXPECT_TRUE(input::anyKeyDown());
    // Smoothing runs on the world's unscaled step, even when the game is paused.
    EXPECT_NEAR(input::AxisValue("Horizontal"), 0.3f, 1e-6f);
    // The game is now paused, yet the second step of 0.1 s still lifts the axis from 0.3 to 0.6
    // and counts as frame 2.
    world.clock().timeScale = 0.f;
    world.Step(0.1f);
    EXPECT_FALSE(input::KeyPressed(KeyCode::D));
    EXPECT_TRUE(input::KeyHeld(KeyCode::D));
    EXPECT_NEAR(input::AxisValue("Horizontal"), 0.6f, 1e-6f);
    EXPECT_EQ(world.input().frame(), 2u);
}

TEST(InputKeys, AnInputMadeAfterFramesRanCountsThemAsIfItHadBeenThere) {
    World world;
    // The world's input is first asked for after these steps, and must still report 3 frames and 3
    // * 0.25 = 0.75 s. A step of 0.25 has an exact binary form, so the sums carry no rounding.
    for (int i = 0; i < 3; ++i) world.Step(0.25f);
    Input& in = world.input();
    EXPECT_EQ(in.frame(), 3u);
    EXPECT_DOUBLE_EQ(in.time(), 0.75);
    world.Step(0.25f);
    EXPECT_EQ(in.frame(), 4u);
    EXPECT_DOUBLE_EQ(in.time(), 1.0);
}

}  // namespace

/*
 * Checks how queued touch events become the list of touches a frame sees. The tests queue events
 * with QueueTouch, call BeginFrame to fold them into one touch per finger, and then read the
 * phase, position and movement through TouchAt and touchCount. Further BeginFrame calls without
 * events show how a touch ages and when it leaves the list. The last part sends one finger's
 * events with the mouse-follow switch on and off and compares the mouse position.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/input/Input.h"

using namespace engine;

namespace {

TEST(InputTouches, LifeOfOneFinger) {
    Input in;
    in.QueueTouch(4, TouchPhase::Began, {10, 20});
    in.BeginFrame(0.016f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.TouchAt(0).fingerId, 4);
    EXPECT_EQ(in.TouchAt(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.TouchAt(0).position, Vec2(10, 20));

    // No event came for this frame, so the finger stays listed but its phase drops from Began to
    // Stationary.
    in.BeginFrame(0.016f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.TouchAt(0).phase, TouchPhase::Stationary);

    // The two moves give one touch: the position is the last one, and the delta runs from where
    // the previous frame left the finger, (18, 26) - (10, 20) = (8, 6).
    in.QueueTouch(4, TouchPhase::Moved, {15, 20});
    in.QueueTouch(4, TouchPhase::Moved, {18, 26});
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.TouchAt(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.TouchAt(0).position, Vec2(18, 26));
    EXPECT_EQ(in.TouchAt(0).deltaPosition, Vec2(8, 6)) << "moves within a frame add up";

    in.BeginFrame(0.016f);
    EXPECT_EQ(in.TouchAt(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.TouchAt(0).deltaPosition, Vec2(0, 0));

    // The ending event has a position of its own, so the final frame still reports movement: (20,
    // 26) - (18, 26) = (2, 0).
    in.QueueTouch(4, TouchPhase::Ended, {20, 26});
    in.BeginFrame(0.016f);
    ASSERT_EQ(in.touchCount(), 1) << "an ended touch is seen in the frame it ended";
    EXPECT_EQ(in.TouchAt(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.TouchAt(0).deltaPosition, Vec2(2, 0));

    in.BeginFrame(0.016f);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouches, TapWithinOneFrameIsSeenOnceAsEnded) {
    Input in;
    in.QueueTouch(1, TouchPhase::Began, {5, 5});
    // Both events fall into one frame and the end wins over Began, so code that waits for Began
    // alone does not see this tap.
    in.QueueTouch(1, TouchPhase::Ended, {5, 5});
    in.BeginFrame(0.016f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.TouchAt(0).phase, TouchPhase::Ended);
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouches, BeganStaysBeganWhenItMovesInTheSameFrame) {
    Input in;
    in.QueueTouch(1, TouchPhase::Began, {5, 5});
    // Unlike an end, a move does not replace Began; it only updates the position.
    in.QueueTouch(1, TouchPhase::Moved, {9, 5});
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.TouchAt(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.TouchAt(0).position, Vec2(9, 5));
}

TEST(InputTouches, FingersInOrderOfBeginningAndCanceledGoesAway) {
    Input in;
    // The ids begin in falling order, so a list sorted by id would fail here.
    in.QueueTouch(7, TouchPhase::Began, {1, 1});
    in.QueueTouch(2, TouchPhase::Began, {2, 2});
    in.BeginFrame(0.016f);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.TouchAt(0).fingerId, 7);
    EXPECT_EQ(in.TouchAt(1).fingerId, 2);
    // A canceled touch stays for one frame, as an ended one does. Then finger 2 slides from index
    // 1 to index 0, so only fingerId identifies a finger across frames.
    in.QueueTouch(7, TouchPhase::Canceled, {1, 1});
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.TouchAt(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(in.TouchAt(1).phase, TouchPhase::Stationary);
    in.BeginFrame(0.016f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.TouchAt(0).fingerId, 2);
}

TEST(InputTouches, MovesAndEndsOfUnknownFingersAreIgnored) {
    Input in;
    in.QueueTouch(3, TouchPhase::Moved, {1, 1});
    in.QueueTouch(3, TouchPhase::Ended, {1, 1});
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouches, GetTouchOutOfRangeNamesIndexAndCount) {
    Input in;
    in.QueueTouch(0, TouchPhase::Began, {1, 1});
    in.BeginFrame(0.016f);
    // EXPECT_THROW cannot compare the message, hence the try block. With one touch the valid index
    // is 0, so 1 is the first one past the end.
    try {
        in.TouchAt(1);
        FAIL() << "expected out_of_range";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "TouchAt(1): there are 1 touches this frame");
    }
    EXPECT_THROW(in.TouchAt(-1), std::out_of_range);
}

struct FollowCase {
    bool follows;
    Vec3 afterBegan, afterMoved, afterEnded;
};

class InputMouseFollowsTouches : public ::testing::TestWithParam<FollowCase> {};

// A phone's pointer is the finger: it moves the mouse position to where a finger begins or moves
// (an ending finger leaves it there) and never presses a mouse button. Elsewhere the mouse stays.
TEST_P(InputMouseFollowsTouches, OnlyWhereThePointerIsTheFinger) {
    const FollowCase& c = GetParam();
    Input in;
    in.SetMouseFollowsTouches(c.follows);
    // A known starting point away from the origin lets the row that does not follow show that the
    // mouse kept it.
    in.QueueMouseMove({1, 1});
    in.BeginFrame(0.016f);
    in.QueueTouch(2, TouchPhase::Began, {100, 200});
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.mousePosition(), c.afterBegan);
    EXPECT_FALSE(in.MouseHeld(0));
    EXPECT_FALSE(in.MousePressed(0));
    in.QueueTouch(2, TouchPhase::Moved, {130, 240});
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.mousePosition(), c.afterMoved);
    // The finger ends far from its last move, so a pointer that followed the end would show up
    // here; the expected value is still (130, 240).
    in.QueueTouch(2, TouchPhase::Ended, {500, 500});
    in.BeginFrame(0.016f);
    EXPECT_EQ(in.mousePosition(), c.afterEnded);
    EXPECT_FALSE(in.MouseReleased(0));
}

INSTANTIATE_TEST_SUITE_P(Table, InputMouseFollowsTouches,
                         ::testing::Values(FollowCase{true, {100, 200, 0}, {130, 240, 0}, {130, 240, 0}},
                                           FollowCase{false, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}}));

}  // namespace

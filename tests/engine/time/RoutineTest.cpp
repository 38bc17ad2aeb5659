/*
 * Steps a world by hand and checks when its coroutines and delayed calls run, and what ends them.
 * A small component records the clock at each stage of its routine and counts calls made by name,
 * so tests read timing from those marks. Starting a routine runs it at once up to its first wait;
 * later stages run only inside a world step, in scaled time. The last test checks that a destroyed
 * owner leaves nothing behind for a component built at the same address.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/World.h"

using namespace engine;

namespace {

class Blinker : public Component {
    ENGINE_COMPONENT(Blinker, Component)
public:
    // Invoke finds its operation by name, so Ping has to be registered here under the string the
    // tests pass.
    static void Describe(TypeBuilder<Blinker>& t) { t.Method("Ping", &Blinker::Ping); }
    std::vector<double> marks;
    int pings = 0;
    void Ping() { ++pings; }

    // Leaves one mark at the start, one when the wait is over and one a frame later. The number of
    // marks therefore tells how far the routine got, and three means it has finished.
    Routine Blink(float wait) {
        marks.push_back(World::Current().clock().time);
        co_await WaitSeconds(wait);
        marks.push_back(World::Current().clock().time);
        co_await NextFrame();
        marks.push_back(World::Current().clock().time);
    }
};

class RoutineTest : public ::testing::Test {
protected:
    World world;
    // Has to stay below world: members are initialised in order of declaration, and this one
    // creates its object in that world.
    Blinker& blinker = world.CreateObject("b").AddComponent<Blinker>();
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

TEST_F(RoutineTest, RunsToFirstWaitAtStartThenResumesInScaledTime) {
    blinker.StartRoutine(blinker.Blink(0.35f));
    ASSERT_EQ(blinker.marks.size(), 1u);  // ran up to its first wait at once
    Frames(3);
    EXPECT_EQ(blinker.marks.size(), 1u);
    Frames(1);  // t = 0.4 >= 0.35
    ASSERT_EQ(blinker.marks.size(), 2u);
    EXPECT_NEAR(blinker.marks[1], 0.4, 1e-6);
    Frames(1);
    ASSERT_EQ(blinker.marks.size(), 3u);
    EXPECT_NEAR(blinker.marks[2], 0.5, 1e-6);
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, FrozenAtTimeScaleZero) {
    blinker.StartRoutine(blinker.Blink(0.2f));
    world.clock().timeScale = 0.f;
    // Five seconds of unscaled time go by, far beyond the 0.2 s wait, yet none of it counts at
    // scale zero.
    Frames(50);
    EXPECT_EQ(blinker.marks.size(), 1u);
    world.clock().timeScale = 1.f;
    // Two frames of 0.1 s finish the wait, so the frozen frames neither shortened nor restarted
    // it.
    Frames(2);
    EXPECT_EQ(blinker.marks.size(), 2u);
}

TEST_F(RoutineTest, EndsSilentlyWhenOwnerIsDestroyed) {
    blinker.StartRoutine(blinker.Blink(0.2f));
    world.Destroy(blinker.sceneObject());
    Frames(10);
    // The component is gone by now, so only the world's own count may be read, not blinker.
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, StopRoutineAndDeactivationEndIt) {
    RoutineId id = blinker.StartRoutine(blinker.Blink(0.2f));
    blinker.StopRoutine(id);
    Frames(5);
    EXPECT_EQ(blinker.marks.size(), 1u);
    blinker.StartRoutine(blinker.Blink(0.2f));
    blinker.sceneObject().SetActive(false);
    blinker.sceneObject().SetActive(true);
    Frames(5);
    // One mark from each start. Had either routine gone on, its wait would have ended within the
    // five frames and added more; switching the object back on does not revive the second.
    EXPECT_EQ(blinker.marks.size(), 2u);
}

TEST_F(RoutineTest, InvokeCallsNamedOperationAfterScaledDelay) {
    blinker.Invoke("Ping", 0.25f);
    blinker.Invoke("NoSuchOperation", 0.1f);  // unknown names do nothing
    EXPECT_TRUE(blinker.IsInvoking());
    // The delay of 0.25 s falls between frames: at 0.2 s nothing has run, and the third frame, at
    // 0.3 s, makes the call.
    Frames(2);
    EXPECT_EQ(blinker.pings, 0);
    Frames(1);
    EXPECT_EQ(blinker.pings, 1);
    EXPECT_FALSE(blinker.IsInvoking());
    blinker.Invoke("Ping", 0.1f);
    blinker.CancelInvoke();
    Frames(3);
    EXPECT_EQ(blinker.pings, 1);
}

TEST_F(RoutineTest, RoutineStartedInsideARoutineWaitsForNextPass) {
    struct Chain : Component {
        const TypeInfo& Type() const override { return Component::StaticType(); }
        int steps = 0;
        Routine Inner() {
            ++steps;
            co_await NextFrame();
            ++steps;
        }
        Routine Outer() {
            co_await NextFrame();
            StartRoutine(Inner());
        }
    };
    Chain& c = world.CreateObject("c").AddComponent<Chain>();
    c.StartRoutine(c.Outer());
    // Outer resumes in this frame and starts Inner, which takes its first step at once. Inner's
    // NextFrame must not be met by the pass already running, so the second step comes a frame
    // later.
    Frames(1);
    EXPECT_EQ(c.steps, 1);
    Frames(1);
    EXPECT_EQ(c.steps, 2);
}

}  // namespace

// Destroying a component ends what it scheduled at the end of that frame, whatever state it is
// in; a component made next in the memory it left inherits none of it.
TEST(RoutineOwnerTest, DestroyedOwnerLeavesNothingScheduled) {
    struct Case {
        const char* name;
        bool routine;    // starts one that waits past the destruction
        bool shortOne;   // starts one that ends before the destruction
        float invokeIn;  // < 0: no invoke
        bool stopFirst;  // stops its routines and invokes itself before it goes
    };
    const Case cases[] = {
        {"nothing scheduled", false, false, -1.f, false},    {"routine waiting", true, false, -1.f, false},
        {"routine already ended", false, true, -1.f, false}, {"invoke pending", false, false, 5.f, false},
        {"invoke already ran", false, false, 0.f, false},    {"routine and invoke", true, false, 5.f, false},
        {"stopped before", true, false, 5.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Blinker& doomed = world.CreateObject("doomed").AddComponent<Blinker>();
        Blinker& keeper = world.CreateObject("keeper").AddComponent<Blinker>();
        // A bystander that must survive: its routine is the single one counted after the
        // destruction, which shows that cleaning up goes by owner.
        keeper.StartRoutine(keeper.Blink(10.f));
        if (c.routine) doomed.StartRoutine(doomed.Blink(10.f));
        if (c.shortOne) doomed.StartRoutine(doomed.Blink(0.f));
        if (c.invokeIn >= 0.f) doomed.Invoke("Ping", c.invokeIn);
        // By 0.3 s the zero-length routine and the invoke with no delay are over, while waits of
        // 10 s and 5 s are still pending.
        for (int i = 0; i < 3; ++i) world.Step(0.1f);
        if (c.stopFirst) {
            doomed.StopAllRoutines();
            doomed.CancelInvoke();
        }
        // Taken now because doomed dangles once its object has been destroyed.
        const void* memory = &doomed;
        world.Destroy(doomed.sceneObject());
        world.Step(0.1f);
        EXPECT_EQ(world.routines().activeCount(), 1u);  // only the keeper's, before any later pass
        Blinker& fresh = world.CreateObject("fresh").AddComponent<Blinker>();
        // Fatal on purpose: the checks below prove something only if the new component really sits
        // at the old address.
        ASSERT_EQ(static_cast<const void*>(&fresh), memory);  // an entry left behind would name it
        EXPECT_FALSE(fresh.IsInvoking());
        world.Step(0.1f);
        EXPECT_EQ(fresh.pings, 0);
        EXPECT_TRUE(fresh.marks.empty());
        EXPECT_EQ(keeper.marks.size(), 1u);
    }
}

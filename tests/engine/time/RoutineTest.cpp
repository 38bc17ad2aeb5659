#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/World.h"

using namespace engine;

namespace {

class Blinker : public Component {
    ENGINE_COMPONENT(Blinker, Component)
public:
    static void Describe(TypeBuilder<Blinker>& t) { t.Method("Ping", &Blinker::Ping); }
    std::vector<double> marks;
    int pings = 0;
    void Ping() { ++pings; }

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
    Frames(50);
    EXPECT_EQ(blinker.marks.size(), 1u);
    world.clock().timeScale = 1.f;
    Frames(2);
    EXPECT_EQ(blinker.marks.size(), 2u);
}

TEST_F(RoutineTest, EndsSilentlyWhenOwnerIsDestroyed) {
    blinker.StartRoutine(blinker.Blink(0.2f));
    world.Destroy(blinker.sceneObject());
    Frames(10);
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
    EXPECT_EQ(blinker.marks.size(), 2u);
}

TEST_F(RoutineTest, InvokeCallsNamedOperationAfterScaledDelay) {
    blinker.Invoke("Ping", 0.25f);
    blinker.Invoke("NoSuchOperation", 0.1f);  // unknown names do nothing
    EXPECT_TRUE(blinker.IsInvoking());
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
    Frames(1);
    EXPECT_EQ(c.steps, 1);
    Frames(1);
    EXPECT_EQ(c.steps, 2);
}

}  // namespace

// The frost storm's timeline: volleys of eight piercing snow peas every 0.15 seconds while the
// mode is on, the first on the storm's first tick; and the sniper crosshair that goes with the
// sniper card.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "CardFixture.h"
#include "Script/FrostStorm.h"
#include "Script/GamepadScript.h"
#include "Script/Player/Fire.h"
#include "Script/UI/BarrettCollimator.h"
#include "Script/UI/Card4.h"
#include "engine/time/Time.h"

namespace {

using cardfixture::kFrame;
using cardfixture::TinyTemplate;
using engine::SceneObject;
using engine::Vec3;

// Sets up a storm with three spawn points and a tiny pea template, then lets each test either call
// SpawnSnowPea directly or step the clock and watch the number of peas grow. The tests read that
// number as a running total, so they rely on no pea being destroyed while a test runs.
class FrostStormTest : public cardfixture::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        SceneObject& g = world.CreateObject("FrostStorm");
        for (float x : {-4.f, 0.f, 4.f}) {
            SceneObject& point = world.CreateObject("SnowPoint");
            point.transform().SetParent(&g.transform());
            point.transform().SetPosition({x, 5.4f, 0});
            // Kept as exact floats: the tests look up each pea's x in this set without a
            // tolerance, so a pea has to stand exactly on its point when it is checked.
            points.insert(x);
            spawnPoints.push_back(&point);
        }
        storm = &g.AddComponent<FrostStorm>();
        for (SceneObject* p : spawnPoints) storm->sp.push_back(p);
        storm->SnowPea = &pea;
    }
    // Snow peas made so far.
    size_t Peas() { return world.CountWithTag("Penetrating-Bullet"); }

    FrostStorm* storm = nullptr;
    std::vector<SceneObject*> spawnPoints;
    std::set<float> points;
    // Built with "Bullet", while Peas() looks for "Penetrating-Bullet", so the count also checks
    // that the storm retags what it spawns.
    TinyTemplate pea = cardfixture::With<engine::SpriteRenderer>("SnowPea", "Bullet");
};

TEST_F(FrostStormTest, NoStormNoSnowPeasAndAVolleyByHandDoesNothing) {
    Step(60);
    // Called directly, so the refusal has to come from SpawnSnowPea itself and not just from the
    // storm's clock.
    storm->SpawnSnowPea(8);
    EXPECT_EQ(Peas(), 0u);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(FrostStormTest, AVolleyIsEightPiercingPeasFromTheSpawnPointsWithOneShot) {
    FrostStorm::FrostStormMode = true;
    storm->SpawnSnowPea(8);
    EXPECT_EQ(Peas(), 8u);
    EXPECT_EQ(Played(sfx::PeaShot), 1);
    EXPECT_TRUE(PlayedAt(sfx::PeaShot, 0.5f));
    for (SceneObject* g : world.FindAllWithTag("Penetrating-Bullet")) {
        EXPECT_EQ(g->name(), "SnowPea");
        EXPECT_EQ(g->transform().position().y, 5.4f);
        EXPECT_TRUE(points.count(g->transform().position().x)) << g->transform().position().x;
    }
}

TEST_F(FrostStormTest, EveryPointGetsPeasAndAPointMayGetSeveralInOneVolley) {
    FrostStorm::FrostStormMode = true;
    std::set<float> used;
    bool doubled = false;
    for (int volley = 0; volley < 20; ++volley) {
        const size_t before = Peas();
        storm->SpawnSnowPea(8);
        std::vector<SceneObject*> all = world.FindAllWithTag("Penetrating-Bullet");
        // A multiset keeps repeated x values, which the count(x) > 1 below needs. Taking the peas
        // from index before onwards relies on FindAllWithTag listing older objects first.
        std::multiset<float> thisVolley;
        for (size_t i = before; i < all.size(); ++i) thisVolley.insert(all[i]->transform().position().x);
        for (float x : thisVolley) {
            used.insert(x);
            doubled = doubled || thisVolley.count(x) > 1;
        }
    }
    EXPECT_EQ(used, points);
    EXPECT_TRUE(doubled);  // eight peas over three points
}

TEST_F(FrostStormTest, TheFirstVolleyComesOnTheStormsFirstTickThenOneEveryFifteenHundredths) {
    Step(120);  // the storm's clock runs while no storm is on
    FrostStorm::FrostStormMode = true;
    Step();
    EXPECT_EQ(Peas(), 8u);
    // At 60 ticks a second the volleys come 9 or 10 ticks apart: never sooner than 0.15 s.
    std::vector<int> gaps;
    // Counting starts right after the first volley, so the first gap is a full one too. The 600
    // ticks make ten seconds.
    int sinceLast = 0;
    for (int i = 0; i < 600; ++i) {
        const size_t before = Peas();
        Step();
        ++sinceLast;
        if (Peas() == before) continue;
        EXPECT_EQ(Peas() - before, 8u);
        gaps.push_back(sinceLast);
        sinceLast = 0;
    }
    // With no gaps the loop below would pass without checking anything. The rate check at the end
    // accepts 64 to 70 volleys: steady gaps of 9 ticks give 66, steady gaps of 10 only 60, so most
    // gaps have to be 9.
    ASSERT_FALSE(gaps.empty());
    for (int gap : gaps) {
        // Nine ticks are exactly 0.15 s, so the small tolerance absorbs float rounding; eight
        // ticks, about 0.133 s, still fail.
        EXPECT_GE(gap * kFrame, 0.15f - 1e-5f);
        EXPECT_LE(gap, 10);
    }
    // About 6.7 volleys and 53 peas a second.
    EXPECT_NEAR(static_cast<double>(gaps.size()) / 10.0, 6.7, 0.35);
}

TEST_F(FrostStormTest, AStormFromTheCardLastsFifteenSecondsAndAPauseHoldsItAll) {
    Card4& card = MakeCard<Card4>("Card4");
    Step();
    GameManager::Sun = 600;
    Click(card, "FrostStorm");
    Step(5 * 60);
    const size_t afterFive = Peas();
    EXPECT_GT(afterFive, 5u * 6u * 8u);

    engine::Time::SetTimeScale(0.f);
    // Twenty seconds is longer than the whole storm, so a storm timed by unscaled time would have
    // ended here.
    Step(20 * 60);
    EXPECT_EQ(Peas(), afterFive) << "volleys went on while paused";
    EXPECT_TRUE(FrostStorm::FrostStormMode);
    engine::Time::SetTimeScale(1.f);

    // Five seconds ran before the pause, so ten more complete the fifteen; the 5 extra ticks leave
    // room for rounding at the end.
    Step(10 * 60 + 5);
    EXPECT_FALSE(FrostStorm::FrostStormMode);
    const size_t total = Peas();
    // About 800 peas in fifteen seconds: 100 volleys at most, 90 at least at 60 ticks a second.
    EXPECT_GE(total, 90u * 8u);
    // 900 ticks hold 100 gaps of 9 ticks, plus the volley on the first tick: 101.
    EXPECT_LE(total, 101u * 8u);
    Step(60);
    EXPECT_EQ(Peas(), total);
}

TEST_F(FrostStormTest, WithoutATemplateAVolleyStillPlaysItsShotButMakesNothing) {
    storm->SnowPea = nullptr;
    FrostStorm::FrostStormMode = true;
    // The first volley comes on tick 1 and the next at least 9 ticks later, on tick 10 at the
    // earliest, so nine ticks hold just one shot.
    Step(9);
    EXPECT_EQ(Peas(), 0u);
    EXPECT_EQ(Played(sfx::PeaShot), 1);
}

// ---- the sniper crosshair ---------------------------------------------------------------------------

class CrosshairTest : public cardfixture::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        SceneObject& g = world.CreateObject("BarrettCollimator");
        marker = &world.CreateObject("Collimator");
        marker->transform().SetParent(&g.transform());
        // The component sits on the parent, so hiding the marker leaves the component's own object
        // active and able to show it again.
        crosshair = &g.AddComponent<BarrettCollimator>();
        crosshair->Collimator = marker;
    }
    Vec3 At() const { return marker->transform().position(); }
    SceneObject* marker = nullptr;
    BarrettCollimator* crosshair = nullptr;
};

TEST_F(CrosshairTest, HiddenOutsideSniperModeAndOnTheMousePointerInIt) {
    Step();
    EXPECT_FALSE(marker->activeSelf());
    Fire::BarrettMode = true;
    // The expected values put pixel (960, 540) at the world origin with y growing upwards: (1500 -
    // 960) / 108 = 5 and (270 - 540) / 108 = -2.5.
    world.input().QueueMouseMove({1500, 270});  // 108 pixels to the unit
    Step();
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_NEAR(At().x, 540.f / 108.f, 1e-4f);
    EXPECT_NEAR(At().y, -2.5f, 1e-4f);
    EXPECT_EQ(At().z, 0.f);
    Fire::BarrettMode = false;
    Step();
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(CrosshairTest, TheRightStickMovesItAtTenTimesTheSensitivityAndUpIsUp) {
    world.input().AddFakeGamepad();
    GamepadScript::IsControllerConnected = true;
    Fire::BarrettMode = true;
    marker->transform().SetPosition({1, 1, 0});
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::RightX, 0.5f);
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::RightY, 1.f);
    world.Step(0.1f);
    // 10 units a second × sensitivity 2 × 0.1 s at full deflection.
    EXPECT_NEAR(At().x, 1.f + 0.5f * 2.f, 1e-4f);
    EXPECT_NEAR(At().y, 1.f + 2.f, 1e-4f);
    // The class-wide aim point is where the crosshair stood at the start of that tick.
    EXPECT_EQ(BarrettCollimator::tp, (Vec3{1, 1, 0}));
    BarrettCollimator::Sensitivity = 1.f;
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::RightY, -1.f);
    world.Step(0.1f);
    // Starts from the 3 reached by the first step; at sensitivity 1 the stick moves it 10 × 1 ×
    // 0.1 = 1 down, to 2.
    EXPECT_NEAR(At().y, 3.f - 1.f, 1e-4f);
}

TEST_F(CrosshairTest, WithTheStickItCannotLeaveTheScreen) {
    world.input().AddFakeGamepad();
    GamepadScript::IsControllerConnected = true;
    Fire::BarrettMode = true;
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::RightX, 1.f);
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::RightY, -1.f);
    // Two seconds at full deflection would cover 40 units at sensitivity 2, far past the edge on
    // both axes, so the marker has to end in the lower right corner.
    for (int i = 0; i < 20; ++i) world.Step(0.1f);
    const engine::Rect view = camera->WorldViewRect();
    EXPECT_NEAR(At().x, view.xMax(), 1e-3f);
    EXPECT_NEAR(At().y, view.y, 1e-3f);
}

TEST_F(CrosshairTest, APauseStopsTheStick) {
    world.input().AddFakeGamepad();
    GamepadScript::IsControllerConnected = true;
    Fire::BarrettMode = true;
    marker->transform().SetPosition({2, 0, 0});
    engine::Time::SetTimeScale(0.f);
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::RightX, 1.f);
    Step(30);
    // Compared exactly, since a tick of zero scaled time must add nothing at all, even with the
    // stick fully over.
    EXPECT_EQ(At(), (Vec3{2, 0, 0}));
}

}  // namespace

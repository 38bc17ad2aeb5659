// The house: its bar, floating numbers, the shake of its picture, repeated game over while it
// has no health, repairs, and video mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "GameOverFixture.h"
#include "engine/ui/Slider.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Builds a house by hand on top of the shared game-over fixture. No frame runs in MakeHouse, so a
// test can still change fields before the first Step activates the house.
class HouseTest : public gameover::Fixture {
protected:
    // The picture is an object of its own, placed apart from the house at (-7.6, 0), so its rest
    // position cannot be mistaken for the house's.
    House& MakeHouse(Vec3 picturePlace = {-7.6f, 0.5f, 0}) {
        SceneObject& g = world.CreateObject("House");
        g.SetTag("House");
        g.transform().SetPosition({-7.6f, 0, 0});
        House& h = g.AddComponent<House>();
        SceneObject& bar = world.CreateObject("HpBar");
        bar.transform().SetParent(&g.transform());
        h.HpBar = &bar.AddComponent<engine::Slider>();
        // The bar runs from 0 to 100 and shows a percentage, whatever the house's maximum is.
        h.HpBar->SetMaxValue(100);
        h.HpBar->SetValue(100);
        SceneObject& picture = world.CreateObject("HouseImage");
        picture.transform().SetPosition(picturePlace);
        h.HouseImage = &picture.AddComponent<engine::Image>();
        return h;
    }
    // The farthest the picture strays from rest over the next `seconds`.
    float LargestShake(House& h, float seconds) {
        // Looks once after each frame and keeps the greatest distance in the plane, leaving out z.
        // A result of 0 means the picture never left its place at a sampled frame.
        float most = 0;
        for (float t = 0; t < seconds; t += kFrame) {
            Step();
            const Vec3 d = h.HouseImage->transform().position() - h.OriginalPosition;
            most = std::max(most, std::sqrt(d.x * d.x + d.y * d.y));
        }
        return most;
    }
};

TEST_F(HouseTest, ActivationRegistersTheHouseAndThePictureAtRest) {
    House& h = MakeHouse({-7.5f, 0.25f, 0});
    // Registration happens on the first Step, not when the component is added. The fixture depends
    // on that, as it sets the bar and the picture afterwards.
    EXPECT_EQ(House::instance.get(), nullptr);
    Step();
    EXPECT_EQ(House::instance.get(), &h);
    EXPECT_EQ(h.OriginalPosition, (Vec3{-7.5f, 0.25f, 0}));
}

// ---- bar and clamps ------------------------------------------------------------------------------

struct BarCase {
    // Health is the maximum and current is what is left of it.
    int32_t health;
    float current;
    float bar;
};

class HouseBarTest : public HouseTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(HouseBarTest, TheBarShowsThePercentageLeft) {
    const BarCase& c = GetParam();
    House& h = MakeHouse();
    h.Health = c.health;
    h.currentHealth = c.current;
    // The bar is refreshed by the tick: 50 of 200 gives 25, and 1 of 400 gives 0.25, so fractions
    // are kept. The row with nothing left must still bring the bar down to 0.
    Step();
    EXPECT_FLOAT_EQ(h.HpBar->value(), c.bar);
}

INSTANTIATE_TEST_SUITE_P(Values, HouseBarTest,
                         ::testing::Values(BarCase{200, 200, 100}, BarCase{200, 50, 25},
                                           BarCase{400, 1, 0.25f}, BarCase{200, 0, 0}));

TEST_F(HouseTest, HealthAboveTheMaximumFallsBackToIt) {
    House& h = MakeHouse();
    // Written straight to the field, past the clamp in ChangeHealth, so the tick itself has to
    // bring it back to the default maximum of 200.
    h.currentHealth = 250;
    Step();
    EXPECT_FLOAT_EQ(h.currentHealth, 200.f);
    EXPECT_TRUE(Running());
}

// num is the change asked for, texts the floating numbers expected from it.
struct ChangeCase {
    const char* name;
    float start;
    float num;
    float expected;
    std::vector<std::string> texts;
    bool shakes;
};

class HouseChangeTest : public HouseTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(HouseChangeTest, ChangesAreClampedShownFromOnePointAndHitsShake) {
    const ChangeCase& c = GetParam();
    House& h = MakeHouse();
    // The picture's rest position is recorded in this step, and the shake is measured against it.
    Step();
    h.currentHealth = c.start;
    h.ChangeHealth(c.num);
    EXPECT_FLOAT_EQ(h.currentHealth, c.expected);
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(LargestShake(h, 0.5f) > 0.f, c.shakes);
}

// The number shown drops the fraction while the health keeps it: -12.7 shows "-12" but leaves
// 187.3. Changes of half a point round to nothing and show no text, yet such a hit still shakes.
// The text gives the change asked for, not the part applied: healing 190 by 30 stops at 200 and
// shows "30".
INSTANTIATE_TEST_SUITE_P(
    Cases, HouseChangeTest,
    ::testing::Values(ChangeCase{"hit", 200, -12.7f, 187.3f, {"-12"}, true},
                      ChangeCase{"halfPointHitShakesSilently", 200, -0.5f, 199.5f, {}, true},
                      ChangeCase{"halfPointHealIsSilentAndStill", 100, 0.5f, 100.5f, {}, false},
                      ChangeCase{"heal", 100, 30, 130, {"30"}, false},
                      ChangeCase{"healStopsAtTheMaximum", 190, 30, 200, {"30"}, false},
                      ChangeCase{"hitStopsAtZero", 20, -50, 0, {"-50"}, true}),
    [](const ::testing::TestParamInfo<ChangeCase>& p) { return std::string(p.param.name); });

// ---- shake --------------------------------------------------------------------------------------

struct ShakeCase {
    // The strength depends on the battle clock and the health left.
    double totalTimer;
    float health;
    float strength;
};

// Gives a readable case in failure messages. GoogleTest finds it by argument type, so it has to
// stay in the namespace of ShakeCase.
void PrintTo(const ShakeCase& c, std::ostream* os) {
    *os << "t=" << c.totalTimer << " health=" << c.health;
}

class HouseShakeStrengthTest : public ::testing::TestWithParam<ShakeCase> {};

TEST_P(HouseShakeStrengthTest, StrengthGrowsWithTimeAndWeaknessBetweenOneAndThree) {
    const ShakeCase& c = GetParam();
    EXPECT_FLOAT_EQ(House::ShakeStrength(c.totalTimer, c.health), c.strength);
}

// The rows fit totalTimer / (10 * health), held between 1 and 3: 2500 / 1000 = 2.5, 300 / 200 =
// 1.5, and 1999 / 2000 is raised to 1. No health left gives the full 3.
INSTANTIATE_TEST_SUITE_P(Rule, HouseShakeStrengthTest,
                         ::testing::Values(ShakeCase{0, 200, 1}, ShakeCase{1999, 200, 1},
                                           ShakeCase{2000, 200, 1}, ShakeCase{2500, 100, 2.5f},
                                           ShakeCase{3000, 100, 3}, ShakeCase{90000, 200, 3},
                                           ShakeCase{300, 10, 3}, ShakeCase{300, 20, 1.5f},
                                           ShakeCase{50, 0, 3}));

TEST_F(HouseTest, EarlyHitsShakeGentlyLateOnesHard) {
    House& h = MakeHouse();
    Step();
    h.ChangeHealth(-10);  // 190 left at t = 0: strength 1
    // The strength is the upper bound of the distance. The 2.2 seconds outlast the shake, which
    // the check for the rest position below relies on.
    const float early = LargestShake(h, 2.2f);
    EXPECT_GT(early, 0.f);
    EXPECT_LE(early, 1.f + 1e-4f);
    EXPECT_EQ(h.HouseImage->transform().position(), h.OriginalPosition);  // back at rest

    // 100000 / (10 * 180) is about 55, far above the limit, so this hit shakes with strength 3.
    Spawn::SetTotalTimer(100000);
    h.ChangeHealth(-10);
    const float late = LargestShake(h, 2.2f);
    EXPECT_GT(late, 1.f);
    EXPECT_LE(late, 3.f + 1e-4f);
}

// ---- game over ----------------------------------------------------------------------------------

TEST_F(HouseTest, AFallenHouseOpensThePanelWithItsOwnPicture) {
    ReStart& panel = MakePanel();
    House& h = MakeHouse();
    Step();
    h.ChangeHealth(-500);
    EXPECT_TRUE(Running());  // the frame tick ends the game, not the hit
    Step();
    EXPECT_TRUE(Frozen());
    EXPECT_TRUE(panel.ReStartUI->activeSelf());
    // The panel must keep the picture and the scale it was designed with when the house is what
    // fell.
    EXPECT_EQ(panel.ReStartImage->sprite, &designedPicture);
    EXPECT_EQ(panel.ReStartImage->transform().localScale(), (Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(h.currentHealth, 0.f);
    EXPECT_NE(world.Find("House"), nullptr);  // the house itself stays
}

TEST_F(HouseTest, AHouseWithNoHealthEndsTheGameEveryTickUntilRevived) {
    ReStart& panel = MakePanel();
    House& h = MakeHouse();
    Step();
    h.currentHealth = 0;
    Spawn::SetTotalTimer(100);
    Step();
    ASSERT_TRUE(Frozen());
    // The score is 150 for each second on the clock: 100 gives 15000.
    EXPECT_EQ(ReStart::GameScore, 15000u);

    // Each tick opens the panel again: the score follows the clock, even set by hand.
    Spawn::SetTotalTimer(200);
    // Undoes the game over by hand but leaves the health at 0, so the next tick has to end the
    // game once more.
    GameManager::gameState = GameManager::GameStateType::Playing;
    engine::Time::SetTimeScale(1);
    Step();
    EXPECT_TRUE(Frozen());
    EXPECT_EQ(ReStart::GameScore, 30000u);

    // With a revive in hand Restart carries on with this battle and refills the house.
    GameManager::reviveCount = 1;
    panel.Restart();
    EXPECT_FLOAT_EQ(h.currentHealth, 200.f);
    Spawn::SetTotalTimer(300);
    Step(3);
    EXPECT_TRUE(Running());
    // A panel opened again at 300 seconds would have set 45000, so the old score proves that it
    // stayed shut.
    EXPECT_EQ(ReStart::GameScore, 30000u);
    EXPECT_FALSE(panel.ReStartUI->activeSelf());
}

TEST_F(HouseTest, AFallenHouseStandsDownWhileTheBattleReloads) {
    MakePanel();
    House& h = MakeHouse();
    Step();
    h.currentHealth = 0;
    world.LoadScene("NoSuchScene");  // a quick restart asks for the reload; it happens at frame end
    engine::Time::SetTimeScale(1);
    GameManager::gameState = GameManager::GameStateType::Playing;
    // The tick is called directly because a full Step would reach the end of the frame and carry
    // out the load. Health is 0 and the game is running, so only the pending reload keeps it from
    // ending.
    h.OnTick();
    EXPECT_TRUE(Running());
    EXPECT_EQ(GameManager::gameState, GameManager::GameStateType::Playing);
}

TEST_F(HouseTest, NoMaximumLeftEndsTheGameToo) {
    MakePanel();
    House& h = MakeHouse();
    Step();
    // A negative maximum is raised to 0, which leaves no room for any current health, and the game
    // ends in the same tick.
    h.Health = -20;
    Step();
    EXPECT_EQ(h.Health, 0);
    EXPECT_TRUE(Frozen());
}

TEST_F(HouseTest, InVideoModeAFallenHouseDoesNotEndTheGame) {
    ReStart& panel = MakePanel();
    GameManager::VideoMode = true;
    House& h = MakeHouse();
    Step();
    // Video mode only holds back the game over: health and bar still fall to 0.
    h.ChangeHealth(-500);
    Step(5);
    EXPECT_TRUE(Running());
    EXPECT_FALSE(panel.ReStartUI->activeSelf());
    EXPECT_FLOAT_EQ(h.currentHealth, 0.f);
    EXPECT_FLOAT_EQ(h.HpBar->value(), 0.f);
}

// ---- repair -------------------------------------------------------------------------------------

struct SettingCase {
    // ch and maxh are the arguments of SettingHealth, the other two the values expected
    // afterwards.
    float ch;
    int32_t maxh;
    int32_t health;
    float current;
};

class HouseSettingTest : public HouseTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(HouseSettingTest, SettingHealthRepairsAndPutsThePictureBack) {
    const SettingCase& c = GetParam();
    House& h = MakeHouse();
    Step();
    h.ChangeHealth(-30);
    Step(10);  // mid-shake
    // Makes sure the picture really is displaced, or the check after the repair would prove
    // nothing.
    ASSERT_NE(h.HouseImage->transform().position(), h.OriginalPosition);
    h.SettingHealth(c.ch, c.maxh);
    // No step runs in between, so the repair itself has to stop the shake and put the picture
    // back.
    EXPECT_EQ(h.HouseImage->transform().position(), h.OriginalPosition);
    EXPECT_EQ(h.Health, c.health);
    EXPECT_FLOAT_EQ(h.currentHealth, c.current);
}

// The maximum is held at 0 or more first, then the current health between 0 and that maximum: 500
// with a maximum of 300 gives 300, and 50 with -1 gives 0 for both.
INSTANTIATE_TEST_SUITE_P(Cases, HouseSettingTest,
                         ::testing::Values(SettingCase{200, 200, 200, 200}, SettingCase{500, 300, 300, 300},
                                           SettingCase{-4, 200, 200, 0}, SettingCase{50, -1, 0, 0}));

}  // namespace

// The game-over panel: its texts, the score and its colour bands, revive versus quick restart,
// and the gamepad button that restarts.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "GameOverFixture.h"
#include "engine/input/Input.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Gives these tests their own suite name and a common base for the more specific fixtures below.
class ReStartTest : public gameover::Fixture {};

// ---- score --------------------------------------------------------------------------------------

struct ScoreCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    double t;
    uint32_t stage, level, exp, sun;
    // Signed, because spending can be negative and then lowers the score.
    int64_t spend;
    float damage;
    uint64_t score;
};

// Adds the parameter through WithParamInterface, since the fixture is already a test class and
// TestWithParam would bring in a second Test base.
class ReStartScoreTest : public ReStartTest, public ::testing::WithParamInterface<ScoreCase> {};

// Sets all the static values a case names and calls the static function directly, so no panel is
// needed.
TEST_P(ReStartScoreTest, TheScoreMixesTimeEconomyStageExperienceAndLevel) {
    const ScoreCase& c = GetParam();
    Spawn::SetTotalTimer(c.t);
    Spawn::TotalLevel = c.stage;
    Player::CurLevel = c.level;
    Player::CurExp = c.exp;
    GameManager::Sun = c.sun;
    GameManager::Spend = c.spend;
    GameManager::BulletDamage = c.damage;
    EXPECT_EQ(ReStart::ComputeScore(), c.score);
}

// The rows fit 150 points a second up to the hour and 80 after it: 540000, then 288000 more for
// the second hour. At level 10 the rate before the hour is 180, which is why the score falls from
// 689355 to 581357 on reaching it. For stage 41, 25 x 41 = 1025 less a tiny fraction is cut to
// 1024. At level 4000, 300 x 4000 x 4000 = 4800000000 wraps to 505032704 before the power term is
// added.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReStartScoreTest,
    ::testing::Values(
        // T = 15000, P = 10 - 85
        ScoreCase{"earlyDefeat", 100, 0, 0, 0, 80, 0, -3400, 14925},
        // from the hour on the level no longer scales the time term
        ScoreCase{"theHourExactly", 3600, 0, 10, 0, 0, 0, 0, 581357},
        ScoreCase{"justBeforeTheHour", 3599.99, 0, 10, 0, 0, 0, 0, 689355},
        ScoreCase{"theHourWithoutLevel", 3600, 0, 0, 0, 0, 0, 0, 540000},
        ScoreCase{"twoHours", 7200, 0, 0, 0, 0, 0, 0, 828000},
        // whole-number divisions: 29 / 15 = 1 and 15 / 8 = 1; -29 / 15 truncates to -1
        ScoreCase{"spendAndSunDivideWhole", 100, 0, 0, 0, 15, 29, 0, 15002},
        ScoreCase{"negativeSpendTruncatesTowardZero", 100, 0, 0, 0, 15, -29, 0, 15000},
        // -3400 / 34 and 25 x 6
        ScoreCase{"stageDividesTheDamage", 100, 6, 0, 0, 0, 0, -3400, 15050},
        // 40 - 41 wraps to 4294967295: the damage all but vanishes instead of turning positive
        ScoreCase{"stageAboveFortyWraps", 0, 41, 0, 0, 0, 0, -3400, 1024},
        // (0.5 + 2.5) x 1000 + 5^1.8 x 180 + 25 x 300
        ScoreCase{"experienceAndLevel", 0, 0, 5, 1000, 0, 0, 0, 13761},
        ScoreCase{"topLevel", 0, 0, 33, 123456, 0, 0, 0, 1140153},
        ScoreCase{"theSquareWrapsAsUnsigned", 0, 0, 4000, 0, 0, 0, 0, 1053284800},
        // damage that outweighs everything scores nothing
        ScoreCase{"negativeSumScoresZero", 0, 0, 0, 0, 0, 0, -100000, 0}),
    [](const ::testing::TestParamInfo<ScoreCase>& p) { return std::string(p.param.name); });

struct ColorCase {
    uint64_t score;
    const char* text;
};

// Lets the test framework print the score in a failure message instead of the raw bytes of the
// struct. It is found through the struct's namespace, so the two must stay together.
void PrintTo(const ColorCase& c, std::ostream* os) {
    *os << c.score;
}

class ReStartColorTest : public ::testing::TestWithParam<ColorCase> {};

// The time is fixed at 0, which matters only above 2147483647, where the colour follows the clock
// and starts at red.
TEST_P(ReStartColorTest, EachBandIncludesItsUpperBound) {
    const ColorCase& c = GetParam();
    EXPECT_EQ(ReStart::ColoredScore(c.score, 0.0), c.text);
}

// Each boundary comes as a pair: 5000 is still purple and 5001 already blue. The last fixed colour
// ends at 2147483647; the maximum 64-bit value checks that the number is printed unsigned.
INSTANTIATE_TEST_SUITE_P(
    Bands, ReStartColorTest,
    ::testing::Values(
        ColorCase{0, "<color=purple>0</color>"}, ColorCase{5000, "<color=purple>5000</color>"},
        ColorCase{5001, "<color=blue>5001</color>"}, ColorCase{20000, "<color=blue>20000</color>"},
        ColorCase{20001, "<color=cyan>20001</color>"}, ColorCase{80000, "<color=cyan>80000</color>"},
        ColorCase{80001, "<color=green>80001</color>"}, ColorCase{320000, "<color=green>320000</color>"},
        ColorCase{320001, "<color=yellow>320001</color>"},
        ColorCase{1000000, "<color=yellow>1000000</color>"},
        ColorCase{1000001, "<color=orange>1000001</color>"},
        ColorCase{4500000, "<color=orange>4500000</color>"}, ColorCase{4500001, "<color=red>4500001</color>"},
        ColorCase{9500000, "<color=red>9500000</color>"}, ColorCase{9500001, "<color=white>9500001</color>"},
        ColorCase{35000000, "<color=white>35000000</color>"},
        ColorCase{35000001, "<color=#4169e1>35000001</color>"},
        ColorCase{100000000, "<color=#4169e1>100000000</color>"},
        ColorCase{100000001, "<color=#FF00FF>100000001</color>"},
        ColorCase{2147483647, "<color=#FF00FF>2147483647</color>"},
        ColorCase{2147483648, "<color=#FF0000>2147483648</color>"},
        ColorCase{UINT64_MAX, "<color=#FF0000>18446744073709551615</color>"}));

// A time in seconds and the colour expected then, as six hex digits without the leading sign.
struct HueCase {
    double now;
    const char* hex;
};

void PrintTo(const HueCase& c, std::ostream* os) {
    *os << "at " << c.now << " s";
}

class ReStartHueTest : public ::testing::TestWithParam<HueCase> {};

// The hue rises from 0 to 1 in the first second and falls back in the next. The case at 5/3 s
// proves the return: going back gives hue 1/3, green, whereas starting again from 0 would give
// 2/3, blue. At 0.25 s red is half on, and 127.5 rounds up to hex 80.
TEST_P(ReStartHueTest, TheTopBandRunsThroughTheHuesBackAndForth) {
    const HueCase& c = GetParam();
    EXPECT_EQ(ReStart::ColoredScore(3000000000u, c.now),
              std::string("<color=#") + c.hex + ">3000000000</color>");
}

INSTANTIATE_TEST_SUITE_P(Times, ReStartHueTest,
                         ::testing::Values(HueCase{0, "FF0000"}, HueCase{1.0 / 3, "00FF00"},
                                           HueCase{0.5, "00FFFF"}, HueCase{1, "FF0000"},
                                           HueCase{1.5, "00FFFF"}, HueCase{5.0 / 3, "00FF00"},
                                           HueCase{2.5, "00FFFF"}, HueCase{0.25, "80FF00"}));

// ---- the panel ----------------------------------------------------------------------------------

TEST_F(ReStartTest, ThePanelTellsTimeRevivesAndScoreAndFreezesTheBattle) {
    // The panel must exist before ShowReStartUI, which does nothing without one.
    ReStart& r = MakePanel();
    Spawn::SetTotalTimer(100);
    GameManager::Sun = 80;
    // With the 100 seconds and 80 sun this repeats the earlyDefeat case: 15000 + 10 - 85 = 14925,
    // in the blue band.
    GameManager::BulletDamage = -3400;
    GameManager::reviveCount = 2;
    ReStart::ShowReStartUI(false);

    EXPECT_TRUE(r.ReStartUI->activeSelf());
    EXPECT_EQ(r.ReStartText->text, "555,您于<color=yellow>100.00秒</color>失败了!");
    EXPECT_EQ(r.BottomText->text, "您有<color=cyan>2</color>次重生机会!");
    EXPECT_EQ(ReStart::GameScore, 14925u);
    EXPECT_EQ(r.ScoreText->text, "分数:<color=blue>14925</color>");
    EXPECT_TRUE(Frozen());
    // The argument false stands for a defeat other than the character's death, so the picture and
    // its scale stay as designed.
    EXPECT_EQ(r.ReStartImage->sprite, &designedPicture);
    EXPECT_EQ(r.ReStartImage->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(ReStartTest, WithoutRevivesTheBottomLineSaysSo) {
    // The revive count is not set here; the test relies on it starting at zero.
    ReStart& r = MakePanel();
    Spawn::SetTotalTimer(12.5);
    ReStart::ShowReStartUI(true);
    EXPECT_EQ(r.ReStartText->text, "555,您于<color=yellow>12.50秒</color>失败了!");
    EXPECT_EQ(r.BottomText->text, "您已经<color=red>没有重生机会了!</color>");
}

TEST_F(ReStartTest, APlayerDeathShowsTheMirroredPhonograph) {
    ReStart& r = MakePanel();
    ReStart::ShowReStartUI(true);
    EXPECT_EQ(r.ReStartImage->sprite, &phonograph);
    // A negative x scale mirrors the picture without a second sprite.
    EXPECT_EQ(r.ReStartImage->transform().localScale(), (Vec3{-1, 1, 1}));
}

TEST_F(ReStartTest, ANegativeSumIsShownAsZeroInTheFirstColour) {
    ReStart& r = MakePanel();
    Spawn::SetTotalTimer(10);
    // Ten seconds bring 1500 points and the damage takes 250000, so the sum is far below zero. It
    // has to be cut to 0 before it becomes unsigned, or it would appear as a huge score.
    GameManager::BulletDamage = -1e7f;
    ReStart::ShowReStartUI(false);
    EXPECT_EQ(ReStart::GameScore, 0u);
    EXPECT_EQ(r.ScoreText->text, "分数:<color=purple>0</color>");
}

TEST_F(ReStartTest, TheTopBandTakesItsHueWhenThePanelOpens) {
    ReStart& r = MakePanel();
    Spawn::SetTotalTimer(30000000);                   // a score of about 2.4 billion
    // Steps by the difference, so the clock reads 2.5 whatever had passed before. That is hue 0.5
    // on the way up, hence cyan.
    world.Step(2.5f - engine::Time::unscaledTime());  // 2.5 s since start-up: cyan
    ReStart::ShowReStartUI(false);
    ASSERT_GT(ReStart::GameScore, 2147483647u);
    EXPECT_EQ(r.ScoreText->text, "分数:<color=#00FFFF>" + std::to_string(ReStart::GameScore) + "</color>");
    // At 3.0 s the hue would be red, so the unchanged text shows that the colour is fixed on
    // opening and not refreshed.
    world.Step(0.5f);
    EXPECT_EQ(r.ScoreText->text, "分数:<color=#00FFFF>" + std::to_string(ReStart::GameScore) + "</color>");
}

TEST_F(ReStartTest, WithoutAPanelOwnerNothingHappens) {
    // No panel was made, so the call must neither freeze the battle nor compute a score.
    ReStart::ShowReStartUI(true);
    EXPECT_TRUE(Running());
    EXPECT_EQ(ReStart::GameScore, 0u);
}

// ---- restart ------------------------------------------------------------------------------------

class ReStartRestartTest : public ReStartTest {
protected:
    // The maximum is 300 for each house, so a full repair reads 300 whatever health was passed in.
    House& MakeHouse(float health) {
        SceneObject& g = world.CreateObject("House");
        g.SetTag("House");
        House& h = g.AddComponent<House>();
        h.Health = 300;
        h.currentHealth = health;
        return h;
    }
    // A bare tagged object is enough, because the revive tests find the character by its tag.
    SceneObject& MakeCharacter() {
        SceneObject& g = world.CreateObject("Player");
        g.SetTag("Player");
        return g;
    }
};

TEST_F(ReStartRestartTest, AReviveBringsTheCharacterBackAndRepairsEveryHouse) {
    ReStart& r = MakePanel();
    House& first = MakeHouse(120);
    House& second = MakeHouse(0);
    // The repair goes by tag and must pass over an object that has no House to heal.
    world.CreateObject("Decoy").SetTag("House");  // tagged, but no house on it
    Step();
    GameManager::reviveCount = 2;
    GameManager::Sun = 345;
    Spawn::SetTotalTimer(77);
    ReStart::ShowReStartUI(true);

    r.Restart();
    EXPECT_EQ(GameManager::reviveCount, 1u);
    // No character exists in this test, so the revive has to build one, and exactly one.
    EXPECT_EQ(playerTemplate.builds, 1);
    SceneObject* back = world.FindWithTag("Player");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->transform().position(), (Vec3{-5.75f, -0.25f, 0}));
    EXPECT_EQ(back->transform().eulerAngles(), (Vec3{0, 0, 0}));
    // Both a damaged house and one at 0 are filled up, not just the first one found.
    EXPECT_FLOAT_EQ(first.currentHealth, 300.f);
    EXPECT_FLOAT_EQ(second.currentHealth, 300.f);
    EXPECT_FALSE(r.ReStartUI->activeSelf());
    EXPECT_TRUE(Running());
    // The battle goes on where it stopped.
    EXPECT_EQ(GameManager::Sun, 345u);
    EXPECT_EQ(Spawn::TotalTimer, 77.0);
}

TEST_F(ReStartRestartTest, AReviveAfterAHouseDefeatKeepsTheLivingCharacter) {
    ReStart& r = MakePanel();
    House& h = MakeHouse(0);
    SceneObject& character = MakeCharacter();
    Step();
    GameManager::reviveCount = 2;
    ReStart::ShowReStartUI(false);
    r.Restart();
    EXPECT_EQ(GameManager::reviveCount, 1u);
    // The character is still alive, so no second one may be built beside it; the same object must
    // remain.
    EXPECT_EQ(playerTemplate.builds, 0);
    EXPECT_EQ(world.FindWithTag("Player"), &character);
    EXPECT_FLOAT_EQ(h.currentHealth, 300.f);
}

TEST_F(ReStartRestartTest, ACharacterThatDiedThisFrameIsReplaced) {
    ReStart& r = MakePanel();
    SceneObject& character = MakeCharacter();
    Step();
    GameManager::reviveCount = 1;
    // Destruction takes effect later in the frame, so the object may still be present when Restart
    // runs. It must count as dead already, or no replacement would be built.
    engine::Destroy(&character);
    r.Restart();
    EXPECT_EQ(playerTemplate.builds, 1);
    // After this step the old object is gone, so the lookup by tag can only find the new one.
    Step();
    ASSERT_NE(world.FindWithTag("Player"), nullptr);
    EXPECT_EQ(world.FindWithTag("Player")->transform().position(), (Vec3{-5.75f, -0.25f, 0}));
}

TEST_F(ReStartRestartTest, AReviveWithoutAHouseSkipsTheRepair) {
    ReStart& r = MakePanel();
    GameManager::reviveCount = 1;
    ReStart::ShowReStartUI(true);
    r.Restart();
    EXPECT_EQ(GameManager::reviveCount, 0u);
    EXPECT_TRUE(Running());
}

TEST_F(ReStartRestartTest, WithNoReviveLeftTheBattleStartsOver) {
    int builds = 0;
    world.SetBuildScenes({"Title", "SampleScene"});
    // Counts each request, even for a scene it refuses, so the final count of 2 stands for the
    // load below and one reload, with no detour through Title.
    world.SetSceneBuilder([&](engine::World& w, const std::string& name) {
        ++builds;
        if (name != "SampleScene") return false;
        w.CreateObject("GameManager").AddComponent<GameManager>();
        return true;
    });
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    // Made after the load, as changing scenes removes it; its absence at the end shows that the
    // reload took place.
    ReStart& r = MakePanel();
    ASSERT_NE(GameManager::instance.get(), nullptr);
    GameManager::Sun = 900;
    GameManager::Spend = 1500;
    GameManager::BulletDamage = -4000;
    Spawn::SetTotalTimer(321);
    ReStart::ShowReStartUI(false);

    r.Restart();
    // The count is unsigned and must stay at 0 instead of wrapping round.
    EXPECT_EQ(GameManager::reviveCount, 0u);
    EXPECT_EQ(playerTemplate.builds, 0);
    EXPECT_EQ(GameManager::Sun, 0u);
    EXPECT_EQ(GameManager::BulletDamage, 0.f);
    EXPECT_EQ(Spawn::TotalTimer, 0.0);
    // Spend keeps its value across the restart, unlike the sun, the damage and the clock.
    EXPECT_EQ(GameManager::Spend, 1500);
    EXPECT_TRUE(Running());
    // The new scene is counted only after this step, which gives the requested load time to run.
    Step();
    EXPECT_EQ(builds, 2);  // the battle scene was built again
    EXPECT_EQ(world.Find("ReStart"), nullptr);
}

TEST_F(ReStartRestartTest, ThePanelButtonReachesRestartByName) {
    ReStart& r = MakePanel();
    // Looks the method up by its text name, so renaming Restart in the code alone would cut off
    // whatever calls it by that name.
    const engine::MethodInfo* method = ReStart::StaticType().FindMethod("Restart");
    ASSERT_NE(method, nullptr);
    GameManager::reviveCount = 1;
    ReStart::ShowReStartUI(true);
    method->call(r);
    EXPECT_EQ(GameManager::reviveCount, 0u);
    EXPECT_TRUE(Running());
}

// ---- gamepad ------------------------------------------------------------------------------------

struct PadCase {
    // The last flag is the expected result; the other three are the conditions under test.
    bool pressed, connected, dead, restarts;
};

void PrintTo(const PadCase& c, std::ostream* os) {
    *os << (c.pressed ? "pressed" : "not pressed") << (c.connected ? ", connected" : ", unplugged")
        << (c.dead ? ", dead" : ", playing");
}

class ReStartPadTest : public ReStartTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(ReStartPadTest, ButtonZeroRestartsOnlyAfterADefeatWithAPadConnected) {
    const PadCase& c = GetParam();
    MakePanel();
    engine::Gamepad& pad = world.input().AddFakeGamepad();
    // The fake pad is added in every case, so this flag alone decides whether it counts as
    // connected.
    GamepadScript::IsControllerConnected = c.connected;
    // Starting from 3 makes a restart visible as a single revive spent, with no scene to load.
    GameManager::reviveCount = 3;
    if (c.dead) ReStart::ShowReStartUI(false);
    if (c.pressed) world.input().QueueGamepadButton(pad.index(), 0, true);
    Step();
    EXPECT_EQ(GameManager::reviveCount, c.restarts ? 2u : 3u);
    // The battle stands still only after a defeat that was not answered by a restart.
    EXPECT_EQ(Running(), c.restarts || !c.dead);
    // Holding the button is not a new press.
    Step();
    EXPECT_EQ(GameManager::reviveCount, c.restarts ? 2u : 3u);
}

// The first row meets all the conditions. The next three each drop one, in turn the defeat, the
// connection and the press, and the last drops them all.
INSTANTIATE_TEST_SUITE_P(Rule, ReStartPadTest,
                         ::testing::Values(PadCase{true, true, true, true}, PadCase{true, true, false, false},
                                           PadCase{true, false, true, false},
                                           PadCase{false, true, true, false},
                                           PadCase{false, false, false, false}));

}  // namespace

// The hammer, the puffs, the sound wave and the stars flown into real enemies and armour: the
// hammer's wear colours and stage table, its share of health and sun; puff sizes and piercing;
// the sound wave's share and throw; the star table, satellites circling the character and the
// custom star's sun.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Script/Bullet/Hammer.h"
#include "Script/Bullet/PuffBullet.h"
#include "Script/Bullet/SoundWave.h"
#include "Script/Bullet/StarBullet.h"
#include "ShotFixture.h"
#include "SoundIds.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using ArmorType = GameManager::ArmorType;
using Display = GameManager::DisplayColorType;

namespace {

using shotfixture::kFrame;

// Compares the four channels one by one with a small tolerance, since blended colours such as 5/9
// are not exact in float. EXPECT is used, so a mismatch reports each wrong channel and the test
// goes on.
void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

class SpecialShotTest : public shotfixture::Fixture {
protected:
    SpecialShotTest() : Fixture(20240627) {}

    // Armour worn as the enemy wears it: a child object tagged "EnemyArmor", placed away from
    // the wearer's own box so that a shot meets only the armour.
    SceneObject& WornArmour(Brain& wearer, Vec3 at) {
        SceneObject& g = world.CreateObject("Armor");
        g.SetTag("EnemyArmor");
        // The parent is set first and the position after it, so the armour ends at the given place
        // and not at an offset carried along from the wearer. Tests rely on this: the wearer
        // stands at y = 3 while its armour lies at the origin.
        g.transform().SetParent(&wearer.transform(), false);
        g.transform().SetPosition(at);
        g.AddComponent<engine::BoxCollider2D>().SetSize({0.3f, 0.3f});
        return g;
    }
    // Makes a hammer tagged "Custom-Bullet" flying along dir. The direction goes in before setup
    // runs, so a test's own setup has the last word. The default setup is an empty std::function,
    // and calling that would throw, hence the check before the call.
    Hammer& ThrownHammer(Vec3 at, Vec3 dir, const std::function<void(Hammer&)>& setup = {}) {
        return Shot<Hammer>(
            at,
            [&](Hammer& h) {
                h.ChangeLocationDirection(dir);
                if (setup) setup(h);
            },
            "Custom-Bullet");
    }
    // Returns a copy of the colour at this moment, so call it again after each flight. The pointer
    // is not checked: the component's object must carry a SpriteRenderer.
    Color BodyColor(const engine::Component& c) const {
        return c.GetComponent<engine::SpriteRenderer>()->color;
    }
};

// ---- hammer: wear colours -------------------------------------------------------------------

constexpr Color kBlue{0, 0, 1, 1};
// With kBlue, these are the stops of the wear ramp, spaced by fifths of currentnum / maxnum: blue
// at 0, cyan at 0.2, green at 0.4, yellow at 0.6, pink at 0.8 and red at 1. Shares between two
// stops are blended linearly.
constexpr Color kCyan{0, 1, 1, 1};
constexpr Color kGreen{0, 1, 0, 1};
// Not pure yellow: green is 235/255 and blue 4/255. The blended expectations depend on it, for
// example the halfway colour's green of (1 + 0.92156863) / 2 = 0.96078431.
constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kPink{1, 0.5f, 0.5f, 1};
constexpr Color kRed{1, 0, 0, 1};

// One point on a wear ramp. The what text becomes the test's name suffix, so it must be unique
// within the suite and hold only letters, digits or underscores, as gtest demands.
struct WearCase {
    const char* what;
    Display display;
    int32_t currentnum, maxnum;
    Color color;
};

// WearColor is called as a static function of its three arguments, so this suite needs no world
// and does not use the shot fixture.
class HammerWearTest : public ::testing::TestWithParam<WearCase> {};

TEST_P(HammerWearTest, TheShareOfHitsPicksTheColourOnTheRamp) {
    const WearCase& c = GetParam();
    ExpectColor(Hammer::WearColor(c.display, c.currentnum, c.maxnum), c.color);
}

// Worked examples: 1 of 2 is a share of 0.5, halfway between green at 0.4 and yellow at 0.6,
// giving {0.5, 0.9608, 0.0078}. 1 of 9 is 0.111, which is 5/9 of the way from blue to cyan. 7 of 2
// is held at red, and a maximum of 0 is treated as 1, so 0 of 0 is a new hammer. The grey ramp is
// one minus the share: 1 of 4 gives 0.75.
INSTANTIATE_TEST_SUITE_P(
    Ramps, HammerWearTest,
    ::testing::Values(WearCase{"new", Display::Color, 0, 2, kBlue},
                      WearCase{"halfOfTwo", Display::Color, 1, 2, {0.5f, 0.96078431f, 0.0078431373f, 1}},
                      WearCase{"allOfTwo", Display::Color, 2, 2, kRed},
                      WearCase{"oneOfFive", Display::Color, 1, 5, kCyan},
                      WearCase{"twoOfFive", Display::Color, 2, 5, kGreen},
                      WearCase{"threeOfFive", Display::Color, 3, 5, kYellow},
                      WearCase{"fourOfFive", Display::Color, 4, 5, kPink},
                      WearCase{"oneOfNine", Display::Color, 1, 9, {0, 5.f / 9.f, 1, 1}},
                      WearCase{"pastTheEnd", Display::Color, 7, 2, kRed},
                      WearCase{"maxOne", Display::Color, 1, 1, kRed},
                      WearCase{"maxZeroCountsAsOne", Display::Color, 0, 0, kBlue},
                      WearCase{"greyNew", Display::BlackAndWhite, 0, 2, {1, 1, 1, 1}},
                      WearCase{"greyHalf", Display::BlackAndWhite, 1, 2, {0.5f, 0.5f, 0.5f, 1}},
                      WearCase{"greyQuarter", Display::BlackAndWhite, 1, 4, {0.75f, 0.75f, 0.75f, 1}},
                      WearCase{"greyWornOut", Display::BlackAndWhite, 2, 2, {0, 0, 0, 1}},
                      WearCase{"greyPastTheEnd", Display::BlackAndWhite, 5, 2, {0, 0, 0, 1}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(SpecialShotTest, AStageZeroHammerKeepsItsColourUntilHitThenWearsToRedAndGoesOnTheThird) {
    const Color templateColor{0.4f, 0.4f, 0.45f, 1};
    // The targets stand two units apart so that the hits come one at a time. Each has 1000 health,
    // far more than a single blow takes, so none of them dies on the way.
    for (float x : {-5.f, -3.f, -1.f}) Target(1000, {x, 0, 0});
    Hammer& hammer = ThrownHammer({-6, 0, 0}, {1, 0, 0}, [&](Hammer& h) {
        h.GetComponent<engine::SpriteRenderer>()->color = templateColor;
    });
    // At 5 units a second this is half a unit, to about x = -5.5, short of the first enemy. The
    // flights below end near x = -4, -2 and 0, each just beyond one more target.
    Fly(0.1f);
    EXPECT_EQ(hammer.currentnum, 0);
    // isinitial stays true until the first hit. In the colour mode the sprite keeps its own colour
    // for that long, instead of taking the ramp's blue for zero hits.
    EXPECT_TRUE(hammer.isinitial);
    ExpectColor(BodyColor(hammer), templateColor);
    Fly(0.3f);  // past the first
    EXPECT_EQ(hammer.currentnum, 1);
    EXPECT_FALSE(hammer.isinitial);
    ExpectColor(BodyColor(hammer), {0.5f, 0.96078431f, 0.0078431373f, 1});  // between green and gold
    Fly(0.4f);                                                              // past the second
    EXPECT_EQ(hammer.currentnum, 2);
    ExpectColor(BodyColor(hammer), kRed);
    // At stage zero maxnum is 2, so the hammer lives through two hits and is gone with the third.
    // Being fully worn, and red, does not yet end it.
    Fly(0.4f);  // the third
    EXPECT_FALSE(Alive(hammer));
}

TEST_F(SpecialShotTest, AGreyHammerIsWhiteFromTheStartAndDarkensWithEachHit) {
    Target(1000, {-5, 0, 0});
    Hammer& hammer = ThrownHammer({-6, 0, 0}, {1, 0, 0}, [](Hammer& h) {
        // Unlike the colour mode, the grey mode replaces the sprite's own colour before any hit.
        // The green set on the next line is there to show that it gets overwritten by white.
        h.displayColor = Display::BlackAndWhite;
        h.GetComponent<engine::SpriteRenderer>()->color = {0.2f, 0.8f, 0.2f, 1};
    });
    Fly(0.1f);
    ExpectColor(BodyColor(hammer), {1, 1, 1, 1});
    Fly(0.3f);
    ExpectColor(BodyColor(hammer), {0.5f, 0.5f, 0.5f, 1});
}

// ---- hammer: stage table --------------------------------------------------------------------

struct StageCase {
    uint32_t stage;
    int32_t maxnum;
};

// The fixture is already a gtest Test, so the parameter comes in through WithParamInterface.
// Deriving from TestWithParam as well would bring in a second Test base and make the class
// ambiguous.
class HammerStageTest : public SpecialShotTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(HammerStageTest, TheWaveStageSetsTheHitsAHammerSurvives) {
    // The stage has to be set before the hammers are made and stepped, because that is when an
    // ordinary hammer takes its maxnum from the table.
    Spawn::TotalLevel = GetParam().stage;
    Hammer& hammer = ThrownHammer({0, 0, 0}, {0, 1, 0});
    // Seven is a value that no stage in the table gives, so finding it unchanged after the step
    // proves that iscustom keeps the stage from overwriting maxnum.
    Hammer& custom = ThrownHammer({0, 0, 0}, {0, -1, 0}, [](Hammer& h) {
        h.iscustom = true;
        h.maxnum = 7;
    });
    Step();
    EXPECT_EQ(hammer.maxnum, GetParam().maxnum);
    EXPECT_EQ(Hammer::StageMaxnum(GetParam().stage), GetParam().maxnum);
    EXPECT_EQ(custom.maxnum, 7);
    EXPECT_FLOAT_EQ(hammer.Speed, 5.f);
}

// Stages past 6 drop back to the stage zero value of 2; they do not stay at 48. The star table
// further down differs here: it holds its last row for later stages.
INSTANTIATE_TEST_SUITE_P(Table, HammerStageTest,
                         ::testing::Values(StageCase{0, 2}, StageCase{1, 5}, StageCase{2, 9},
                                           StageCase{3, 13}, StageCase{4, 19}, StageCase{5, 28},
                                           StageCase{6, 48}, StageCase{7, 2}, StageCase{100, 2}),
                         [](const auto& p) {
                             return std::string("stage").append(std::to_string(p.param.stage));
                         });

TEST_F(SpecialShotTest, ACustomHammerWithMoreHitsSurvivesThemAll) {
    // Four enemies against a maxnum of 4. With the stage zero value of 2 the hammer would have
    // been gone at the third one.
    for (float x : {-5.f, -3.f, -1.f, 1.f}) Target(1000, {x, 0, 0});
    Hammer& hammer = ThrownHammer({-6, 0, 0}, {1, 0, 0}, [](Hammer& h) {
        h.iscustom = true;
        h.maxnum = 4;
    });
    // 8 units at speed 5, from x = -6 to about 2, which is beyond the last enemy at 1.
    Fly(1.6f);
    // ASSERT and not EXPECT, because the lines below read the hammer and must not run once it has
    // been destroyed.
    ASSERT_TRUE(Alive(hammer));
    EXPECT_EQ(hammer.currentnum, 4);
    ExpectColor(BodyColor(hammer), kRed);
}

// ---- hammer: the blow -----------------------------------------------------------------------

TEST_F(SpecialShotTest, AHammerTakesOneSixteenthToOneThirtyNinthOfMaximumHealthAndPaysAFifthOfATenth) {
    // The blow is drawn at random within a range, so one trial can prove little. The damage of
    // each trial is collected here and the spread is checked after the loop.
    std::vector<int32_t> dealt;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        // Maximum health 1000 with 800 left tells the two possible bases apart: a sixteenth of 800
        // would be 50, yet the checks below demand a blow of at least 55.
        Brain& enemy = Target(1000, {0, 0, 0}, [](Brain& b) { b.currentHealth = 800.f; });
        Hammer& hammer = ThrownHammer({-0.4f, 0, 0}, {1, 0, 0});
        const uint32_t sun = GameManager::Sun;
        Step(4);
        ASSERT_EQ(hammer.currentnum, 1);
        const int32_t d = hammer.Damage;
        dealt.push_back(d);
        // The share is of the maximum health, whatever is left.
        EXPECT_FLOAT_EQ(enemy.currentHealth, 800.f - static_cast<float>(d));
        const uint32_t paid = GameManager::Sun - sun;
        // The sun paid lies from d / 50 up to, but not including, d / 10, in whole-number
        // division. For d = 62 that is 1 to 5. The max in the upper bound keeps the range from
        // being empty when both divisions give the same number, as they would for d below 10.
        EXPECT_GE(paid, static_cast<uint32_t>(d / 50));
        EXPECT_LT(paid, static_cast<uint32_t>(std::max(d / 10, d / 50 + 1)));
        // The enemy turns away from the house.
        EXPECT_FALSE(enemy.isBack);
        world.Destroy(enemy.sceneObject());
        // A stage zero hammer survives its one hit, so it has to be removed along with the enemy.
        // Otherwise it would fly on into the next trial. The step after it lets both removals take
        // effect first.
        world.Destroy(hammer.sceneObject());
        Step();
    }
    // The limits are 1000 / 39 = 25.6, cut to 25, and 1000 / 16 = 62.5, cut to 62. The first two
    // checks keep the draws inside them; the other two demand that sixty draws come close to both
    // ends, so a fixed or narrow share would fail.
    EXPECT_GE(*std::min_element(dealt.begin(), dealt.end()), 25);
    EXPECT_LE(*std::max_element(dealt.begin(), dealt.end()), 62);
    EXPECT_LE(*std::min_element(dealt.begin(), dealt.end()), 27);
    EXPECT_GE(*std::max_element(dealt.begin(), dealt.end()), 55);
}

TEST_F(SpecialShotTest, AHammerBlowSoundsShowsItsEffectForThreeSecondsAndTheEnemyTurnsAway) {
    Brain& enemy = Target(1000, {0, 0, 0});
    ThrownHammer({-0.4f, 0, 0}, {1, 0, 0});
    Step(4);
    EXPECT_TRUE(PlayedAt(sfx::SoftHit, 0.5f));
    EXPECT_EQ(Played(sfx::Boing), 1);  // the turn away
    EXPECT_FALSE(enemy.isBack);
    std::vector<SceneObject*> fx = EffectsNamed("Hammer Effect");
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_NEAR(fx[0]->transform().position().x, -0.15f, 0.1f);  // where the hammer struck
    // The two waits bracket the end of the effect's three seconds: it must still be there after
    // the first and be gone after the second.
    StepFor(55);
    EXPECT_EQ(EffectsNamed("Hammer Effect").size(), 1u);
    StepFor(6);
    EXPECT_TRUE(EffectsNamed("Hammer Effect").empty());
}

TEST_F(SpecialShotTest, AHammerOnArmourStrikesTheEnemyWearingIt) {
    // The wearer stands three units above the hammer's path, so any health it loses can only have
    // come through the armour at the origin.
    Brain& wearer = Target(1000, {0, 3, 0});
    WornArmour(wearer, {0, 0, 0});
    Hammer& hammer = ThrownHammer({-0.6f, 0, 0}, {1, 0, 0});
    Fly(0.3f);
    EXPECT_EQ(hammer.currentnum, 1);
    EXPECT_FLOAT_EQ(wearer.currentHealth, 1000.f - static_cast<float>(hammer.Damage));
    // 25 is the smallest share of 1000, so the damage was worked out from the wearer's health and
    // not from anything on the armour object, which has only a tag and a box.
    EXPECT_GE(hammer.Damage, 25);
}

TEST_F(SpecialShotTest, AHammerPassesLooseArmourAndThingsThatAreNotEnemies) {
    LooseArmor(ArmorType::Cone, 300, 300, {0, 0, 0}, {0.3f, 0.3f});  // worn by no one
    SceneObject& post = world.CreateObject("Post");
    // Carries the enemy tag and a collider but no Brain, so the tag alone must not count as a hit.
    post.SetTag("Enemy");
    post.transform().SetPosition({1, 0, 0});
    post.AddComponent<engine::BoxCollider2D>().SetSize({0.3f, 0.3f});
    Hammer& hammer = ThrownHammer({-0.6f, 0, 0}, {1, 0, 0});
    // 2.5 units, from x = -0.6 to about 1.9, which takes the hammer through both the armour at 0
    // and the post at 1.
    Fly(0.5f);
    EXPECT_EQ(hammer.currentnum, 0);
    EXPECT_TRUE(hammer.isinitial);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(EffectsNamed("Hammer Effect").empty());
}

// ---- puffs ----------------------------------------------------------------------------------

struct SizeCase {
    // The damage handed to ChangeOrientation. Zero and negative values are replaced by 5000;
    // positive ones are kept as they are.
    int32_t given;
    int32_t damage;
    float scale;
};

class PuffSizeTest : public SpecialShotTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PuffSizeTest, ThePuffIsDrawnByItsDamage) {
    const SizeCase& c = GetParam();
    PuffBullet& puff = Shot<PuffBullet>({0, 0, 0}, [&](PuffBullet& p) {
        p.ChangeOrientation({0, 1, 0}, false, c.given);
        // Set before the first step so that originalScale can be seen to keep it, while the scale
        // in use is replaced by the one that follows from the damage.
        p.transform().SetLocalScale({0.2f, 0.2f, 1});
    });
    Step();
    EXPECT_EQ(puff.Damage, c.damage);
    EXPECT_FLOAT_EQ(puff.Size, c.scale / 3.f);
    EXPECT_EQ(puff.transform().localScale(), (Vec3{c.scale, c.scale, 1}));
    EXPECT_EQ(puff.originalScale, (Vec3{0.2f, 0.2f, 1}));
    EXPECT_FLOAT_EQ(puff.Speed, 8.8888f);
}

// The scale runs linearly from 1.5 at 100 damage to 9 at 1000 and is held at those ends. 550 is
// halfway, (550 - 100) / 900 = 0.5, so it gives 1.5 + 0.5 * 7.5 = 5.25. Size is a third of that,
// 1.75.
INSTANTIATE_TEST_SUITE_P(
    Table, PuffSizeTest,
    ::testing::Values(SizeCase{0, 5000, 9}, SizeCase{-40, 5000, 9}, SizeCase{1, 1, 1.5f},
                      SizeCase{100, 100, 1.5f}, SizeCase{550, 550, 5.25f}, SizeCase{1000, 1000, 9},
                      SizeCase{3000, 3000, 9}),
    [](const auto& p) {
        // A minus sign is not allowed in a gtest name, so -40 becomes "minus40" and 100 becomes
        // "d100".
        return std::string(p.param.given < 0 ? "minus" : "d").append(std::to_string(std::abs(p.param.given)));
    });

struct PierceCase {
    bool penetrate;
    int hits;  // of the three enemies in its path
};

class PuffPierceTest : public SpecialShotTest, public ::testing::WithParamInterface<PierceCase> {};

TEST_P(PuffPierceTest, APenetratingPuffPassesThroughEveryEnemy) {
    const PierceCase& c = GetParam();
    std::vector<Brain*> row;
    // Enemies at y = 1, 2 and 3, with health far above the damage of 150. A final 9850 therefore
    // also shows that a passing puff hurts an enemy once and not again on later frames.
    for (int i = 1; i <= 3; ++i) row.push_back(&Target(10000, {0, static_cast<float>(i), 0}));
    PuffBullet& puff = Shot<PuffBullet>({0, 0, 0}, [&](PuffBullet& p) {
        p.ChangeOrientation({0, 1, 0}, c.penetrate, 150);
        p.transform().SetLocalScale({0.1f, 0.1f, 1});
    });
    Fly(0.6f);  // 5.3 units
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(row[static_cast<size_t>(i)]->currentHealth, i < c.hits ? 9850.f : 10000.f) << i;
    // A plain puff is used up by its first enemy, while a penetrating one is still flying after
    // the third.
    EXPECT_EQ(Alive(puff), c.penetrate);
}

INSTANTIATE_TEST_SUITE_P(Modes, PuffPierceTest, ::testing::Values(PierceCase{false, 1}, PierceCase{true, 3}),
                         [](const auto& p) {
                             return std::string(p.param.penetrate ? "penetrating" : "plain");
                         });

// Keeps two outcomes apart: whether the armour loses health, and whether the puff lives on. In the
// "gone" row the armour takes nothing and yet the puff ends.
struct PuffArmorCase {
    const char* what;
    bool ownerAlive;
    bool penetrate;
    bool hurt;
    bool puffAlive;
};

class PuffArmorTest : public SpecialShotTest, public ::testing::WithParamInterface<PuffArmorCase> {};

TEST_P(PuffArmorTest, ArmourStopsAPlainPuffEvenWhenItTakesNothing) {
    const PuffArmorCase& c = GetParam();
    Brain& owner = Target(1000, {3, 3, 0});
    Armor& armor = LooseArmor(ArmorType::Bucket, 1000, 1000, {0, 1, 0}, {0.3f, 0.3f});
    armor.Owner = &owner;
    // The owner is removed, and a step run, before the puff exists, so the puff meets armour whose
    // owner is already gone.
    if (!c.ownerAlive) world.Destroy(owner.sceneObject());
    Step();
    PuffBullet& puff = Shot<PuffBullet>({0, 0, 0}, [&](PuffBullet& p) {
        p.ChangeOrientation({0, 1, 0}, c.penetrate, 300);
        p.transform().SetLocalScale({0.1f, 0.1f, 1});
    });
    Fly(0.5f);
    EXPECT_FLOAT_EQ(armor.currentHealth, c.hurt ? 700.f : 1000.f);
    EXPECT_EQ(Alive(puff), c.puffAlive);
}

INSTANTIATE_TEST_SUITE_P(Owners, PuffArmorTest,
                         ::testing::Values(PuffArmorCase{"living", true, false, true, false},
                                           PuffArmorCase{"gone", false, false, false, false},
                                           PuffArmorCase{"livingPenetrating", true, true, true, true}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST_F(SpecialShotTest, APuffFliesOnPastAnEnemyTaggedObjectWithNoEnemyOrArmour) {
    SceneObject& post = world.CreateObject("Post");
    post.SetTag("Enemy");
    post.transform().SetPosition({0, 1, 0});
    post.AddComponent<engine::BoxCollider2D>().SetSize({0.3f, 0.3f});
    PuffBullet& puff = Shot<PuffBullet>({0, 0, 0}, [](PuffBullet& p) {
        p.ChangeOrientation({0, 1, 0}, false, 300);
        p.transform().SetLocalScale({0.1f, 0.1f, 1});
    });
    // About 4.4 units, well past the post at y = 1. The puff is a plain one that any real hit
    // would have ended, so being alive shows that the tag alone is not enough.
    Fly(0.5f);
    EXPECT_TRUE(Alive(puff));
}

TEST_F(SpecialShotTest, APuffEndsAfterFortyFiveSecondsUnlessMadeDuringAFreezeOrEndedByAnother) {
    // No direction given: they stay where they are made.
    PuffBullet& plain = Shot<PuffBullet>({0, 0, 0});
    // With AutoDestroy set, the puff does not end itself when its 45 seconds are over.
    PuffBullet& kept = Shot<PuffBullet>({0, 2, 0}, [](PuffBullet& p) { p.AutoDestroy = true; });
    Step();
    // The freeze covers just the making of the third puff and its first step. It is lifted before
    // the long wait, so what counts is the state when a puff starts, not whether bullets move
    // later on.
    GameManager::isMove_Bullet = false;
    PuffBullet& madeFrozen = Shot<PuffBullet>({0, 4, 0});
    Step();
    GameManager::isMove_Bullet = true;
    // The waits add up to 45.1 seconds, so they check just before and just after the limit. The
    // frozen-made puff is past 45 seconds by then too, which is what makes its survival mean
    // something.
    Wait(44.6f);
    EXPECT_TRUE(Alive(plain));
    Wait(0.5f);
    EXPECT_FALSE(Alive(plain));
    EXPECT_TRUE(Alive(kept));
    EXPECT_TRUE(Alive(madeFrozen));
}

// ---- sound wave -----------------------------------------------------------------------------

TEST_F(SpecialShotTest, ASoundWaveTakesAShareOfTheReportedHealthPaysSunAndThrowsTheEnemyRight) {
    std::vector<int> throws;
    std::vector<int32_t> dealt;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        // Half its health left: the share is of what the enemies last reported, not the maximum.
        Brain& enemy = Target(2000, {-6, 1, 0}, [](Brain& b) { b.currentHealth = 1000.f; });
        Step();  // the enemy reports its health
        // The wave takes its share from this static value, so the rest of the trial means nothing
        // unless the enemy has reported its 1000 first.
        ASSERT_FLOAT_EQ(Brain::NowHealth, 1000.f);
        SoundWave& wave = Shot<SoundWave>({-6.4f, 1, 0}, [](SoundWave& w) { w.direction = {1, 0, 0}; });
        const uint32_t sun = GameManager::Sun;
        Step();
        ASSERT_FLOAT_EQ(wave.Speed, 5.f);
        Step(3);
        ASSERT_FALSE(Alive(wave));  // gone with its one hit
        // The wave is gone by now, so its damage is worked out from the health the enemy lost. The
        // cast drops any fraction, and the comparison two lines down then proves that there was
        // none.
        const auto d = static_cast<int32_t>(1000.f - enemy.currentHealth);
        dealt.push_back(d);
        EXPECT_FLOAT_EQ(enemy.currentHealth, 1000.f - static_cast<float>(d));
        const uint32_t paid = GameManager::Sun - sun;
        EXPECT_GE(paid, static_cast<uint32_t>(d / 50));
        EXPECT_LT(paid, static_cast<uint32_t>(std::max(d / 10, d / 50 + 1)));
        StepFor(12);  // the half-second throw
        const Vec3 at = enemy.transform().position();
        EXPECT_FLOAT_EQ(at.y, 1.f);
        // The enemy started at x = -6, so adding 6 gives the distance thrown: an end at x = 9
        // means 15 units. The next line requires a whole number of units.
        const float moved = at.x + 6.f;
        EXPECT_FLOAT_EQ(moved, std::round(moved));
        throws.push_back(static_cast<int>(std::lround(moved)));
        world.Destroy(enemy.sceneObject());
        Step();
    }
    // A share of 1000 between an eighth and a nineteenth.
    EXPECT_GE(*std::min_element(dealt.begin(), dealt.end()), 52);
    EXPECT_LE(*std::max_element(dealt.begin(), dealt.end()), 125);
    EXPECT_LE(*std::min_element(dealt.begin(), dealt.end()), 56);
    EXPECT_GE(*std::max_element(dealt.begin(), dealt.end()), 100);
    // Always to the right, by 12 to 24 units, and by all of them.
    EXPECT_EQ(*std::min_element(throws.begin(), throws.end()), 12);
    // Both ends are checked for equality, so among the forty throws there must be one of exactly
    // 12 and one of exactly 24. Fewer trials could miss an end without the game code being wrong.
    EXPECT_EQ(*std::max_element(throws.begin(), throws.end()), 24);
}

TEST_F(SpecialShotTest, ASoundWaveEndsAtTheFirstEnemyWithTheEnemysHitSound) {
    Brain& first = Target(100000, {0, 0, 0});
    // Only 0.3 units behind the first enemy, so that a wave which did not end at once would reach
    // this one too.
    Brain& second = Target(100000, {0.3f, 0, 0});
    SoundWave& wave = Shot<SoundWave>({-0.4f, 0, 0}, [](SoundWave& w) { w.direction = {1, 0, 0}; });
    Step(5);
    EXPECT_FALSE(Alive(wave));
    EXPECT_LT(first.currentHealth, 100000.f);
    EXPECT_FLOAT_EQ(second.currentHealth, 100000.f);
    EXPECT_TRUE(PlayedAt(sfx::SoftHit, 0.5f));
}

struct WaveArmorCase {
    const char* what;
    // True hangs the armour under the wearer's transform. False sets just the Owner of a
    // free-standing Armor, and the wave does not follow that link: it flies on and the owner is
    // unhurt.
    bool parented;
    bool hypnotizedWearer;
    bool hits;
};

class SoundWaveArmorTest : public SpecialShotTest, public ::testing::WithParamInterface<WaveArmorCase> {};

TEST_P(SoundWaveArmorTest, ArmourPassesTheWaveToItsWearer) {
    const WaveArmorCase& c = GetParam();
    // Placed three units above the wave's path, so it can be hurt only by way of its armour.
    Brain& wearer = Target(100000, {0, 3, 0}, [&](Brain& b) { b.isHypnotized = c.hypnotizedWearer; });
    if (c.parented) {
        WornArmour(wearer, {0, 0, 0});
    } else {
        LooseArmor(ArmorType::Cone, 300, 300, {0, 0, 0}, {0.3f, 0.3f}).Owner = &wearer;
    }
    Step();
    SoundWave& wave = Shot<SoundWave>({-0.6f, 0, 0}, [](SoundWave& w) { w.direction = {1, 0, 0}; });
    Fly(0.3f);
    EXPECT_EQ(Alive(wave), !c.hits);
    EXPECT_EQ(wearer.currentHealth < 100000.f, c.hits);
}

INSTANTIATE_TEST_SUITE_P(Armour, SoundWaveArmorTest,
                         ::testing::Values(WaveArmorCase{"worn", true, false, true},
                                           // A friend's armour still passes the wave on.
                                           WaveArmorCase{"wornByFriend", true, true, true},
                                           WaveArmorCase{"loose", false, false, false}),
                         [](const auto& p) { return std::string(p.param.what); });

// ---- stars ----------------------------------------------------------------------------------

struct StarCase {
    uint32_t stage;
    int32_t damage;
    int32_t price;
};

class StarTableTest : public SpecialShotTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarTableTest, TheStageSetsDamageAndPriceAndTheStarPassesThroughEveryEnemy) {
    const StarCase& c = GetParam();
    // Set before the star is made, since its damage and the shared price are taken from the stage
    // as it starts.
    Spawn::TotalLevel = c.stage;
    std::vector<Brain*> row;
    for (int i = 1; i <= 3; ++i) row.push_back(&Target(100000, {static_cast<float>(i), 0, 0}));
    StarBullet& star = Shot<StarBullet>({0, 0, 0});
    Step();
    EXPECT_EQ(star.Damage, c.damage);
    // Price is a static of Bullet: a starting ordinary star writes the stage's price there for
    // others to read.
    EXPECT_EQ(Bullet::Price, c.price);
    EXPECT_EQ(StarBullet::StageDamage(c.stage), c.damage);
    EXPECT_EQ(StarBullet::StagePrice(c.stage), c.price);
    Fly(0.6f);  // 4 units at 6.666 a second
    ASSERT_TRUE(Alive(star));
    for (Brain* b : row) EXPECT_FLOAT_EQ(b->currentHealth, 100000.f - static_cast<float>(c.damage));
}

// From stage 6 on the damage stays at 480 and the price at 388, however high the stage goes.
INSTANTIATE_TEST_SUITE_P(Table, StarTableTest,
                         ::testing::Values(StarCase{0, 50, 50}, StarCase{1, 75, 65}, StarCase{2, 120, 100},
                                           StarCase{3, 200, 150}, StarCase{4, 288, 200},
                                           StarCase{5, 360, 300}, StarCase{6, 480, 388},
                                           StarCase{7, 480, 388}, StarCase{1000, 480, 388}),
                         [](const auto& p) {
                             return std::string("stage").append(std::to_string(p.param.stage));
                         });

TEST_F(SpecialShotTest, AStarHurtsArmourOnlyWhileItsWearerIsAnEnemy) {
    Brain& owner = Target(100000, {3, 3, 0});
    // A hypnotized owner counts as a friend, so its armour must keep all its health. The star
    // passes this armour after the enemy's, so one flight tests both.
    Brain& friendOwner = Target(100000, {3, -3, 0}, [](Brain& b) { b.isHypnotized = true; });
    Armor& worn = LooseArmor(ArmorType::Bucket, 1000, 1000, {1, 0, 0}, {0.3f, 0.3f});
    worn.Owner = &owner;
    Armor& friends = LooseArmor(ArmorType::Bucket, 1000, 1000, {2, 0, 0}, {0.3f, 0.3f});
    friends.Owner = &friendOwner;
    Step();
    StarBullet& star = Shot<StarBullet>({0, 0, 0});
    Fly(0.6f);
    EXPECT_TRUE(Alive(star));
    EXPECT_FLOAT_EQ(worn.currentHealth, 950.f);
    EXPECT_FLOAT_EQ(friends.currentHealth, 1000.f);
}

TEST_F(SpecialShotTest, AStarFliesTheWayThePlayerFaces) {
    Move::isOverturn = true;
    StarBullet& star = Shot<StarBullet>({0, 0, 0}, [](StarBullet& s) {
        s.transform().SetLocalScale({0.5f, 0.5f, 1});
    });
    Fly(1.f);
    // The direction is not of unit length, and its length multiplies the speed: 1.5 * 6.666 gives
    // the 9.999 units to the left checked below. The sprite is mirrored by negating its x scale.
    EXPECT_EQ(star.direction, (Vec3{-1.5f, 0, 0}));
    EXPECT_EQ(star.transform().localScale(), (Vec3{-0.5f, 0.5f, 1}));
    EXPECT_NEAR(star.transform().position().x, -1.5f * 6.666f, 0.01f);
}

struct LifeCase {
    const char* what;
    bool guard;
    bool frozenWhenMade;
    bool ends;
};

class StarLifetimeTest : public SpecialShotTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(StarLifetimeTest, StarsAndSatellitesEndAfterTwentySecondsUnlessMadeDuringAFreeze) {
    const LifeCase& c = GetParam();
    Character({0, 0, 0});
    // Bullets are frozen for the making and the first step alone. A satellite started then gets no
    // end time, even though the game runs normally for the next twenty seconds.
    GameManager::isMove_Bullet = !c.frozenWhenMade;
    StarBullet& star = Shot<StarBullet>({0, 0, 0}, [&](StarBullet& s) { s.isGuard = c.guard; });
    Step();
    GameManager::isMove_Bullet = true;
    // Just short of the twenty seconds; the second wait brings the total to 20.2.
    Wait(19.7f);
    EXPECT_TRUE(Alive(star));
    Wait(0.5f);
    EXPECT_EQ(Alive(star), !c.ends);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StarLifetimeTest,
                         ::testing::Values(LifeCase{"star", false, false, true},
                                           LifeCase{"satellite", true, false, true},
                                           LifeCase{"satelliteMadeFrozen", true, true, false}),
                         [](const auto& p) { return std::string(p.param.what); });

// ---- satellites -----------------------------------------------------------------------------

TEST_F(SpecialShotTest, ASatelliteAtStageThreeDeals720AndCirclesTheCharacterThreeUnitsOut) {
    Spawn::TotalLevel = 3;
    SceneObject& hero = Character({1, -1, 0});
    // Both the far-off position and the direction are there to be discarded: the first step clears
    // the direction and speed and puts the satellite on its circle.
    StarBullet& satellite = Shot<StarBullet>({5, 5, 0}, [](StarBullet& s) {
        s.isGuard = true;
        s.direction = {1, 0, 0};
    });
    Step();
    // 3.6 times the 200 an ordinary star deals at this stage. The same factor gives the 180
    // expected at stage zero in the orbit test below, from a star's 50.
    EXPECT_EQ(satellite.Damage, 720);
    EXPECT_FLOAT_EQ(satellite.Size, 3.f);
    EXPECT_EQ(satellite.transform().localScale(), (Vec3{9, 9, 1}));
    EXPECT_FLOAT_EQ(satellite.Speed, 0.f);
    EXPECT_EQ(satellite.direction, (Vec3{0, 0, 0}));
    EXPECT_EQ(Bullet::Price, 0);  // a satellite never sets the price

    // 120 degrees a second around wherever the character is.
    for (int frame = 1; frame <= 45; ++frame) {
        Step();
        // One is added because the step before the loop has already turned the satellite once, so
        // after loop frame 1 it has turned for two frames.
        const float deg = 120.f * kFrame * static_cast<float>(frame + 1);
        const Vec3 centre = hero.transform().position();
        const Vec3 at = satellite.transform().position();
        ASSERT_NEAR(at.x, centre.x + 3.f * std::cos(deg * engine::kDeg2Rad), 1e-3f) << frame;
        ASSERT_NEAR(at.y, centre.y + 3.f * std::sin(deg * engine::kDeg2Rad), 1e-3f) << frame;
        EXPECT_EQ(at.z, 0.f);
        // Moves the character in mid-orbit. From the next step the circle must be centred on the
        // new place with the angle running on, and the satellite must stay at z = 0 although the
        // character is now at z = 4.
        if (frame == 20) hero.transform().SetPosition({-2, 2, 4});
    }
    EXPECT_NEAR(satellite.angle, 120.f * kFrame * 46.f, 1e-3f);
}

TEST_F(SpecialShotTest, ASatelliteSweepsThroughTheEnemiesOnItsOrbit) {
    Character({0, 0, 0});
    Brain& above = Target(100000, {0, 3, 0});
    Brain& below = Target(100000, {0, -3, 0});
    // At half the orbit's radius, so it lies inside the circle and must not be touched.
    Brain& inside = Target(100000, {0, 1.5f, 0});
    Shot<StarBullet>({3, 0, 0}, [](StarBullet& s) { s.isGuard = true; }, "Satellite", {0.1f, 0.1f});
    // Starting from angle 0, this passes 90 degrees and 270 degrees once each and stops before a
    // full turn, so the enemies above and below are each due a single hit.
    Fly(2.4f);  // 288 degrees: past the top and the bottom
    EXPECT_FLOAT_EQ(above.currentHealth, 100000.f - 180.f);
    EXPECT_FLOAT_EQ(below.currentHealth, 100000.f - 180.f);
    EXPECT_FLOAT_EQ(inside.currentHealth, 100000.f);
}

TEST_F(SpecialShotTest, ASatelliteWithoutACharacterStaysWhereItIs) {
    StarBullet& satellite = Shot<StarBullet>({2, 1, 0}, [](StarBullet& s) { s.isGuard = true; });
    Fly(1.f);
    EXPECT_EQ(satellite.transform().position(), (Vec3{2, 1, 0}));
    // Without a character the angle does not advance either, so the orbit is not being counted
    // unseen.
    EXPECT_FLOAT_EQ(satellite.angle, 0.f);
}

// ---- the custom star ------------------------------------------------------------------------

TEST_F(SpecialShotTest, ACustomStarKeepsTheSpawnersDamageIsDrawnByItAndFliesRight) {
    // The player faces left and the stage is 4, so an ordinary star would fly left and deal 288. A
    // custom star must ignore both.
    Move::isOverturn = true;
    Spawn::TotalLevel = 4;
    StarBullet& big = Shot<StarBullet>({0, 0, 0}, [](StarBullet& s) {
        s.Damage = 1000;
        s.ChangeOrientation(true);
    });
    StarBullet& small = Shot<StarBullet>({0, 5, 0}, [](StarBullet& s) {
        s.Damage = 40;
        s.ChangeOrientation(true);
    });
    Fly(1.f);
    EXPECT_EQ(big.Damage, 1000);
    EXPECT_EQ(big.transform().localScale(), (Vec3{9, 9, 1}));
    // The size grows from 0.5 to 3 as damage goes from 15 to 100: for 40 that is 0.5 + 2.5 * (40 -
    // 15) / (100 - 15), about 1.24. A damage of 1000 is past the end, so the big star has the full
    // size and a scale of 9.
    EXPECT_FLOAT_EQ(small.Size, 0.5f + 2.5f * 25.f / 85.f);
    EXPECT_FLOAT_EQ(big.Speed, 9.99f);
    EXPECT_EQ(big.direction, (Vec3{1, 0, 0}));
    EXPECT_NEAR(big.transform().position().x, 9.99f, 0.01f);
    EXPECT_EQ(Bullet::Price, 0);  // custom stars leave the price alone
}

// Payment needs three things together: the moving star is custom, the other object is a star, and
// that star is tagged "Bullet". Each row that pays nothing drops just one of them.
struct MeetCase {
    const char* what;
    bool customMeets;  // the moving star is custom
    bool otherIsStar;  // else a plain shot tagged "Bullet"
    const char* otherTag;
    bool pays;
};

class StarMeetTest : public SpecialShotTest, public ::testing::WithParamInterface<MeetCase> {};

TEST_P(StarMeetTest, ACustomStarMeetingAnOrdinaryStarPaysTenTimesThePrice) {
    const MeetCase& c = GetParam();
    Spawn::TotalLevel = 2;
    if (c.otherIsStar) {
        Shot<StarBullet>(
            {0, 0, 0}, [](StarBullet& s) { s.isStopped = true; }, c.otherTag);
    } else {
        Shot<Bullet>({0, 0, 0}, {}, c.otherTag);
    }
    Step();
    // Set after the step, because an ordinary star writes the price when it starts. Stage 2 has a
    // price of 100 as well, so an ordinary star started below leaves the value alone, and ten
    // times the price is 1000 in all rows.
    Bullet::Price = 100;
    const uint32_t sun = GameManager::Sun;
    Shot<StarBullet>({-0.5f, 0, 0}, [&](StarBullet& s) {
        s.Damage = 1000;
        s.isCustom = c.customMeets;
        // The custom star flies from x = -0.5 through the other object. The ordinary one is
        // stopped and laid right on top of it instead, so the two surely meet and the lack of
        // payment is not due to a miss.
        s.isStopped = !c.customMeets;
        if (!c.customMeets) s.transform().SetPosition({0, 0, 0});
    });
    Fly(0.2f);
    EXPECT_EQ(GameManager::Sun, sun + (c.pays ? 1000u : 0u));
    // One coin sound, along with a gain of exactly 1000, shows that the meeting pays once and not
    // on each frame of overlap.
    EXPECT_EQ(Played(sfx::Coin), c.pays ? 1 : 0);
    if (c.pays) {
        EXPECT_TRUE(PlayedAt(sfx::Coin, 0.75f));
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, StarMeetTest,
                         ::testing::Values(MeetCase{"customMeetsStar", true, true, "Bullet", true},
                                           MeetCase{"ordinaryMeetsStar", false, true, "Bullet", false},
                                           MeetCase{"customMeetsPlainShot", true, false, "Bullet", false},
                                           MeetCase{"customMeetsRetaggedStar", true, true, "Custom-Bullet",
                                                    false}),
                         [](const auto& p) { return std::string(p.param.what); });

}  // namespace

// The cherry bomb, the cob cannon and the creeper head set off by real contacts: which enemies
// and pickups their blast boxes reach, what the blast does to them, the effects and sounds,
// armour, counted hits and lifetimes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Script/Bullet/Blast.h"
#include "Script/Bullet/CherryBulllet.h"
#include "Script/Bullet/CobCannonBullet.h"
#include "Script/Bullet/CreeperHead.h"
#include "ShotFixture.h"
#include "SoundIds.h"
#include "engine/collision/BoxCollider2D.h"

using engine::SceneObject;
using engine::Vec3;
using ArmorType = GameManager::ArmorType;

namespace {

using shotfixture::kFrame;

// Base of the suites below. They share its world and helpers, and game-wide settings such as
// GameManager::isMove_Bullet are written directly by each test before it makes its shot.
class ExplosiveShotTest : public shotfixture::Fixture {
protected:
    ExplosiveShotTest() : Fixture(20240620) {}

    // Armour on its own, worn by `owner` from a distance, so that a shot meets only the armour.
    Armor& WornBy(Brain* owner, float health, Vec3 at) {
        // The armour is made first and tied to its owner afterwards, so the two remain separate
        // objects: one case destroys the owner while the armour stays in the path of the bomb.
        Armor& a = LooseArmor(ArmorType::Bucket, health, health, at, {0.3f, 0.3f});
        a.Owner = owner;
        return a;
    }
    // True only when the flag is set and the sprite is black as well. A false result therefore
    // leaves open which of the two is missing, so tests about enemies that are skipped check the
    // flag by itself.
    bool Disintegrating(const Brain& b) const { return b.isDisintegration && Black(b); }
};

// ---- the blast boxes ------------------------------------------------------------------------

struct BoxCase {
    // Becomes part of the generated test name, so it must be unique in its table and hold only
    // letters, digits or underscores.
    const char* what;
    Vec3 offset;  // from the point of impact
    // Half of 16 x 9 is 8 across and 4.5 up or down, measured from the point of impact.
    bool cherry;  // inside the cherry bomb's 16 x 9 box
    // Half of 5 x 5 is 2.5 each way. The smaller box lies within the larger one, so a case with
    // cob set must have cherry set too.
    bool cob;     // inside the cob cannon's 5 x 5 box
    // Where the shot meets its first enemy; raised for a case whose other enemy would otherwise
    // stand below the lawn, where enemies leave the field.
    Vec3 impact{0, 0, 0};
};

const BoxCase kBoxCases[] = {
    {"near", {1, 1, 0}, true, true},
    {"cobRightEdge", {2.3f, 0, 0}, true, true},
    {"cobTopEdge", {0, -2.3f, 0}, true, true},
    {"pastCobRight", {2.8f, 0, 0}, true, false},
    {"pastCobTop", {0, 2.8f, 0}, true, false},
    {"cherryRightEdge", {7.8f, 0, 0}, true, false},
    {"cherryLeftEdge", {-7.8f, 0, 0}, true, false},
    {"cherryTopEdge", {0, 4.3f, 0}, true, false},
    {"cherryCorner", {-7.8f, -4.3f, 0}, true, false},
    {"pastCherryRight", {8.3f, 0, 0}, false, false},
    {"pastCherryTop", {0, 4.8f, 0}, false, false},
    {"pastCherryBottom", {3, -4.8f, 0}, false, false, {0, 1, 0}},
};

// One table serves both shots: the cherry test reads the cherry column and the cob test the cob
// column, so the twelve offsets give 24 tests.
class BlastBoxTest : public ExplosiveShotTest, public ::testing::WithParamInterface<BoxCase> {};

// The first enemy stands on the bomb and sets it off; the second one only measures the reach of
// the box. Checking the first as well proves that a blast took place, without which an untouched
// second enemy would mean nothing.
TEST_P(BlastBoxTest, TheCherryBombReachesEightUnitsAcrossAndFourAndAHalfUpAndDown) {
    const BoxCase& c = GetParam();
    GameManager::isMove_Bullet = false;  // the bomb stays at the point of impact
    Brain& first = Target(1000, c.impact);
    Brain& other = Target(1000, c.impact + c.offset);
    Shot<CherryBulllet>(c.impact);
    Step();
    EXPECT_TRUE(Disintegrating(first));
    EXPECT_EQ(Disintegrating(other), c.cherry);
    // The enemy starts at speed 3. A blast takes off 100 and stops at 0, so a hit reads exactly 0
    // and a miss still reads 3.
    EXPECT_FLOAT_EQ(other.Speed, c.cherry ? 0.f : 3.f);
    // One fire burst per enemy blasted, all at one place a unit ahead of the bomb.
    std::vector<SceneObject*> fire = EffectsNamed("Cherry Bomb Effect");
    EXPECT_EQ(fire.size(), c.cherry ? 2u : 1u);
    // The inner parentheses keep the commas of the braced vector from being read as separate macro
    // arguments.
    for (SceneObject* f : fire) EXPECT_EQ(f->transform().position(), (c.impact + Vec3{1, 0, 0}));
}

// Same arrangement as the cherry test, but the effects are placed differently: one at each blasted
// enemy instead of all at one spot, so positions are collected and compared as a set.
TEST_P(BlastBoxTest, TheCobCannonReachesTwoAndAHalfUnitsEachWay) {
    const BoxCase& c = GetParam();
    GameManager::isMove_Bullet = false;
    Brain& first = Target(1000, c.impact);
    Brain& other = Target(1000, c.impact + c.offset);
    Shot<CobCannonBullet>(c.impact);
    Step();
    EXPECT_TRUE(Disintegrating(first));
    EXPECT_EQ(Disintegrating(other), c.cob);
    // Popcorn bursts off each enemy blasted, where it stands.
    std::vector<Vec3> popcorn;
    for (SceneObject* p : EffectsNamed("CobCannon Popcorn Effect"))
        popcorn.push_back(p->transform().position());
    // Built with the same sum that placed the enemies, so the positions can be compared exactly
    // without a tolerance.
    std::vector<Vec3> expected{c.impact};
    if (c.cob) expected.push_back(c.impact + c.offset);
    // The equal count and the search below belong together. The expected points differ from each
    // other, so finding each one in a list of the same length leaves no room for a stray or
    // doubled burst.
    EXPECT_EQ(popcorn.size(), expected.size());
    for (const Vec3& e : expected)
        EXPECT_NE(std::find(popcorn.begin(), popcorn.end(), e), popcorn.end()) << e.x << "," << e.y;
}

// The lambda turns the label of each case into its test name, so a failure shows the offset by
// name instead of by index.
INSTANTIATE_TEST_SUITE_P(Offsets, BlastBoxTest, ::testing::ValuesIn(kBoxCases),
                         [](const auto& p) { return std::string(p.param.what); });

// ---- what a blast does ----------------------------------------------------------------------

TEST_F(ExplosiveShotTest, ABlastStopsPaintsAndDisintegratesWithTheSmallRewardAndNoDamage) {
    GameManager::isMove_Bullet = false;
    // 40 - 100 would be -60, so this enemy exercises the lower limit of the slowdown.
    Brain& slow = Target(1000, {0, 0, 0}, [](Brain& b) { b.Speed = 40.f; });
    // At 250 the slowdown alone would leave 150, so this enemy is not brought to a halt by the
    // loss of 100.
    Brain& fast = Target(1000, {1, 0, 0}, [](Brain& b) { b.Speed = 250.f; });
    // Read before the shot, because the reward is checked as a difference and not as a total.
    const uint32_t sun = GameManager::Sun;
    Shot<CherryBulllet>({0, 0, 0});
    Step();
    EXPECT_FLOAT_EQ(slow.Speed, 0.f);  // lowered by 100, never below 0
    EXPECT_TRUE(Black(slow));
    EXPECT_TRUE(Black(fast));
    // The bomb carries 1800 damage, more than enough to kill an enemy of 1000. Unchanged health
    // shows that a body hit works through disintegration alone.
    EXPECT_FLOAT_EQ(slow.currentHealth, 1000.f);
    // One sound for the whole blast, although two enemies were caught in it.
    EXPECT_EQ(Played(sfx::CherryBomb), 1);
    EXPECT_TRUE(PlayedAt(sfx::CherryBomb, 0.5f));
    // The disintegration stops the enemy; a second later it turns to dust and pays its bit of sun.
    Wait(1.1f);
    EXPECT_FALSE(Alive(slow));
    EXPECT_FALSE(Alive(fast));
    // Two enemies were blasted and each pays 1.
    EXPECT_EQ(GameManager::Sun, sun + 2);
}

TEST_F(ExplosiveShotTest, ABlastSkipsAnEnemyWithoutASpriteRendererAndFriends) {
    GameManager::isMove_Bullet = false;
    // Stands right on the bomb, so the contact itself is certain and only the absent sprite
    // renderer can spare it.
    Brain& bodiless = Bodiless(1000, {0, 0, 0});
    Brain& friendly = Target(1000, {1, 0, 0}, [](Brain& b) { b.isHypnotized = true; });
    CherryBulllet& cherry = Shot<CherryBulllet>({0, 0, 0});
    Step();
    // Confirms that the hypnotized enemy has really become a friend by now; otherwise the checks
    // below could pass for another reason.
    EXPECT_EQ(friendly.sceneObject().tag(), "Friend");
    EXPECT_FALSE(bodiless.isDisintegration);
    EXPECT_FLOAT_EQ(bodiless.Speed, 3.f);
    EXPECT_FALSE(friendly.isDisintegration);
    EXPECT_FALSE(Black(friendly));
    EXPECT_TRUE(EffectsNamed("Cherry Bomb Effect").empty());
    // It went off (the sound) but met no one it could blast, so it is still there.
    EXPECT_EQ(Played(sfx::CherryBomb), 1);
    // A further step gives a pending removal time to happen, so being alive afterwards is
    // meaningful.
    Step();
    EXPECT_TRUE(Alive(cherry));
}

TEST_F(ExplosiveShotTest, ABlastEffectIsRemovedAfterThreeSeconds) {
    GameManager::isMove_Bullet = false;
    Target(1000, {0, 0, 0});
    Shot<CherryBulllet>({0, 0, 0});
    Step();
    std::vector<SceneObject*> fire = EffectsNamed("Cherry Bomb Effect");
    ASSERT_EQ(fire.size(), 1u);
    // The id is kept instead of the pointer because the object is destroyed during this test, and
    // the pointer must not be followed after that.
    const engine::ObjectId id = fire[0]->id();
    StepFor(58);  // 2.9 s
    EXPECT_TRUE(world.IsAlive(id));
    // Four more steps of 0.05 s bring the total to 62, or 3.1 s, just past the limit of three
    // seconds.
    StepFor(4);
    EXPECT_FALSE(world.IsAlive(id));
}

// The switch may take away only the picture: the enemy has to disintegrate as usual while the
// world holds no object tagged as an effect.
TEST_F(ExplosiveShotTest, WithEffectsSwitchedOffABlastStillDisintegrates) {
    Setting::EffectsEnabled = false;
    GameManager::isMove_Bullet = false;
    Brain& enemy = Target(1000, {0, 0, 0});
    Shot<CobCannonBullet>({0, 0, 0});
    Step();
    EXPECT_TRUE(Disintegrating(enemy));
    EXPECT_TRUE(world.FindAllWithTag("Effect").empty());
}

// ---- pickups drawn to the character ---------------------------------------------------------

struct PullCase {
    const char* what;
    // Chooses which shot the test makes; the enemy, the character and the timing are the same for
    // both.
    bool cherry;  // else the cob cannon
    Vec3 at;
    bool pulled;
};

class BlastPullTest : public ExplosiveShotTest, public ::testing::WithParamInterface<PullCase> {};

// An enemy at the origin sets the shot off, and the pickup lies at the offset of the case. Its
// position is looked at half way and again after the full second.
TEST_P(BlastPullTest, PickupsInTheBoxTravelToTheCharacterInOneSecond) {
    const PullCase& c = GetParam();
    GameManager::isMove_Bullet = false;
    SceneObject& hero = Character({-6, 3, 0});
    Target(1000, {0, 0, 0});
    SceneObject& taco = Supply(c.at);
    if (c.cherry)
        Shot<CherryBulllet>({0, 0, 0});
    else
        Shot<CobCannonBullet>({0, 0, 0});
    Step();
    StepFor(10);  // half way
    // Half way the pickup need only be nearer to the character than where it began, so the test
    // does not depend on the shape of the movement.
    if (c.pulled) {
        EXPECT_LT(engine::Vec2::Distance(taco.transform().position(), hero.transform().position()),
                  engine::Vec2::Distance(c.at, hero.transform().position()));
    }
    // With the ten steps before, this makes 21 steps or 1.05 s, just over the second of travel, so
    // the pickup must stand exactly on the character. One outside the box must not have moved at
    // all.
    StepFor(11);
    EXPECT_EQ(taco.transform().position(), c.pulled ? hero.transform().position() : c.at);
}

// The point (2, -1) lies in both boxes. (7.5, 4) fits only within 8 x 4.5, while x 8.5 is beyond
// the cherry box and x 3 beyond the 2.5 of the cob cannon.
INSTANTIATE_TEST_SUITE_P(Boxes, BlastPullTest,
                         ::testing::Values(PullCase{"cherryNear", true, {2, -1, 0}, true},
                                           PullCase{"cherryFar", true, {7.5f, 4, 0}, true},
                                           PullCase{"cherryOutside", true, {8.5f, 0, 0}, false},
                                           PullCase{"cobNear", false, {2, -1, 0}, true},
                                           PullCase{"cobOutside", false, {3, 0, 0}, false}),
                         [](const auto& p) { return std::string(p.param.what); });

// The pickup at (1, 1) is well inside the box, so only the missing character keeps it in place.
// The wait of 1.5 s is longer than the one second a pull takes.
TEST_F(ExplosiveShotTest, WithoutACharacterPickupsStayWhereTheyAre) {
    GameManager::isMove_Bullet = false;
    Target(1000, {0, 0, 0});
    SceneObject& taco = Supply({1, 1, 0});
    Shot<CherryBulllet>({0, 0, 0});
    Step();
    Wait(1.5f);
    EXPECT_EQ(taco.transform().position(), (Vec3{1, 1, 0}));
}

// ---- the cherry bomb ------------------------------------------------------------------------

TEST_F(ExplosiveShotTest, TheCherryBombEndsWithItsFirstBlast) {
    // The bomb starts one unit to the left and flies 3.3333 units a second. In half a second it
    // covers about 1.67 units, enough to meet the enemy and to have passed it had it survived.
    Brain& first = Target(1000, {0, 0, 0});
    CherryBulllet& cherry = Shot<CherryBulllet>({-1, 0, 0});
    Fly(0.5f);
    EXPECT_FALSE(Alive(cherry));
    EXPECT_TRUE(Disintegrating(first));
    EXPECT_EQ(Played(sfx::CherryBomb), 1);
}

struct CherryArmorCase {
    const char* what;
    // The tag given to the bomb itself. It decides whether armour counts the contact as a hit.
    const char* tag;
    bool hypnotized;
    // The owner is destroyed before the bomb is made, which leaves armour that belongs to nobody.
    bool gone;
    bool hurt;
};

class CherryArmorTest : public ExplosiveShotTest, public ::testing::WithParamInterface<CherryArmorCase> {};

// The bomb flies along y 0 through the armour while the owner stands 3 units above. That is inside
// the 4.5 reach of a blast, so an untouched owner shows that hitting armour does not set off the
// box blast.
TEST_P(CherryArmorTest, ArmourTakesTheDamageQuietlyAndTheBombFliesOn) {
    const CherryArmorCase& c = GetParam();
    Brain& owner = Target(1000, {0, 3, 0}, [&](Brain& b) { b.isHypnotized = c.hypnotized; });
    Armor& armor = WornBy(&owner, 5000, {0, 0, 0});
    if (c.gone) world.Destroy(owner.sceneObject());
    // Lets the hypnosis or the removal of the owner take effect before the bomb reaches the
    // armour.
    Step();
    CherryBulllet& cherry = Shot<CherryBulllet>({-0.5f, 0, 0}, {}, c.tag);
    Fly(1.f);
    ASSERT_TRUE(Alive(cherry));
    // From -0.5 a free flight of one second ends near 2.83, so passing 2 means that the armour did
    // not hold the bomb up.
    EXPECT_GT(cherry.transform().position().x, 2.f);
    // 5000 - 1800 = 3200, a single hit. A second hit during the passage would leave 1400.
    EXPECT_FLOAT_EQ(armor.currentHealth, c.hurt ? 3200.f : 5000.f);
    EXPECT_EQ(Played(sfx::CherryBomb), c.hurt ? 1 : 0);
    for (int i = 26; i <= 30; ++i) EXPECT_EQ(Played(i), 0) << "armour clank " << i;  // muted
    std::vector<SceneObject*> fire = EffectsNamed("Cherry Bomb Effect");
    // This has to abort the test on failure, because the first element is read below.
    ASSERT_EQ(fire.size(), c.hurt ? 1u : 0u);
    if (c.hurt) {
        // A unit ahead of where the bomb met the armour.
        EXPECT_NEAR(fire[0]->transform().position().x, 0.75f, 0.1f);
        EXPECT_FLOAT_EQ(fire[0]->transform().position().y, 0.f);
    }
    // When the owner has been destroyed its reference must not be read any more.
    if (!c.gone) {
        EXPECT_FALSE(owner.isDisintegration);
        EXPECT_FLOAT_EQ(owner.currentHealth, 1000.f);
    }
}

// Only the armour of a living, hostile owner hit by a plain bullet is hurt; each of the other
// three cases changes one of these conditions.
INSTANTIATE_TEST_SUITE_P(Owners, CherryArmorTest,
                         ::testing::Values(CherryArmorCase{"living", "Bullet", false, false, true},
                                           CherryArmorCase{"hypnotized", "Bullet", true, false, false},
                                           CherryArmorCase{"gone", "Bullet", false, true, false},
                                           CherryArmorCase{"explosionTag", "Bullet-Explosion", false, false,
                                                           false}),
                         [](const auto& p) { return std::string(p.param.what); });

struct MotionCase {
    const char* what;
    bool frozen;
    bool stopped;
    bool overturn;
    // Signed distance from the origin; negative is to the left.
    float dx;  // after one second
};

class CherryMotionTest : public ExplosiveShotTest, public ::testing::WithParamInterface<MotionCase> {};

// Sets the freeze, the facing and the bomb's own stop flag independently and measures one second
// of flight. Of these, the freeze is the one that keeps the bomb in place.
TEST_P(CherryMotionTest, OnlyTheFreezeHoldsTheCherryBomb) {
    const MotionCase& c = GetParam();
    GameManager::isMove_Bullet = !c.frozen;
    Move::isOverturn = c.overturn;
    CherryBulllet& cherry = Shot<CherryBulllet>({0, 0, 0}, [&](CherryBulllet& b) {
        b.isStopped = c.stopped;
        // A scale other than 1 shows that turning left only changes the sign, 0.5 to -0.5, and
        // does not reset the size.
        b.transform().SetLocalScale({0.5f, 0.5f, 1});
    });
    Fly(1.f);
    EXPECT_NEAR(cherry.transform().position().x, c.dx, 0.08f);
    EXPECT_EQ(cherry.Damage, 1800);
    EXPECT_FLOAT_EQ(cherry.transform().localScale().x, c.overturn ? -0.5f : 0.5f);
}

// Leftward flight is half as fast again as rightward, 5 against 3.3333 units in the second, so the
// two directions need their own expected values.
INSTANTIATE_TEST_SUITE_P(Cases, CherryMotionTest,
                         ::testing::Values(MotionCase{"right", false, false, false, 3.3333f},
                                           MotionCase{"left", false, false, true, -5.f},
                                           MotionCase{"stoppedStillFlies", false, true, false, 3.3333f},
                                           MotionCase{"frozen", true, false, false, 0.f}),
                         [](const auto& p) { return std::string(p.param.what); });

struct LifetimeCase {
    const char* what;
    bool frozenAtActivation;
    // When set, the shot is not removed at the end of its usual time, as the last case of the
    // table shows.
    bool autoDestroy;
    bool ends;
};

class ExplosiveLifetimeTest : public ExplosiveShotTest, public ::testing::WithParamInterface<LifetimeCase> {
protected:
    // Checks the lifetime from both sides: alive 0.3 s before the limit, then judged 0.2 s after
    // it. For ten seconds the two waits end at 9.7 and 10.2 s, beyond the one activation step.
    template <class K>
    void ExpectLifetime(float seconds) {
        const LifetimeCase& c = GetParam();
        GameManager::isMove_Bullet = !c.frozenAtActivation;
        K& shot = Shot<K>({-8, 0, 0}, [&](K& b) { b.AutoDestroy = c.autoDestroy; });
        // The shot is activated in this step, under the freeze if the case asks for it. Releasing
        // the freeze afterwards must not start a lifetime that was not started at activation.
        Step();
        GameManager::isMove_Bullet = true;
        Wait(seconds - 0.3f);
        EXPECT_TRUE(Alive(shot));
        Wait(0.5f);
        EXPECT_EQ(Alive(shot), !c.ends);
    }
};

TEST_P(ExplosiveLifetimeTest, TheCherryBombEndsAfterTenSeconds) {
    ExpectLifetime<CherryBulllet>(10.f);
}

TEST_P(ExplosiveLifetimeTest, TheCobCannonEndsAfterThirtySeconds) {
    ExpectLifetime<CobCannonBullet>(30.f);
}

INSTANTIATE_TEST_SUITE_P(Rules, ExplosiveLifetimeTest,
                         ::testing::Values(LifetimeCase{"moving", false, false, true},
                                           LifetimeCase{"frozenWhenMade", true, false, false},
                                           LifetimeCase{"autoDestroy", false, true, false}),
                         [](const auto& p) { return std::string(p.param.what); });

// ---- the cob cannon -------------------------------------------------------------------------

struct CountCase {
    const char* what;
    bool lowerOrder;
    // Enemies are met from left to right, so this is also the index of the first survivor.
    int blasted;  // of the five enemies in its path
    bool alive;
};

class CobCountTest : public ExplosiveShotTest, public ::testing::WithParamInterface<CountCase> {};

// Five enemies stand at x -6, -3, 0, 3 and 6. The gap of 3 is wider than the 2.5 reach, so each
// contact blasts one enemy and the number of dead equals the number of blasts.
TEST_P(CobCountTest, CountingCobCannonsGoOnTheThirdBlastOthersPassThroughAll) {
    const CountCase& c = GetParam();
    std::vector<Brain*> row;
    for (int i = 0; i < 5; ++i) row.push_back(&Target(1000, {-6.f + 3.f * static_cast<float>(i), 0, 0}));
    CobCannonBullet& cob =
        Shot<CobCannonBullet>({-7.5f, 0, 0}, [&](CobCannonBullet& b) { b.isLowerorder = c.lowerOrder; });
    Fly(6.5f);  // past the whole row, and a second more for the last one blasted to turn to dust
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Alive(*row[static_cast<size_t>(i)]), i >= c.blasted) << i;
    // One impact sound per blast, which confirms that the dead were not taken by fewer, wider
    // blasts.
    EXPECT_EQ(Played(sfx::CobImpact), c.blasted);
    EXPECT_TRUE(PlayedAt(sfx::CobImpact, 0.5f));
    EXPECT_EQ(Alive(cob), c.alive);
    if (c.alive) {
        EXPECT_EQ(cob.currentnum, 0);  // only counting shots count
        EXPECT_GT(cob.transform().position().x, 7.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Order, CobCountTest,
                         ::testing::Values(CountCase{"passesAll", false, 5, true},
                                           CountCase{"countsHits", true, 3, false}),
                         [](const auto& p) { return std::string(p.param.what); });

// Two seconds carry the shot from -7.5 to about -0.83, past both enemies. The count then equals
// the maximum and the shot lives on: it is the blast after that which ends it.
TEST_F(ExplosiveShotTest, ACountingCobCannonSurvivesTwoBlasts) {
    Target(1000, {-6, 0, 0});
    Target(1000, {-3, 0, 0});
    CobCannonBullet& cob =
        Shot<CobCannonBullet>({-7.5f, 0, 0}, [](CobCannonBullet& b) { b.ChangeOrder(true); });
    Fly(2.f);
    ASSERT_TRUE(Alive(cob));
    EXPECT_EQ(cob.currentnum, 2);
    EXPECT_EQ(cob.maxnum, 2);
}

// An armour hit costs 8800 health but adds nothing to the count, even for a shot that counts its
// blasts, so armour does not use up the three it is allowed.
TEST_F(ExplosiveShotTest, ACobCannonOnArmourDealsItsDamageQuietlyAndFliesOnUncounted) {
    Brain& owner = Target(1000, {0, 3, 0});
    Armor& armor = WornBy(&owner, 20000, {0, 0, 0});
    Step();
    CobCannonBullet& cob =
        Shot<CobCannonBullet>({-0.5f, 0, 0}, [](CobCannonBullet& b) { b.isLowerorder = true; });
    Fly(1.f);
    ASSERT_TRUE(Alive(cob));
    EXPECT_EQ(cob.currentnum, 0);
    EXPECT_FLOAT_EQ(armor.currentHealth, 20000.f - 8800.f);
    EXPECT_EQ(Played(sfx::CobImpact), 1);
    for (int i = 26; i <= 30; ++i) EXPECT_EQ(Played(i), 0) << "armour clank " << i;
    std::vector<SceneObject*> popcorn = EffectsNamed("CobCannon Popcorn Effect");
    ASSERT_EQ(popcorn.size(), 1u);
    EXPECT_NEAR(popcorn[0]->transform().position().x, 0.75f, 0.1f);
    EXPECT_FALSE(owner.isDisintegration);
    // 61 steps of 0.05 s are 3.05 s, so the popcorn is gone after three seconds like the fire of
    // the cherry bomb.
    StepFor(61);
    EXPECT_TRUE(EffectsNamed("CobCannon Popcorn Effect").empty());
}

// ChangeSpeed adds to the speed and SetSpeed replaces it, both limited to a million either way:
// 3.3333 + 1.6667 = 5, then 5 + 2000000 is cut to 1000000, and -3000000 to -1000000.
TEST_F(ExplosiveShotTest, TheCobCannonsSpeedChangesStayWithinAMillion) {
    CobCannonBullet& cob = Shot<CobCannonBullet>({0, 0, 0});
    Step();
    EXPECT_FLOAT_EQ(cob.Speed, 3.3333333f);
    EXPECT_EQ(cob.Damage, 8800);
    cob.ChangeSpeed(1.6666667f);
    EXPECT_FLOAT_EQ(cob.Speed, 5.f);
    cob.ChangeSpeed(2e6f);
    EXPECT_FLOAT_EQ(cob.Speed, 1e6f);
    cob.SetSpeed(-3e6f);
    EXPECT_FLOAT_EQ(cob.Speed, -1e6f);
    cob.SetSpeed(2.f);
    EXPECT_FLOAT_EQ(cob.Speed, 2.f);
}

struct RangeCase {
    const char* what;
    std::vector<Vec3> others;  // the positions of the other colliders in the list
    // Puts the measured collider in its own list, where it must be passed over; at distance 0 it
    // would otherwise count as being in range.
    bool includeSelf;
    float range;
    bool result;
};

class CobRangeTest : public ExplosiveShotTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(CobRangeTest, TrueWhenNoOtherColliderOfTheListIsWithinRange) {
    const RangeCase& c = GetParam();
    auto collider = [&](Vec3 at) -> engine::Collider2D* {
        SceneObject& g = world.CreateObject("Thing");
        g.transform().SetPosition(at);
        return &g.AddComponent<engine::BoxCollider2D>();
    };
    // Placed at depth 5 while the others lie at other depths, so a distance that took z into
    // account would give other answers.
    engine::Collider2D* self = collider({1, 1, 5});
    std::vector<engine::Collider2D*> list;
    if (c.includeSelf) list.push_back(self);
    for (const Vec3& at : c.others) list.push_back(collider(at));
    EXPECT_EQ(CobCannonBullet::IsColliderInsideRange(*self, list, c.range), c.result);
}

// From (1, 1) the point (2, 2) is 1.41 away, within 2, and (3, 3) is 2.83 away, beyond it. In the
// last case the first collider is far and the second 0.71 away, within 1, so the search may not
// stop at the first entry.
INSTANTIATE_TEST_SUITE_P(
    Lists, CobRangeTest,
    ::testing::Values(RangeCase{"empty", {}, false, 2, true}, RangeCase{"onlyItself", {}, true, 2, true},
                      RangeCase{"oneNear", {{2, 2, 0}}, true, 2, false},
                      RangeCase{"oneFar", {{3, 3, 0}}, true, 2, true},
                      RangeCase{"depthIgnored", {{1, 1, -40}}, false, 0.5f, false},
                      RangeCase{"farThenNear", {{9, 9, 0}, {1.5f, 0.5f, 0}}, false, 1, false}),
    [](const auto& p) { return std::string(p.param.what); });

// ---- the creeper head -----------------------------------------------------------------------

TEST_F(ExplosiveShotTest, ACreeperBlastHurtsAndDisintegratesEveryEnemyInItsBoxFriendsToo) {
    // The head stays where it is, so the outcome depends only on the offsets: enemies 2.8 away on
    // an axis are caught and one 3.3 away is not.
    GameManager::isMove_Bullet = false;
    Brain& touched = Target(100000, {0, 0, 0});
    // Off by 2.8 on both axes, about 3.96 in a straight line. It is still hit although the enemy
    // at 3.3 is spared, so the area is a box and not a circle.
    Brain& friendly = Target(100000, {2.8f, 2.8f, 0}, [](Brain& b) { b.isHypnotized = true; });
    Brain& weak = Target(1000, {-2.8f, 0, 0});
    Brain& outside = Target(100000, {3.3f, 0, 0});
    Brain& bodiless = Bodiless(100000, {0, -1, 0});
    CreeperHead& head = Shot<CreeperHead>({0, 0, 0});
    Step();
    EXPECT_EQ(head.Damage, 18000);
    for (Brain* b : {&touched, &friendly}) {
        EXPECT_TRUE(Disintegrating(*b));
        // 100000 - 18000 = 82000. Unlike the cherry bomb, this shot deals its damage as well as
        // disintegrating, and does so to a friend too.
        EXPECT_FLOAT_EQ(b->currentHealth, 100000.f - 18000.f);
        EXPECT_FLOAT_EQ(b->Speed, 0.f);
    }
    EXPECT_FALSE(Alive(weak));  // killed by the damage
    EXPECT_FALSE(outside.isDisintegration);
    EXPECT_FLOAT_EQ(outside.currentHealth, 100000.f);
    EXPECT_FALSE(bodiless.isDisintegration);
    EXPECT_FLOAT_EQ(bodiless.currentHealth, 100000.f);

    // One of the four blast sounds; one burst halfway between the head and each enemy hit.
    int blasts = 0;
    // Which of the four sounds is played is left open; the test only requires one in total, at
    // half volume.
    for (int i = sfx::CreeperA; i <= sfx::CreeperD; ++i) {
        blasts += Played(i);
        if (Played(i) > 0) {
            EXPECT_TRUE(PlayedAt(i, 0.5f));
        }
    }
    EXPECT_EQ(blasts, 1);
    std::vector<Vec3> bursts;
    for (SceneObject* e : EffectsNamed("Creeper Explode Effect")) bursts.push_back(e->transform().position());
    // The bursts belong to the touched enemy, the friend and the weak one, which is counted
    // although it died in the same step.
    ASSERT_EQ(bursts.size(), 3u);
    // Halving 2.8 is exact in floating point, so the midpoint 1.4 can be compared without a
    // tolerance.
    for (Vec3 at : {Vec3{0, 0, 0}, Vec3{1.4f, 1.4f, 0}, Vec3{-1.4f, 0, 0}})
        EXPECT_NE(std::find(bursts.begin(), bursts.end(), at), bursts.end()) << at.x << "," << at.y;
    // The bursts go after five seconds.
    Wait(4.8f);
    EXPECT_EQ(EffectsNamed("Creeper Explode Effect").size(), 3u);
    Wait(0.4f);
    EXPECT_TRUE(EffectsNamed("Creeper Explode Effect").empty());
}

// A friend is hurt by a blast that an enemy sets off, as the test above shows, but its own contact
// does not start one.
TEST_F(ExplosiveShotTest, AHypnotizedEnemyAloneDoesNotSetTheCreeperHeadOff) {
    GameManager::isMove_Bullet = false;
    Brain& friendly = Target(100000, {0, 0, 0}, [](Brain& b) { b.isHypnotized = true; });
    Shot<CreeperHead>({0, 0, 0});
    Step(2);
    EXPECT_FALSE(friendly.isDisintegration);
    EXPECT_TRUE(EffectsNamed("Creeper Explode Effect").empty());
}

TEST_F(ExplosiveShotTest, ACreeperHeadGoesOnItsThirdBlastAndSoundsEachOfTheFour) {
    std::vector<Brain*> row;
    // Enemies at x -6, -2.5, 1 and 4.5, spaced wider than the reach of a blast, so that each
    // contact accounts for one of them.
    for (int i = 0; i < 4; ++i) row.push_back(&Target(100000, {-6.f + 3.5f * static_cast<float>(i), 0, 0}));
    // The direction is the template's: towards the enemies.
    CreeperHead& head = Shot<CreeperHead>({-7.5f, 0, 0}, [](CreeperHead& h) { h.direction = {1, 0, 0}; });
    Step();
    EXPECT_FLOAT_EQ(head.Speed, 1.5f);
    EXPECT_EQ(head.maxnum, 2);
    // The distance would carry the head to x 6, beyond the fourth enemy at 4.5, so that enemy
    // survives because the head has ended and not because it was too far off.
    Fly(9.f);  // 13.5 units at 1.5 a second
    EXPECT_FALSE(Alive(head));
    // The three blasted have turned to dust; the fourth was never reached by a blast.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Alive(*row[static_cast<size_t>(i)])) << i;
    ASSERT_TRUE(Alive(*row[3]));
    EXPECT_FALSE(row[3]->isDisintegration);
    int blasts = 0;
    for (int i = sfx::CreeperA; i <= sfx::CreeperD; ++i) blasts += Played(i);
    EXPECT_EQ(blasts, 3);
}

// Without the custom flag activation sets 18000 damage, speed 1.5 and a maximum of 2. With it the
// spawner's values stand and the maximum stays 0, so the first blast is already one too many.
TEST_F(ExplosiveShotTest, ACustomCreeperHeadKeepsTheSpawnersValues) {
    Brain& enemy = Target(100000, {0, 0, 0});
    CreeperHead& head = Shot<CreeperHead>({-1, 0, 0}, [](CreeperHead& h) {
        h.isCustom = true;
        h.Damage = 7;
        h.Speed = 3.f;
        h.direction = {1, 0, 0};
    });
    Step();
    EXPECT_EQ(head.Damage, 7);
    EXPECT_FLOAT_EQ(head.Speed, 3.f);
    EXPECT_EQ(head.maxnum, 0);  // so it goes with its first blast
    Fly(0.5f);
    EXPECT_FALSE(Alive(head));
    EXPECT_FLOAT_EQ(enemy.currentHealth, 100000.f - 7.f);
}

}  // namespace

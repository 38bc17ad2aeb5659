/*
 * Drives enemies through slowdown, dust, speed changes, pushes, knock-back and hypnosis, and
 * checks the state each effect leaves behind. A typical test builds an enemy with Custom, whose
 * callback sets fields before the first Step activates it, then applies the effect and steps past
 * its end. Timed effects are probed on both sides of their deadline: a step is 0.05 s, so ten
 * seconds are 200 steps and one second is 20. The slowdown tally, the experience and the sun are
 * static, so what one enemy does can show in another's result.
 */
#include <gtest/gtest.h>

#include <set>

#include "EnemyFixture.h"
#include "SoundIds.h"

using engine::Color;
using engine::Vec3;
using ArmorType = GameManager::ArmorType;

namespace {

using enemyfixture::kGold;

class StatusEffectTest : public enemyfixture::Fixture {};

// Tint of an ordinary enemy while slowed; the end puts back white, or gold on a super one.
constexpr Color kCyan{0, 1, 1, 1};

// ---- slowdown -------------------------------------------------------------------------------------

TEST_F(StatusEffectTest, SnowPeaSlowsForTenSecondsThenRestoresTheOriginalSpeed) {
    Brain& plain = Custom(100, [](Brain& e) { e.Speed = 3.f; });
    Brain& super = Custom(100, [](Brain& e) {
        e.Speed = 3.f;
        e.isSuper = true;
    });
    Step();
    // Slowing takes two thirds of the speed away, 3 - 3 / 1.5 = 1, and each call adds its time to
    // the shared tally, 10 + 10 = 20.
    plain.ChangeSlowdown(10.f);
    super.ChangeSlowdown(10.f);
    EXPECT_FLOAT_EQ(plain.Speed, 1.f);
    EXPECT_EQ(plain.GetComponent<engine::SpriteRenderer>()->color, kCyan);
    EXPECT_TRUE(plain.slowingDown());
    EXPECT_FLOAT_EQ(Brain::DecelerationTime, 20.f);  // shared by every enemy

    plain.SetSpeed(5.f);  // changed meanwhile: the end restores the activation speed anyway
    // 199 steps are 9.95 s, just inside the slowdown. The two steps after the check carry it past
    // 10 s even if rounding delays the end by one step.
    StepFor(199);
    EXPECT_TRUE(plain.slowingDown());
    EXPECT_FLOAT_EQ(plain.Speed, 5.f);
    StepFor(2);
    EXPECT_FALSE(plain.slowingDown());
    EXPECT_FLOAT_EQ(plain.Speed, 3.f);
    EXPECT_EQ(plain.GetComponent<engine::SpriteRenderer>()->color, Color::White());
    EXPECT_EQ(super.GetComponent<engine::SpriteRenderer>()->color, kGold);
    EXPECT_FLOAT_EQ(Brain::DecelerationTime, 0.f);
}

TEST_F(StatusEffectTest, SecondSlowdownWhileSlowedChangesNothing) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 3.f; });
    Step();
    b.ChangeSlowdown(10.f);
    StepFor(100);
    // Halfway through, at 5 s. Applied a second time, the call would cut the speed to 1 - 1 / 1.5
    // = 0.33 and raise the tally to 20.
    b.ChangeSlowdown(10.f);
    EXPECT_FLOAT_EQ(b.Speed, 1.f);
    EXPECT_FLOAT_EQ(Brain::DecelerationTime, 10.f);
    StepFor(101);  // the first ten seconds are over: not extended
    EXPECT_FALSE(b.slowingDown());
    EXPECT_FLOAT_EQ(b.Speed, 3.f);
}

TEST_F(StatusEffectTest, SlowdownOnDustOnlyRaisesTheSharedTally) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 3.f; });
    Step();
    b.ChangeDisintegration(true);
    // Dust has already set the speed to 0 and the colour to black. A slowdown routine started here
    // would paint the sprite cyan and later give the speed back.
    b.ChangeSlowdown(10.f);
    EXPECT_FLOAT_EQ(Brain::DecelerationTime, 10.f);
    EXPECT_FALSE(b.slowingDown());
    EXPECT_FLOAT_EQ(b.Speed, 0.f);
    EXPECT_EQ(b.GetComponent<engine::SpriteRenderer>()->color, Color::Black());
}

struct TallyCase {
    // The sum before + time is held between -1000000 and 1000000. Sums of -5 and 0 leave the enemy
    // at speed 3, while -20 + 25 = 5 slows it to 1.
    float before, time, after;
    bool slows;
};

class SlowdownTallyTest : public StatusEffectTest, public ::testing::WithParamInterface<TallyCase> {};

TEST_P(SlowdownTallyTest, SharedTallyIsBoundedAndGatesTheSlowdown) {
    const TallyCase& c = GetParam();
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 3.f; });
    Step();
    // Set after activation and right before the call, so the call starts from exactly this tally.
    Brain::DecelerationTime = c.before;
    b.ChangeSlowdown(c.time);
    EXPECT_FLOAT_EQ(Brain::DecelerationTime, c.after);
    EXPECT_EQ(b.slowingDown(), c.slows);
    EXPECT_FLOAT_EQ(b.Speed, c.slows ? 1.f : 3.f);
}

INSTANTIATE_TEST_SUITE_P(Bounds, SlowdownTallyTest,
                         ::testing::Values(TallyCase{0, 10, 10, true}, TallyCase{0, -5, -5, false},
                                           TallyCase{0, 0, 0, false}, TallyCase{-20, 25, 5, true},
                                           TallyCase{-999999, -5, -1000000, false},
                                           TallyCase{999999, 5, 1000000, true}));

TEST_F(StatusEffectTest, SlowedZamboniReturnsAtHalfSpeed) {
    Brain& b = Custom(100, [](Brain& e) {
        e.Speed = 4.f;
        e.armortype = ArmorType::Zamboni;
        e.ArmorHealth = e.ArmorcurrentHealth = 50.f;
    });
    Step();
    // Activation halves a Zamboni's speed, 4 to 2. The slowdown works on the halved value, 2 - 2 /
    // 1.5 = 0.67, and its end must return to 2, not to the 4 given at setup.
    ASSERT_FLOAT_EQ(b.Speed, 2.f);
    b.ChangeSlowdown(1.f);
    EXPECT_FLOAT_EQ(b.Speed, 2.f - 2.f / 1.5f);
    StepFor(21);
    EXPECT_FLOAT_EQ(b.Speed, 2.f);
}

TEST_F(StatusEffectTest, SlowdownEndsWithItsEnemy) {
    Brain& b = Custom(100);
    Step();
    b.ChangeSlowdown(1.f);
    engine::Destroy(&b.sceneObject());
    // Two seconds, twice the slowdown's length, so a routine that outlived its enemy would have
    // shown by now.
    StepFor(40);
    EXPECT_FLOAT_EQ(Brain::DecelerationTime, 1.f);  // no routine came back to reset it
}

// ---- disintegration -------------------------------------------------------------------------------

TEST_F(StatusEffectTest, DustStopsBlackensAndCrumblesAfterOneSecond) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 3.f; });
    Step();
    b.ChangeDisintegration(true);
    EXPECT_TRUE(b.isDisintegration);
    EXPECT_FLOAT_EQ(b.Speed, 0.f);
    EXPECT_EQ(b.GetComponent<engine::SpriteRenderer>()->color, Color::Black());
    // 0.95 s in: still standing and silent, because the death sound belongs to the crumbling and
    // not to the start of it.
    StepFor(19);
    EXPECT_TRUE(Alive(b));
    EXPECT_EQ(Played(sfx::EnemyDeath), 0);
    StepFor(2);
    EXPECT_FALSE(Alive(b));
    EXPECT_EQ(Played(sfx::EnemyDeath), 1);
    EXPECT_FLOAT_EQ(LastPlayed()->volume, 0.75f);
}

struct DustCase {
    bool super;
    // The ends are exclusive: 2, 8, 1, 4 means 2 to 7 experience and 1 to 3 sun.
    int expMin, expEnd, sunMin, sunEnd;
};

class DustRewardTest : public StatusEffectTest, public ::testing::WithParamInterface<DustCase> {};

TEST_P(DustRewardTest, DustPaysItsSmallReward) {
    const DustCase& c = GetParam();
    std::set<uint32_t> exps, suns;
    // Enough rounds for every value to turn up: with six possible values, the chance of missing a
    // given one is (5/6)^150, about 1e-12. Comparing whole sets catches a missing value as well as
    // one out of range.
    for (int i = 0; i < 150; ++i) {
        Brain& b = Custom(100, [&](Brain& e) { e.isSuper = c.super; });
        Step();
        // The totals carry over from round to round, so each reward is measured against the totals
        // just before its own dust.
        const uint32_t exp0 = Player::CurExp, sun0 = GameManager::Sun;
        b.ChangeDisintegration(true);
        StepFor(21);
        ASSERT_FALSE(Alive(b));
        exps.insert(Player::CurExp - exp0);
        suns.insert(GameManager::Sun - sun0);
    }
    std::set<uint32_t> wantExp, wantSun;
    for (int v = c.expMin; v < c.expEnd; ++v) wantExp.insert(static_cast<uint32_t>(v));
    for (int v = c.sunMin; v < c.sunEnd; ++v) wantSun.insert(static_cast<uint32_t>(v));
    EXPECT_EQ(exps, wantExp);
    EXPECT_EQ(suns, wantSun);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DustRewardTest,
                         ::testing::Values(DustCase{false, 2, 4, 1, 2}, DustCase{true, 2, 8, 1, 4}));

TEST_F(StatusEffectTest, DustDrawsExperienceBeforeSun) {
    // Plays both orders of the two draws from one seed. If they gave the same pair, the comparison
    // at the end could not tell which order the enemy used.
    engine::Random::InitState(31);
    const auto exp = static_cast<uint32_t>(engine::Random::RangeInt(2, 8));
    const auto sun = static_cast<uint32_t>(engine::Random::RangeInt(1, 4));
    engine::Random::InitState(31);
    const auto sunFirst = static_cast<uint32_t>(engine::Random::RangeInt(1, 4));
    const auto expSecond = static_cast<uint32_t>(engine::Random::RangeInt(2, 8));
    ASSERT_TRUE(exp != expSecond || sun != sunFirst) << "the seed cannot tell the two orders apart";
    Brain& b = Custom(100, [](Brain& e) { e.isSuper = true; });
    Step();
    b.ChangeDisintegration(true);
    StepFor(19);
    // Seeded again right before the twentieth step, the one in which the enemy crumbles, so draws
    // made in earlier steps cannot shift the sequence.
    engine::Random::InitState(31);
    StepFor(1);
    ASSERT_FALSE(Alive(b));
    EXPECT_EQ(Player::CurExp, exp);
    EXPECT_EQ(GameManager::Sun, sun);
}

TEST_F(StatusEffectTest, RepeatedDustCrumblesOnce) {
    Brain& b = Custom(100);
    Step();
    b.ChangeDisintegration(true);
    // Falls within the first call's second. If each call paid out, there would be two sounds and
    // two sun.
    b.ChangeDisintegration(true);
    StepFor(21);
    EXPECT_EQ(Played(sfx::EnemyDeath), 1);
    EXPECT_EQ(GameManager::Sun, 1u);
}

TEST_F(StatusEffectTest, DustCalledOffOnlyClearsTheFlag) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 3.f; });
    Step();
    // Set directly, so no crumbling routine is running; the test covers a call with false on its
    // own, not the stopping of dust already under way.
    b.isDisintegration = true;
    b.ChangeDisintegration(false);
    EXPECT_FALSE(b.isDisintegration);
    StepFor(40);
    EXPECT_TRUE(Alive(b));
    EXPECT_FLOAT_EQ(b.Speed, 3.f);
    EXPECT_EQ(b.GetComponent<engine::SpriteRenderer>()->color, Color::White());
}

TEST_F(StatusEffectTest, LightningStopsTheEnemyAtTheClampFloorThenTurnsItToDust) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 4.f; });
    Step();
    b.ChangeSpeed(-100.f, false);
    EXPECT_FLOAT_EQ(b.Speed, 0.f);
    b.ChangeDisintegration(true);
    StepFor(21);
    EXPECT_FALSE(Alive(b));
}

// ---- speed and position -----------------------------------------------------------------------------

struct SpeedCase {
    float start, num;
    // Picks the lower bound: false stops at 0, so 4 - 100 gives 0, while true lets the speed go
    // negative, here to -96 and at the extreme to -1000000.
    bool mode;
    float expected;
};

class ChangeSpeedTest : public StatusEffectTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ChangeSpeedTest, AddsAndClamps) {
    const SpeedCase& c = GetParam();
    Brain& b = Custom(100, [&](Brain& e) { e.Speed = c.start; });
    // No Step comes first, so the sum starts from the speed set in the callback, untouched by
    // activation.
    b.ChangeSpeed(c.num, c.mode);
    EXPECT_FLOAT_EQ(b.Speed, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ChangeSpeedTest,
                         ::testing::Values(SpeedCase{4, -100, false, 0}, SpeedCase{4, -100, true, -96},
                                           SpeedCase{4, 2e6f, false, 1e6f}, SpeedCase{0, -2e6f, true, -1e6f},
                                           SpeedCase{2, 1.5f, false, 3.5f}));

TEST_F(StatusEffectTest, SetSpeedClampsBothWays) {
    Brain& b = Custom(100);
    b.SetSpeed(2e6f);
    EXPECT_FLOAT_EQ(b.Speed, 1e6f);
    // Unlike ChangeSpeed with false, SetSpeed has no floor at zero.
    b.SetSpeed(-3e6f);
    EXPECT_FLOAT_EQ(b.Speed, -1e6f);
    b.SetSpeed(7.f);
    EXPECT_FLOAT_EQ(b.Speed, 7.f);
}

TEST_F(StatusEffectTest, SoundWavePushesToTheClampedPointInTheGivenTime) {
    Brain& near = Custom(100, {}, {1, 2, 3});
    Brain& far = Custom(100, {}, {0, 5, 0});
    Step();
    // The offset is added to the starting point: x goes 1 + 15 = 16, y stays 2 and z drops from 3
    // to 0. Half a second is 10 steps, so 5 are midway and 11 are past the end.
    near.ChangePosition(15.f, 0.f, 0.5f);
    far.ChangePosition(2e6f, 3e6f, 0.5f);  // upwards: past the lower edge it would be removed
    StepFor(5);
    EXPECT_LT(near.transform().position().x, 16.f);  // still under way
    StepFor(6);
    EXPECT_EQ(near.transform().position(), Vec3(16, 2, 0));
    EXPECT_EQ(far.transform().position(), Vec3(1e6f, 1e6f, 0));
}

// ---- knock-back -----------------------------------------------------------------------------------

TEST_F(StatusEffectTest, KnockBackWalksAwayFasterThenReturns) {
    GameManager::isMove_Enemy = true;
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 2.f; }, {0, 0, 0});
    Step();
    const float x0 = b.transform().position().x;
    b.ChangeBack(false);
    EXPECT_FALSE(b.isBack);
    // The knock-back multiplies the speed by 1.2, so 2 becomes 2.4 and one step of 0.05 s covers
    // 0.12.
    EXPECT_FLOAT_EQ(b.Speed, 2.4f);
    EXPECT_EQ(Played(sfx::Boing), 1);
    EXPECT_FLOAT_EQ(LastPlayed()->volume, 1.f);
    world.Step(0.05f);
    EXPECT_FLOAT_EQ(b.transform().position().x, x0 + 0.12f);  // away from the house
    EXPECT_TRUE(b.GetComponent<engine::SpriteRenderer>()->flipX);
    GameManager::isMove_Enemy = false;
    // With the step above this makes 201, just past ten seconds; the return is timed even with
    // isMove_Enemy off.
    StepFor(200);
    EXPECT_TRUE(b.isBack);
    EXPECT_FLOAT_EQ(b.Speed, 2.f);
}

TEST_F(StatusEffectTest, KnockBackReturnsSlowedWhileTheSharedTallyIsUp) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 3.f; });
    Step();
    b.ChangeBack(false);
    // Raised without slowing this enemy. The return first restores 3, then sees a tally above zero
    // and applies the slowdown, 3 - 3 / 1.5 = 1.
    Brain::DecelerationTime = 4.f;  // another enemy is slowed
    StepFor(201);
    EXPECT_FLOAT_EQ(b.Speed, 1.f);
}

TEST_F(StatusEffectTest, KnockedBackZamboniGoesAtFullPaceAndReturnsAtHalf) {
    Brain& b = Custom(100, [](Brain& e) {
        e.Speed = 4.f;
        e.armortype = ArmorType::Zamboni;
        e.ArmorHealth = e.ArmorcurrentHealth = 50.f;
    });
    Step();
    ASSERT_FLOAT_EQ(b.Speed, 2.f);
    b.ChangeBack(false);
    // The boost starts from the full speed, 4 * 1.2 = 4.8, not from the halved 2; the return
    // halves it again.
    EXPECT_FLOAT_EQ(b.Speed, 4.8f);
    StepFor(201);
    EXPECT_TRUE(b.isBack);
    EXPECT_FLOAT_EQ(b.Speed, 2.f);
}

TEST_F(StatusEffectTest, HammerOnAHypnotisedEnemyKeepsItWalkingAway) {
    Brain& b = Custom(100, [](Brain& e) {
        e.Speed = 2.f;
        e.isHypnotized = true;
    });
    Step();
    b.ChangeBack(false);
    EXPECT_FALSE(b.isBack);
    EXPECT_FLOAT_EQ(b.Speed, 2.f);
    EXPECT_EQ(Played(sfx::Boing), 0);
    // Past the ten seconds after which a knock-back would have turned it round, which shows that
    // no return was started.
    StepFor(201);
    EXPECT_FALSE(b.isBack);
}

TEST_F(StatusEffectTest, KnockBackWithTrueOnlySetsTheFlag) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 2.f; });
    Step();
    b.isBack = false;
    b.ChangeBack(true);
    EXPECT_TRUE(b.isBack);
    EXPECT_FLOAT_EQ(b.Speed, 2.f);
    EXPECT_EQ(Played(sfx::Boing), 0);
}

TEST_F(StatusEffectTest, EarlierKnockBackEndingFirstSendsTheEnemyForward) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 2.f; });
    Step();
    b.ChangeBack(false);
    StepFor(100);
    b.ChangeBack(false);
    // Boosts stack, 2 * 1.2 * 1.2 = 2.88, yet the first return goes straight to 2 and does not
    // just undo its own factor.
    EXPECT_FLOAT_EQ(b.Speed, 2.88f);
    StepFor(101);
    EXPECT_TRUE(b.isBack);  // the first routine is done, the second still runs
    EXPECT_FLOAT_EQ(b.Speed, 2.f);
    // Cleared by hand so that the second return, 201 steps after its own call, can be seen setting
    // it again.
    b.isBack = false;
    StepFor(100);
    EXPECT_TRUE(b.isBack);
}

// ---- hypnosis -------------------------------------------------------------------------------------

struct HypnosisCase {
    bool super, hypnotized;
    Color expected;
};

class HypnosisTest : public StatusEffectTest, public ::testing::WithParamInterface<HypnosisCase> {};

TEST_P(HypnosisTest, HypnosisSetsSideTagAndColour) {
    const HypnosisCase& c = GetParam();
    Brain& b = Custom(100, [&](Brain& e) { e.isSuper = c.super; });
    Step();
    // A colour no branch assigns, so the row that expects it unchanged cannot pass through a reset
    // to white.
    b.GetComponent<engine::SpriteRenderer>()->color = {0.2f, 0.4f, 0.6f, 1};
    b.ChangeHypnotized(c.hypnotized);
    EXPECT_EQ(b.isHypnotized, c.hypnotized);
    EXPECT_EQ(b.isBack, !c.hypnotized);
    EXPECT_EQ(b.sceneObject().tag(), c.hypnotized ? "Friend" : "Enemy");
    EXPECT_EQ(b.GetComponent<engine::SpriteRenderer>()->color, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HypnosisTest,
                         ::testing::Values(HypnosisCase{true, true, {0.95f, 0, 0.95f, 1}},
                                           HypnosisCase{true, false, kGold},
                                           HypnosisCase{false, true, {0.75f, 0, 0.75f, 1}},
                                           HypnosisCase{false, false, {0.2f, 0.4f, 0.6f, 1}}));

TEST_F(StatusEffectTest, HypnosisBeforeActivationHoldsThroughIt) {
    Brain& b = Custom(100);
    // Comes before the first Step, so activation must not put the default heading, tag or colour
    // back over it.
    b.ChangeHypnotized(true);
    Step();
    EXPECT_FALSE(b.isBack);
    EXPECT_EQ(b.sceneObject().tag(), "Friend");
    EXPECT_EQ(b.GetComponent<engine::SpriteRenderer>()->color, Color(0.75f, 0, 0.75f, 1));
}

}  // namespace

// The four pickups touched through real contacts: the fertilizer's heal, sun and fling with its
// snow-pea burst (and the frost storm that holds it back), the taco's maximum health or
// experience, the present an enemy opens, and the vase with its gold look, its released objects,
// house repairs and the gold revive rule. Also drift, lifetimes and the missing-component and
// no-effects paths.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "PropFixture.h"
#include "Script/Bullet/SnowPea.h"
#include "Script/FrostStorm.h"
#include "Script/Player/House.h"
#include "Script/Prop/Fertilizer.h"
#include "Script/Prop/Present.h"
#include "Script/Prop/Taco.h"
#include "Script/Prop/Vase.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldText.h"

using engine::Random;
using engine::SceneObject;
using engine::Vec3;
using propfixture::FilledTemplate;
using EffectType = GameManager::EffectType;
using PropType = GameManager::PropType;

namespace {

// The effects table is indexed by the enum's number, so the tests register their templates under
// the same slots the game looks them up in.
constexpr size_t Slot(EffectType t) {
    return static_cast<size_t>(t);
}

class PickupTest : public propfixture::Fixture {
protected:
    PickupTest() : Fixture(20240620) {}

    // The base set-up runs first and these entries are written after it. The tables take plain
    // addresses of this fixture's members, so the templates have to live as long as any step that
    // can spawn from them.
    void SetUp() override {
        Fixture::SetUp();
        GameManager::Effects[Slot(EffectType::SnowPea)] = &frostEffect;
        GameManager::Effects[Slot(EffectType::VaseDestroyed)] = &shardsEffect;
        GameManager::Projectiles[static_cast<size_t>(GameManager::ProjectileType::SnowPea)] = &snowPea;
        GameManager::Props[static_cast<size_t>(PropType::Fertilizer)] = &fertilizerProp;
    }

    std::vector<SnowPea*> Peas() const { return world.FindComponents<SnowPea>(); }

    // Both effects burst from a root particle system with a child system beside it.
    static void Particles(SceneObject& g) {
        g.AddComponent<engine::ParticleSystem>();
        // The name is part of the test data: the gold vase test looks this child up as "Chips" to
        // prove that the restyling stops at the root.
        SceneObject& child = g.world().CreateUnbuilt("Chips");
        child.transform().SetParent(&g.transform(), false);
        child.AddComponent<engine::ParticleSystem>();
    }

    FilledTemplate frostEffect{"SnowPea Effect", "Effect", Particles};
    FilledTemplate shardsEffect{"Vase Destroyed Effect", "Effect", Particles};
    // The fill adds the real component because Peas() finds peas by type, not by name.
    FilledTemplate snowPea{"SnowPea", "Bullet", [](SceneObject& g) { g.AddComponent<SnowPea>(); }};
    // This one has no fill, so a fertilizer left behind by a vase is a bare object. The vase tests
    // therefore look for it by name and position and not by its component.
    FilledTemplate fertilizerProp{"Fertilizer", "Supply"};
};

// ---- fertilizer ----------------------------------------------------------------------------------

struct HealCase {
    // Here r is a percentage of maxHp. The heal is maxHp × r / 100 plus a bonus of totalTimer /
    // maxHp, which is held between 1 and 2.5 percent of maxHp.
    float maxHp;
    double totalTimer;
    float r;
    float heal;
};
void PrintTo(const HealCase& c, std::ostream* os) {
    *os << "max " << c.maxHp << " clock " << c.totalTimer << " r " << c.r;
}

class FertilizerHealTest : public ::testing::TestWithParam<HealCase> {};

TEST_P(FertilizerHealTest, HealsAShareOfTheMaximumPlusTheClampedClockBonus) {
    const HealCase& c = GetParam();
    EXPECT_FLOAT_EQ(Fertilizer::HealAmount(c.maxHp, c.totalTimer, c.r), c.heal);
}

// First row: 300 / 100 = 3 is cut to 2.5 and added to 20 percent of 100, giving 22.5. Last row:
// 1000 / 20 = 50 is cut to 0.5 and then raised to 1, giving 4 + 1 = 5. The order of the two bounds
// matters, because for a maximum below 40 the upper one lies under the lower one.
INSTANTIATE_TEST_SUITE_P(Table, FertilizerHealTest,
                         ::testing::Values(HealCase{100, 300, 20, 22.5f},  // bonus capped at 2.5 %
                                           HealCase{100, 50, 25, 26.f},    // bonus raised to 1
                                           HealCase{200, 400, 30, 62.f},   // bonus 2, inside its bounds
                                           HealCase{20, 1000, 20, 5.f}));  // cap 0.5 below 1: 1 wins

struct RingCase {
    float curHp;
    double totalTimer;
    int peas;
};
void PrintTo(const RingCase& c, std::ostream* os) {
    *os << "hp " << c.curHp << " clock " << c.totalTimer;
}

class FertilizerRingCountTest : public ::testing::TestWithParam<RingCase> {};

TEST_P(FertilizerRingCountTest, HealthPerSecondOfClockWithinTenToFifty) {
    EXPECT_EQ(Fertilizer::RingCount(GetParam().curHp, GetParam().totalTimer), GetParam().peas);
}

// The count is health divided by the clock, cut to a whole number and held between 10 and 50: 300
// / 10 = 30 passes, 300 / 100 = 3 is raised to 10, and 300 / 1 is lowered to 50. A clock of zero
// has to be handled without a plain division, and with zero health as well the result is the lower
// bound.
INSTANTIATE_TEST_SUITE_P(Table, FertilizerRingCountTest,
                         ::testing::Values(RingCase{300, 10, 30}, RingCase{300, 100, 10},
                                           RingCase{300, 1, 50}, RingCase{100, 3, 33},  // 33.3 truncated
                                           RingCase{300, 0, 50},  // no clock yet: the most
                                           RingCase{0, 0, 10}));  // nothing at all: the fewest

TEST_F(PickupTest, AHurtCharacterIsHealedAndTheFertilizerIsUsedUp) {
    // 300 / 100 = 3 lies above the bonus cap of 2.5, so the bonus is fixed and only the random
    // share can vary between runs of the draw.
    Spawn::TotalTimer = 300;
    // Starting at half health leaves room for the largest possible heal of 32.5, so the maximum
    // cannot clip the result and hide a wrong amount.
    Player& p = Character(50, 100);
    Fertilizer& f = Pickup<Fertilizer>({0, 0, 0});
    Step();
    EXPECT_FALSE(Alive(f));
    // 20 to 30 percent of the maximum, plus the bonus capped at 2.5.
    EXPECT_GE(p.currentHealth, 50.f + 22.5f);
    EXPECT_LE(p.currentHealth, 50.f + 32.5f);
    EXPECT_EQ(Played(sfx::Fertilizer), 1);
    EXPECT_TRUE(PlayedAt(sfx::Fertilizer, 0.75f));
    // Healing and sun exclude each other: the 500 sun is paid only when there is neither health to
    // restore nor an enemy to aim at.
    EXPECT_EQ(GameManager::Sun, 0u);
}

TEST_F(PickupTest, AtFullHealthWithNoEnemyTheFertilizerTurnsIntoFiveHundredSun) {
    Character(100, 100);
    Fertilizer& f = Pickup<Fertilizer>({0, 0, 0});
    Step();
    EXPECT_FALSE(Alive(f));
    EXPECT_EQ(GameManager::Sun, 500u);
    EXPECT_EQ(Played(sfx::Fertilizer), 1);
    EXPECT_TRUE(PlayedAt(sfx::Fertilizer, 0.75f));
}

TEST_F(PickupTest, AtFullHealthTheFertilizerIsFlungAtTheNearestEnemyAndBurstsThere) {
    Spawn::TotalTimer = 10;
    // The farther enemy is created first, so a search that simply took the first one found would
    // pick the wrong target.
    Custom(1000, {}, {6, 0, 0});
    Brain& nearest = Custom(1000, {}, {3, 0, 0});
    Character(300, 300);
    Fertilizer& f = Pickup<Fertilizer>({0, 0, 0});
    Step();
    ASSERT_TRUE(Alive(f));
    // The touch only starts the fling. The pickup stays alive, and neither the heal sound nor the
    // sun payment may happen on this path.
    EXPECT_TRUE(f.triggered());
    EXPECT_EQ(Played(sfx::Fertilizer), 0);
    EXPECT_EQ(GameManager::Sun, 0u);

    // The boxes meet once it is three quarters of the way there.
    for (int i = 0; i < 60 && Alive(f); ++i) Step();
    EXPECT_FALSE(Alive(f));
    EXPECT_TRUE(nearest.isDisintegration);
    EXPECT_EQ(Played(sfx::Splat), 1);
    EXPECT_TRUE(PlayedAt(sfx::Splat, 0.75f));

    // 300 health over 10 seconds of clock: 30 peas, 2 units out, each flying outward.
    std::vector<SnowPea*> peas = Peas();
    // The ring size comes from RingCount with the character's current health and the clock: 300 /
    // 10 = 30, inside the bounds of 10 and 50.
    ASSERT_EQ(peas.size(), 30u);
    const Vec3 centre = nearest.transform().position();
    for (SnowPea* pea : peas) {
        // The template is set up with "Bullet", so the burst has to retag each pea. The tag has
        // consequences: VaseHitTest shows that "Custom-Bullet" does not break vases while "Bullet"
        // does.
        EXPECT_EQ(pea->sceneObject().tag(), "Custom-Bullet");
        EXPECT_NEAR(pea->direction.Magnitude(), 1.f, 1e-4f);
        const Vec3 out = pea->transform().position() - centre;
        // The dot product divided by the length of out is the cosine of the angle between the
        // pea's offset and its heading. A value of 1 means it flies straight away from the centre;
        // the direction's own length was checked to be 1 above.
        EXPECT_NEAR((out.x * pea->direction.x + out.y * pea->direction.y) / out.Magnitude(), 1.f, 1e-4f);
        // Only a lower bound is checked, since a pea that has already flown some way is farther
        // out than its starting radius of 2.
        EXPECT_GT(out.Magnitude(), 2.f - 1e-3f);
    }

    ASSERT_EQ(CountNamed("SnowPea Effect"), 1u);
    const Vec3 at = FirstNamed("SnowPea Effect")->transform().position();
    EXPECT_FLOAT_EQ(at.x, centre.x);
    EXPECT_FLOAT_EQ(at.y, centre.y);
    // The two waits bracket a lifetime of three seconds: the effect is still there after 2.9 and
    // gone after 3.1.
    Wait(2.9f);
    EXPECT_EQ(CountNamed("SnowPea Effect"), 1u);
    Wait(0.2f);
    EXPECT_EQ(CountNamed("SnowPea Effect"), 0u);
}

TEST_F(PickupTest, ADriftingFertilizerIgnoresEnemies) {
    // The enemy overlaps the pickup from the start, so a contact does take place. It must have no
    // effect because no character has triggered the fling.
    Brain& b = Custom(1000, {}, {0, 0, 0});
    Fertilizer& f = Pickup<Fertilizer>({0, 0, 0});
    Step(2);
    EXPECT_TRUE(Alive(f));
    EXPECT_FALSE(f.triggered());
    EXPECT_FALSE(b.isDisintegration);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(PickupTest, DuringAFrostStormAFlungFertilizerPassesThroughEnemiesUntilTheStormEnds) {
    FrostStorm::FrostStormMode = true;
    // With this clock the health ratio is 300 / 100 = 3, so the later burst uses the minimum ring
    // of 10 peas.
    Spawn::TotalTimer = 100;
    Brain& first = Custom(1000, {}, {2, 0, 0});
    Brain& second = Custom(1000, {}, {5, 0, 0});
    Character(300, 300);
    // It drifts on along +x once the fling has brought it to the first enemy.
    Fertilizer& f = Pickup<Fertilizer>({0, 0, 0}, [](Fertilizer& k) {
        // Direction and speed are set before the fling so that the pickup has a way to leave the
        // first enemy. At one unit per second it covers the gap from x = 2 to the second enemy at
        // x = 5 during the wait below.
        k.direction = {1, 0, 0};
        k.Speed = 1.f;
    });
    Step(90);  // the fling is over, it sits inside the first enemy
    ASSERT_TRUE(Alive(f));
    EXPECT_FALSE(first.isDisintegration);
    EXPECT_TRUE(Peas().empty());

    // The storm ends while the pickup still overlaps the first enemy, which sets up the check that
    // an old contact is not acted on afterwards.
    FrostStorm::FrostStormMode = false;
    Wait(2.5f);
    EXPECT_FALSE(Alive(f));
    // The contact with the first enemy began during the storm and is not made up for later. Only
    // the fresh contact with the second enemy sets off the burst, so a change that reacted to
    // continuing overlaps would fail here.
    EXPECT_FALSE(first.isDisintegration);
    EXPECT_TRUE(second.isDisintegration);
    EXPECT_EQ(Peas().size(), 10u);  // 300 / 100 is below the least ring
}

TEST_F(PickupTest, WithEffectsOffTheBurstStillDisintegratesAndSpawnsItsRing) {
    // Turning effects off may drop only the particle object. Disintegration and the pea ring are
    // game rules and have to stay the same as with effects on.
    Setting::EffectsEnabled = false;
    Spawn::TotalTimer = 10;
    Brain& b = Custom(1000, {}, {3, 0, 0});
    Character(300, 300);
    Fertilizer& f = Pickup<Fertilizer>({0, 0, 0});
    Step(60);
    EXPECT_FALSE(Alive(f));
    EXPECT_TRUE(b.isDisintegration);
    EXPECT_EQ(CountNamed("SnowPea Effect"), 0u);
    EXPECT_EQ(Peas().size(), 30u);
}

TEST_F(PickupTest, ThePlayerTagWithoutTheCharacterDoesNothingToAFertilizer) {
    // The tag matches but the object has no Player component, so there is nobody to heal. The
    // fertilizer is not used up in this case, whereas a taco is.
    Toucher("Player", {0, 0, 0});
    Fertilizer& f = Pickup<Fertilizer>({0, 0, 0});
    Step(2);
    EXPECT_TRUE(Alive(f));
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(GameManager::Sun, 0u);
}

TEST_F(PickupTest, FindClosestBrainKeepsTheNearestAndTheFirstOfEquallyNearOnes) {
    Brain* found = nullptr;
    // With no enemies in the world the search reports failure and the output pointer is still
    // null, so callers must test the result before using it.
    EXPECT_FALSE(Fertilizer::FindClosestBrain({0, 0, 0}, found));
    EXPECT_EQ(found, nullptr);

    Custom(100, {}, {4, 0, 0});
    Brain& tieFirst = Custom(100, {}, {0, 3, 0});
    Custom(100, {}, {0, -3, 0});
    Custom(100, {}, {2, 2.5f, 0});  // 3.2 away
    Step();
    ASSERT_TRUE(Fertilizer::FindClosestBrain({0, 0, 0}, found));
    // Two enemies are exactly 3 away and the one created first must win, so a later candidate
    // replaces the current one only if it is strictly nearer.
    EXPECT_EQ(found, &tieFirst);
}

// ---- taco ---------------------------------------------------------------------------------------

struct BonusCase {
    // The clock comes first here, unlike in HealCase. The bonus is totalTimer / maxHp, held
    // between 1 and 5 percent of maxHp, and the lower bound wins when the two cross.
    double totalTimer;
    float maxHp;
    float bonus;
};
void PrintTo(const BonusCase& c, std::ostream* os) {
    *os << "clock " << c.totalTimer << " max " << c.maxHp;
}

class TacoBonusTest : public ::testing::TestWithParam<BonusCase> {};

TEST_P(TacoBonusTest, ClockPerMaximumWithinOneToFivePercent) {
    EXPECT_FLOAT_EQ(Taco::ClockBonus(GetParam().totalTimer, GetParam().maxHp), GetParam().bonus);
}

INSTANTIATE_TEST_SUITE_P(Table, TacoBonusTest,
                         ::testing::Values(BonusCase{0, 100, 1}, BonusCase{300, 100, 3},
                                           BonusCase{1000, 100, 5},
                                           BonusCase{1000, 10, 1}));  // cap 0.5 below 1: 1 wins

TEST(TacoExperience, ShareOfCurrentHealthPlusBonusTruncated) {
    EXPECT_EQ(Taco::ExperienceAmount(5000, 10, 1), 11u);
    EXPECT_EQ(Taco::ExperienceAmount(2500, 15, 2.5f), 10u);
    EXPECT_EQ(Taco::ExperienceAmount(100, 14.9f, 1.5f), 1u);  // 1.798
    EXPECT_EQ(Taco::ExperienceAmount(-100000, 10, 1), 0u);
}

TEST_F(PickupTest, ATacoRaisesMaximumAndCurrentHealthByAShareOfTheCurrentHealth) {
    Spawn::TotalTimer = 0;
    // The last argument is the health cap. A maximum of 100 under a cap of 200 selects the health
    // reward; the next test starts with the maximum already at 200 and gets experience instead.
    Player& p = Character(80, 100, {0, 0, 0}, 200);
    Taco& t = Pickup<Taco>({0, 0, 0});
    Step();
    EXPECT_FALSE(Alive(t));
    EXPECT_EQ(Played(sfx::EnemyDeath), 1);
    EXPECT_TRUE(PlayedAt(sfx::EnemyDeath, 0.75f));
    // The percentage is drawn at random, so the raise is measured from the current health and the
    // new maximum is then checked against that same measured value.
    const float raise = p.currentHealth - 80.f;
    // 10 to 15 percent of 80, plus the bonus of 1; the maximum keeps whole points.
    EXPECT_GE(raise, 9.f);
    EXPECT_LE(raise, 13.f);
    EXPECT_FLOAT_EQ(p.Health, 100.f + std::trunc(raise));
    EXPECT_EQ(Player::CurExp, 0u);
}

TEST_F(PickupTest, ATacoAtTheHealthCapGivesExperienceAndLeavesTheMaximum) {
    // 1000 / 200 = 5 is within the upper bound of 5 percent of 200, which is 10, so the bonus
    // passes unchanged. The random share adds 0.3 to 0.45, and truncation leaves exactly 5
    // whatever is drawn.
    Spawn::TotalTimer = 1000;
    Player& p = Character(150, 200, {0, 0, 0}, 200);
    Taco& t = Pickup<Taco>({0, 0, 0});
    Step();
    EXPECT_FALSE(Alive(t));
    // 150 / 5000 × (10 to 15) is below one; the bonus is 1000 / 200 = 5.
    EXPECT_EQ(Player::CurExp, 5u);
    EXPECT_FLOAT_EQ(p.Health, 200.f);
    EXPECT_FLOAT_EQ(p.currentHealth, 150.f);
}

// The taco is consumed on the tag alone; the missing component only cancels the reward. This
// differs from the fertilizer, which stays in place.
TEST_F(PickupTest, ATacoTouchedByAPlayerTagWithoutTheCharacterIsEatenForNothing) {
    Toucher("Player", {0, 0, 0});
    Taco& t = Pickup<Taco>({0, 0, 0});
    Step();
    EXPECT_FALSE(Alive(t));
    EXPECT_EQ(Played(sfx::EnemyDeath), 1);
    EXPECT_EQ(Player::CurExp, 0u);
}

TEST_F(PickupTest, EnemiesDoNotEatTacos) {
    Custom(100, {}, {0, 0, 0});
    Taco& t = Pickup<Taco>({0, 0, 0});
    Step(2);
    EXPECT_TRUE(Alive(t));
    EXPECT_TRUE(Sounds().empty());
}

// ---- present ------------------------------------------------------------------------------------

class PresentTest : public PickupTest {
protected:
    Present& Gift(Vec3 at) {
        return Pickup<Present>(at, [this](Present& p) { p.Go = {&a, &b, &c}; });
    }
    FilledTemplate a{"GiftA", "Supply"}, b{"GiftB", "Supply"}, c{"GiftC", "Supply"};
};

TEST_F(PresentTest, AnEnemyOpensItAndOneOfItsObjectsComesOutWhereItWas) {
    Present& gift = Gift({1, 2, 0});
    Step();
    Custom(100, {}, {1, 2, 0});
    // Copying the global generator lets the test foresee the next draw without using it up. The
    // copy must come after the enemy is created, and the present's choice must be the first draw
    // in the following step, otherwise the two sequences part.
    Random model = Random::Global();
    const char* expected[] = {"GiftA", "GiftB", "GiftC"};
    // The upper bound is exclusive, so the draw is 0, 1 or 2 and is a valid index into the three
    // names.
    const char* pick = expected[model.Range(0, 3)];
    Step();
    EXPECT_FALSE(Alive(gift));
    EXPECT_EQ(Played(sfx::PresentOpen), 1);
    EXPECT_TRUE(PlayedAt(sfx::PresentOpen, 0.5f));
    EXPECT_EQ(CountNamed("GiftA") + CountNamed("GiftB") + CountNamed("GiftC"), 1u);
    SceneObject* out = FirstNamed(pick);
    ASSERT_NE(out, nullptr) << pick;
    EXPECT_FLOAT_EQ(out->transform().position().x, 1.f);
    EXPECT_FLOAT_EQ(out->transform().position().y, 2.f);
}

TEST_F(PresentTest, OverManyPresentsEveryObjectComesOut) {
    for (int i = 0; i < 30; ++i) {
        // Presents stand three units apart, each with an enemy on the same spot, so each is opened
        // by its own enemy. With even draws the chance that one of the three objects is missing
        // after 30 presents is about 3 × (2/3)^30, far below one in a thousand.
        Gift({static_cast<float>(i) * 3.f, 0, 0});
        Custom(100, {}, {static_cast<float>(i) * 3.f, 0, 0});
    }
    Step();
    for (const char* name : {"GiftA", "GiftB", "GiftC"}) EXPECT_GT(CountNamed(name), 0u) << name;
    EXPECT_EQ(CountNamed("GiftA") + CountNamed("GiftB") + CountNamed("GiftC"), 30u);
}

TEST_F(PresentTest, TheCharacterCannotOpenAPresent) {
    Character(50, 100);
    Present& gift = Gift({0, 0, 0});
    Step(2);
    EXPECT_TRUE(Alive(gift));
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(PresentTest, AnEmptyPresentOpensIntoNothing) {
    // Go is left empty, so there is nothing to choose from. The present must still open, play its
    // sound and go away without indexing into the list.
    Present& gift = Pickup<Present>({0, 0, 0});
    Custom(100, {}, {0, 0, 0});
    Step();
    EXPECT_FALSE(Alive(gift));
    EXPECT_EQ(Played(sfx::PresentOpen), 1);
    EXPECT_EQ(world.FindAllWithTag("Supply").size(), 0u);
}

// ---- drift and lifetimes ------------------------------------------------------------------------

TEST_F(PickupTest, PickupsDriftAlongTheirDirectionWhilePropsMoveAndStoppedOnesStay) {
    const Vec3 dir{-1, 0.5f, 0};
    // A generic lambda serves all three pickup types, which share no named base here but have
    // direction and Speed members of the same names.
    auto drift = [&](auto& k) {
        k.direction = dir;
        k.Speed = 2.f;
    };
    Fertilizer& f = Pickup<Fertilizer>({0, 0, 0}, drift);
    Taco& t = Pickup<Taco>({0, 3, 0}, drift);
    Present& p = Pickup<Present>({0, -3, 0}, drift);
    Present& held = Pickup<Present>({10, -3, 0}, [&](Present& k) {
        drift(k);
        k.isStopped = true;
    });
    Step();
    Step(60);
    // Sixty steps make one second, so a speed of 2 along (-1, 0.5) gives (-2, 1); the direction is
    // used as it is, without being normalised. One step moves 2 / 60 = 0.033 along x, so the
    // tolerance also covers the extra step taken first.
    EXPECT_NEAR(f.transform().position().x, -2.f, 0.05f);
    EXPECT_NEAR(f.transform().position().y, 1.f, 0.03f);
    EXPECT_NEAR(t.transform().position().x, -2.f, 0.05f);
    EXPECT_NEAR(p.transform().position().x, -2.f, 0.05f);
    EXPECT_FLOAT_EQ(held.transform().position().x, 10.f);

    // This switch is global and freezes props that are already moving, while isStopped holds back
    // a single one.
    GameManager::isMove_Prop = false;
    const Vec3 frozen = f.transform().position();
    Step(30);
    EXPECT_EQ(f.transform().position(), frozen);
    // The taco had the same direction and speed as the fertilizer, so its x must match the frozen
    // one.
    EXPECT_NEAR(t.transform().position().x, frozen.x, 1e-5f);
}

struct LifetimeCase {
    const char* kind;
    // Only presents and vases have a custom flag; Make() ignores this value for the other two
    // kinds.
    bool custom;
    float seconds;  // 0: no limit
};
void PrintTo(const LifetimeCase& c, std::ostream* os) {
    *os << c.kind << (c.custom ? " custom" : "");
}

class PickupLifetimeTest : public PickupTest, public ::testing::WithParamInterface<LifetimeCase> {
protected:
    engine::Component& Make(const LifetimeCase& c) {
        const std::string kind = c.kind;
        if (kind == "Fertilizer") return Pickup<Fertilizer>({0, 0, 0});
        if (kind == "Taco") return Pickup<Taco>({0, 0, 0});
        if (kind == "Present") return Pickup<Present>({0, 0, 0}, [&](Present& p) { p.isCustom = c.custom; });
        return Pickup<Vase>({0, 0, 0}, [&](Vase& v) { v.isCustom = c.custom; });
    }
};

TEST_P(PickupLifetimeTest, APickupLeavesWhenItsTimeIsUp) {
    const LifetimeCase& c = GetParam();
    engine::Component& k = Make(c);
    // The checks fall 0.2 seconds either side of the limit: a taco is alive at 14.8 and gone at
    // 15.2. A row without a limit is watched for just over 60 seconds, well past the longest
    // lifetime in the table.
    const float until = c.seconds > 0 ? c.seconds : 60.f;
    Wait(until - 0.2f);
    EXPECT_TRUE(Alive(k));
    Wait(0.4f);
    EXPECT_EQ(Alive(k), c.seconds == 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PickupLifetimeTest,
                         ::testing::Values(LifetimeCase{"Fertilizer", false, 15},
                                           LifetimeCase{"Taco", false, 15},
                                           LifetimeCase{"Present", false, 20},
                                           LifetimeCase{"Vase", false, 20}, LifetimeCase{"Present", true, 0},
                                           LifetimeCase{"Vase", true, 0}));

// ---- vase ---------------------------------------------------------------------------------------

struct VaseValues {
    // Custom is on by default so that creation does not redraw random, which lets each test choose
    // gold (0) or plain (another value) for itself.
    bool healthBoosted = false;
    bool custom = true;
    int32_t random = 3;  // not gold
};

class VaseTest : public PickupTest {
protected:
    // A vase from a template, so that its creation sees the template's values.
    Vase& MakeVase(VaseValues values, Vec3 at = {0, 0, 0}) {
        // One template serves all vases, and each call replaces its fill. The values are captured
        // by copy because the parameter is gone once this function returns.
        vaseTemplate.SetFill([this, values](SceneObject& g) {
            g.AddComponent<engine::SpriteRenderer>();
            g.AddComponent<engine::BoxCollider2D>().SetSize({0.5f, 0.5f});
            Vase& v = g.AddComponent<Vase>();
            v.isHealthBoosted = values.healthBoosted;
            v.isCustom = values.custom;
            v.random = values.random;
            v.Go = {&a, &b};
        });
        Vase* v = world.Instantiate(vaseTemplate, at)->GetComponent<Vase>();
        // The id is recorded while the vase exists, since tests go on asking whether it is alive
        // after it has been destroyed.
        ids[v] = v->objectId();
        return *v;
    }
    House& MakeHouse(float current, int32_t health = 200) {
        SceneObject& g = world.CreateObject("House");
        g.SetTag("House");
        // The house stands far from the vases, so shots placed on a vase do not touch it and its
        // health changes only through the vase's reward.
        g.transform().SetPosition({-20, 0, 0});
        House& h = g.AddComponent<House>();
        h.Health = health;
        h.currentHealth = current;
        return h;
    }
    // Texts shown at the vase's text place for a vase at `at`.
    std::vector<std::string> VaseTexts(Vec3 at) const {
        std::vector<std::string> out;
        for (engine::WorldText* t : Texts()) {
            const Vec3 p = t->transform().position();
            // The position filter, offset by (0.65, -0.75) from the vase, keeps texts shown
            // elsewhere out of the comparison.
            if (std::fabs(p.x - (at.x + 0.65f)) < 1e-4f && std::fabs(p.y - (at.y - 0.75f)) < 1e-4f)
                out.push_back(t->text);
        }
        return out;
    }
    engine::ParticleSystem* Shards() const {
        // Returns the root's particle system, or null when no effect was spawned, so callers
        // assert on it before dereferencing.
        SceneObject* g = FirstNamed("Vase Destroyed Effect");
        return g ? g->GetComponent<engine::ParticleSystem>() : nullptr;
    }
    // The template sets no colour, size or material, so these are the component's own starting
    // values. Blue is the telling channel, because gold changes it.
    void ExpectUnstyled(const engine::ParticleSystem& shards) {
        EXPECT_FLOAT_EQ(shards.startColor.b, 1.f);
        EXPECT_FLOAT_EQ(shards.startSize, 0.2f);
        EXPECT_EQ(shards.material, nullptr);
    }
    void ExpectGoldStyled(const engine::ParticleSystem& shards) {
        propfixture::ExpectGold(shards.startColor);
        EXPECT_GE(shards.startSize, 0.5f);
        EXPECT_LE(shards.startSize, 0.75f);
        EXPECT_EQ(shards.material, &sunflower);
    }

    FilledTemplate vaseTemplate{"Vase", "Supply"};
    FilledTemplate a{"FromVaseA", "Supply"}, b{"FromVaseB", "Supply"};
};

TEST_F(VaseTest, OnCreationAVaseDrawsItsLookAndOneInTenIsGold) {
    Random model = Random::Global();
    Vase& drawn = MakeVase({.custom = false, .random = 7});
    // The 7 from the template is overwritten, because a vase that is not custom draws its own
    // number from 0 to 9. That must be the first draw of its creation for the copied generator to
    // agree.
    EXPECT_EQ(drawn.random, model.Range(0, 10));

    int gold = 0;
    // 400 vases at one in ten give 40 gold ones on average with a spread of about 6, so the limits
    // of 20 and 70 leave a wide margin on both sides.
    for (int i = 0; i < 400; ++i) gold += MakeVase({.custom = false}).isGold();
    EXPECT_GT(gold, 20);
    EXPECT_LT(gold, 70);

    // A custom vase keeps its template's value, so one left at 0 is gold.
    EXPECT_EQ(MakeVase({.custom = true, .random = 7}).random, 7);
    EXPECT_TRUE(MakeVase({.custom = true, .random = 0}).isGold());
}

TEST_F(VaseTest, AGoldVaseTurnsGoldOnActivationAndOthersOnlyWhenAskedTo) {
    Vase& gold = MakeVase({.random = 0});
    Vase& plain = MakeVase({.random = 4}, {3, 0, 0});
    Step();
    auto* goldLook = gold.GetComponent<engine::SpriteRenderer>();
    propfixture::ExpectGold(goldLook->color);
    EXPECT_EQ(goldLook->sharedMaterial, &sunflower);
    auto* plainLook = plain.GetComponent<engine::SpriteRenderer>();
    EXPECT_FLOAT_EQ(plainLook->color.b, 1.f);
    EXPECT_EQ(plainLook->sharedMaterial, nullptr);

    plain.ChangeAppearance(false);
    EXPECT_EQ(plain.random, 4);
    EXPECT_FLOAT_EQ(plainLook->color.b, 1.f);
    // Asking for gold changes more than the sprite: isGold() turns true as well, so the vase then
    // also breaks as a gold one.
    plain.ChangeAppearance(true);
    EXPECT_TRUE(plain.isGold());
    propfixture::ExpectGold(plainLook->color);
    EXPECT_EQ(plainLook->sharedMaterial, &sunflower);
}

struct HitCase {
    const char* tag;
    bool breaks;
};
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.tag;
}

class VaseHitTest : public VaseTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(VaseHitTest, OnlyOrdinaryShotsAndSatellitesBreakAVase) {
    Vase& v = MakeVase({});
    // This step lets the vase become active before anything touches it, so the contact is a fresh
    // one in the next step.
    Step();
    Toucher(GetParam().tag, {0, 0, 0});
    Step();
    EXPECT_EQ(!Alive(v), GetParam().breaks);
    EXPECT_EQ(Played(sfx::VaseBreak), GetParam().breaks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, VaseHitTest,
                         ::testing::Values(HitCase{"Bullet", true}, HitCase{"Satellite", true},
                                           HitCase{"Custom-Bullet", false},
                                           HitCase{"Penetrating-Bullet", false}, HitCase{"Enemy", false},
                                           HitCase{"Player", false}));

TEST_F(VaseTest, AnOrdinaryVaseBreaksIntoShardsAndReleasesOneOfItsObjects) {
    Vase& v = MakeVase({}, {2, 1, 0});
    Step();
    Toucher("Bullet", {2, 1, 0});
    Step();
    EXPECT_FALSE(Alive(v));
    EXPECT_TRUE(PlayedAt(sfx::VaseBreak, 0.5f));
    ASSERT_EQ(CountNamed("Vase Destroyed Effect"), 1u);
    ExpectUnstyled(*Shards());
    EXPECT_EQ(FirstNamed("Vase Destroyed Effect")->transform().position(), (Vec3{2, 1, 0}));
    ASSERT_EQ(CountNamed("FromVaseA") + CountNamed("FromVaseB"), 1u);
    // The choice between the two objects is random and not predicted here, so the test takes
    // whichever one came out.
    SceneObject* out = FirstNamed("FromVaseA") ? FirstNamed("FromVaseA") : FirstNamed("FromVaseB");
    EXPECT_EQ(out->transform().position(), (Vec3{2, 1, 0}));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(VaseTest, AGoldOrdinaryVaseBreaksIntoGoldShards) {
    MakeVase({.random = 0});
    Step();
    Toucher("Bullet", {0, 0, 0});
    Step();
    ASSERT_NE(Shards(), nullptr);
    ExpectGoldStyled(*Shards());
    // Only the root's burst is restyled.
    auto* chips = FirstNamed("Vase Destroyed Effect")->transform().Find("Chips");
    ASSERT_NE(chips, nullptr);
    ExpectUnstyled(*chips->sceneObject().GetComponent<engine::ParticleSystem>());
    // For an ordinary vase gold changes only the look; it still releases one of its objects.
    EXPECT_EQ(CountNamed("FromVaseA") + CountNamed("FromVaseB"), 1u);
}

struct RepairCase {
    uint32_t level;
    float houseBefore;
    float houseAfter;
    bool fertilizer;
};
void PrintTo(const RepairCase& c, std::ostream* os) {
    *os << "stage " << c.level << " house " << c.houseBefore;
}

class VaseRepairTest : public VaseTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(VaseRepairTest, AHealthVaseRepairsAHurtHouseOrLeavesAFertilizerWhereTheShotWas) {
    const RepairCase& c = GetParam();
    Spawn::TotalLevel = c.level;
    House& house = MakeHouse(c.houseBefore);
    Vase& v = MakeVase({.healthBoosted = true}, {1, 1, 0});
    Step();
    // The shot is placed slightly off the vase's centre, so the test can tell a fertilizer dropped
    // at the shot from one dropped at the vase.
    Toucher("Bullet", {1.2f, 0.9f, 0});
    Step();
    EXPECT_FALSE(Alive(v));
    EXPECT_FLOAT_EQ(house.currentHealth, c.houseAfter);
    // The text shows the nominal amount, not what was applied. At stage 6 it reads 70 although a
    // house at 150 of 200 gains only 50, and a whole house still gets the text beside its
    // fertilizer.
    const int amount = static_cast<int>(c.level) * 10 + 10;
    EXPECT_EQ(VaseTexts({1, 1, 0}), std::vector<std::string>{std::to_string(amount)});
    ASSERT_EQ(CountNamed("Fertilizer"), c.fertilizer ? 1u : 0u);
    if (c.fertilizer) {
        const Vec3 at = FirstNamed("Fertilizer")->transform().position();
        EXPECT_FLOAT_EQ(at.x, 1.2f);
        EXPECT_FLOAT_EQ(at.y, 0.9f);
    }
    ASSERT_NE(Shards(), nullptr);
    ExpectUnstyled(*Shards());
    EXPECT_EQ(CountNamed("FromVaseA") + CountNamed("FromVaseB"), 0u);
    EXPECT_EQ(GameManager::reviveCount, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, VaseRepairTest,
                         ::testing::Values(RepairCase{0, 150, 160, false}, RepairCase{3, 150, 190, false},
                                           RepairCase{6, 150, 200, false},   // 70 is capped at the maximum
                                           RepairCase{3, 200, 200, true}));  // whole: a fertilizer instead

// A missing house is treated like an undamaged one: the repair has nowhere to go, so the
// fertilizer appears, and the stage 0 amount of 0 × 10 + 10 is still displayed.
TEST_F(VaseTest, AHealthVaseWithNoHouseLeavesAFertilizer) {
    MakeVase({.healthBoosted = true});
    Step();
    Toucher("Bullet", {0, 0, 0});
    Step();
    EXPECT_EQ(CountNamed("Fertilizer"), 1u);
    EXPECT_EQ(VaseTexts({0, 0, 0}), std::vector<std::string>{"10"});
}

struct ReviveCase {
    uint32_t revivesBefore;
    uint32_t revivesAfter;
    uint32_t sun;
    const char* text;
};
void PrintTo(const ReviveCase& c, std::ostream* os) {
    *os << c.revivesBefore << " revives";
}

class GoldVaseReviveTest : public VaseTest, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(GoldVaseReviveTest, AGoldHealthVaseGrantsARevivePastFourItGivesSun) {
    const ReviveCase& c = GetParam();
    GameManager::reviveCount = c.revivesBefore;
    // The house is hurt on purpose, so that a repair given by mistake would show in its health.
    House& house = MakeHouse(100);
    MakeVase({.healthBoosted = true, .random = 0}, {-1, 2, 0});
    Step();
    Toucher("Satellite", {-1, 2, 0});
    Step();
    EXPECT_EQ(GameManager::reviveCount, c.revivesAfter);
    EXPECT_EQ(GameManager::Sun, c.sun);
    EXPECT_EQ(VaseTexts({-1, 2, 0}), std::vector<std::string>{c.text});
    ASSERT_NE(Shards(), nullptr);
    ExpectGoldStyled(*Shards());
    // The gold vase repairs nothing and leaves nothing behind.
    EXPECT_FLOAT_EQ(house.currentHealth, 100.f);
    EXPECT_EQ(CountNamed("Fertilizer"), 0u);
}

// The decision uses the count before the break: at 4 a revive is still granted and makes 5, while
// from 5 upwards the count stays and 1000 sun is paid instead.
INSTANTIATE_TEST_SUITE_P(Table, GoldVaseReviveTest,
                         ::testing::Values(ReviveCase{0, 1, 0, "+1Up!"}, ReviveCase{4, 5, 0, "+1Up!"},
                                           ReviveCase{5, 5, 1000, "+1000Sun!"},
                                           ReviveCase{9, 9, 1000, "+1000Sun!"}));

TEST_F(VaseTest, WithEffectsOffAVaseStillPaysAndReleases) {
    Setting::EffectsEnabled = false;
    MakeVase({.random = 0});
    // This vase is both gold and health boosted, so it pays a revive and releases nothing. The
    // single released object counted below therefore comes from the plain gold vase.
    MakeVase({.healthBoosted = true, .random = 0}, {5, 0, 0});
    Step();
    Toucher("Bullet", {0, 0, 0});
    Toucher("Bullet", {5, 0, 0});
    Step();
    EXPECT_EQ(CountNamed("Vase Destroyed Effect"), 0u);
    EXPECT_EQ(CountNamed("FromVaseA") + CountNamed("FromVaseB"), 1u);
    EXPECT_EQ(GameManager::reviveCount, 1u);
}

TEST_F(VaseTest, TwoShotsInOneFrameBreakAVaseOnce) {
    MakeVase({.healthBoosted = true, .random = 0});
    Step();
    Toucher("Bullet", {0, 0, 0});
    // Both shots overlap the vase in the same step, so it receives two contacts before it is gone.
    // It has to remember that it is already broken, or the revive would be granted twice and two
    // effects would appear.
    Toucher("Bullet", {0.1f, 0, 0});
    Step();
    EXPECT_EQ(GameManager::reviveCount, 1u);
    EXPECT_EQ(CountNamed("Vase Destroyed Effect"), 1u);
}

}  // namespace

// The summoned plants: the field-wide cap, health clamps and removal, the tall-nut's health by
// stage, bar, hurt pose, lifetimes and star release, and the puff-shroom's volleys (on hits, in
// continuous attack, their damage, aim and muzzles, and the log when a puff template is wrong).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "PropFixture.h"
#include "Script/Bullet/PuffBullet.h"
#include "Script/Prop/Plant.h"
#include "Script/Prop/PuffShroom.h"
#include "Script/Prop/Tallnut.h"
#include "engine/render/Animator.h"
#include "engine/time/Time.h"
#include "engine/ui/Slider.h"

using engine::Random;
using engine::SceneObject;
using engine::Vec3;
using propfixture::FilledTemplate;
using ProjectileType = GameManager::ProjectileType;

namespace {

// Plants are built by MakePlant, Nut or Puff and come to life only at the next Step, so whatever a
// test sets between the two is there when the plant activates. Tests then change health or let
// time pass, and read the outcome from Alive, Puffs, Stars and Shown.
class PlantTest : public propfixture::Fixture {
protected:
    PlantTest() : Fixture(20240621) {}

    void SetUp() override {
        Fixture::SetUp();
        // The table takes the addresses of this fixture's own members, so these entries are good
        // only while the fixture lives. One test later replaces the BigPuff slot to provoke a
        // wrong template.
        GameManager::Projectiles[static_cast<size_t>(ProjectileType::BigPuff)] = &bigPuff;
        GameManager::Projectiles[static_cast<size_t>(ProjectileType::MiniPuff)] = &miniPuff;
    }

    // A plant as its template leaves it, tagged and boxed; not yet activated.
    template <class K>
    K& MakePlant(Vec3 at = {0, 0, 0}, const std::function<void(K&)>& setup = {}) {
        SceneObject& g = world.CreateObject("Plant");
        g.SetTag("Plant");
        g.transform().SetPosition(at);
        g.AddComponent<engine::SpriteRenderer>();
        g.AddComponent<engine::BoxCollider2D>().SetSize({0.8f, 1.4f});
        K& k = g.AddComponent<K>();
        // The setup runs once the component exists but before any tick, which is what lets it
        // decide flags such as Star or isCustom ahead of activation.
        if (setup) setup(k);
        // The id is taken while the plant is certainly alive; tests keep passing the same
        // reference to Alive after the plant may have gone.
        ids[&k] = k.objectId();
        return k;
    }
    Tallnut& Nut(const std::function<void(Tallnut&)>& setup = {}, Vec3 at = {0, 0, 0}) {
        return MakePlant<Tallnut>(at, [&](Tallnut& t) {
            // The star template is set before the caller's setup, so that a setup can still take
            // it away again.
            t.StarBullet = &bigStar;
            if (setup) setup(t);
        });
    }
    // A puff-shroom with its five muzzle points around it.
    PuffShroom& Puff(const std::function<void(PuffShroom&)>& setup = {}, Vec3 at = {0, 0, 0}) {
        PuffShroom& p = MakePlant<PuffShroom>(at, setup);
        // The index ties three things together: the position kMuzzleAt[i], the entry Sp[i] and the
        // direction MuzzleDirection(i). Filling Sp in another order would send puffs from the
        // wrong points.
        for (size_t i = 0; i < PuffShroom::kMuzzles; ++i) {
            SceneObject& point = world.CreateObject("Muzzle" + std::to_string(i));
            point.transform().SetParent(&p.transform(), false);
            point.transform().SetLocalPosition(kMuzzleAt[i]);
            p.Sp.emplace_back(&point);
        }
        return p;
    }
    // One normal and one alternative frame, switched by the named flag. Shown then compares sprite
    // addresses, so a test can tell which pose is really on screen and not just which flag is set.
    engine::Animator& Poses(engine::Component& plant, const char* parameter) {
        auto& a = plant.sceneObject().AddComponent<engine::Animator>();
        a.frames = {&idle};
        a.altParameter = parameter;
        a.altFrames = {&pose};
        return a;
    }
    const engine::Sprite* Shown(engine::Component& plant) const {
        return plant.GetComponent<engine::SpriteRenderer>()->sprite;
    }

    std::vector<PuffBullet*> Puffs() const { return world.FindComponents<PuffBullet>(); }
    // Stars are recognised by the name their template gives them. Those already being destroyed
    // are left out, so the result counts only stars that are staying in the world.
    std::vector<Bullet*> Stars() const {
        std::vector<Bullet*> out;
        for (SceneObject* g : world.RootObjects())
            if (g->name() == "BigStar" && !g->destroying()) out.push_back(g->GetComponent<Bullet>());
        return out;
    }

    // The order is lower left, lower right, upper right, top, upper left, the same order in which
    // the aim test lists its directions.
    static constexpr Vec3 kMuzzleAt[PuffShroom::kMuzzles] = {
        {-0.45f, -0.2f, 0}, {0.45f, -0.2f, 0}, {0.3f, 0.4f, 0}, {0, 0.5f, 0}, {-0.3f, 0.4f, 0}};

    FilledTemplate bigStar{"BigStar", "Bullet", [](SceneObject& g) { g.AddComponent<Bullet>(); }};
    // The two puff templates differ in nothing but their name, and the name is how the draw test
    // tells a big puff from a mini one.
    FilledTemplate bigPuff{"BigPuff", "Bullet", [](SceneObject& g) { g.AddComponent<PuffBullet>(); }};
    FilledTemplate miniPuff{"MiniPuff", "Bullet", [](SceneObject& g) { g.AddComponent<PuffBullet>(); }};
    engine::Sprite idle{"Idle", "", {}, {0.5f, 0.5f}, 100.f};
    engine::Sprite pose{"Pose", "", {}, {0.5f, 0.5f}, 100.f};
};

// ---- the plant base ------------------------------------------------------------------------------

TEST_F(PlantTest, TheCapCountsEveryPlantObjectAndTheOneTooManyRemovesItself) {
    // The cap is static and other tests lower it, so this check needs the default to be back in
    // place when it runs.
    EXPECT_EQ(Plant::maxCount, 256);
    Plant::maxCount = 2;
    // A tall-nut and a puff-shroom on one object are one plant.
    Tallnut& both = Nut();
    // Counted by component this would make three plants with the second object and break the cap
    // of 2; counted by object it makes two, and both stay.
    both.sceneObject().AddComponent<PuffShroom>();
    PuffShroom& second = Puff({}, {3, 0, 0});
    Step();
    EXPECT_TRUE(Alive(both));
    EXPECT_TRUE(Alive(second));

    // The newcomer is the one to go. The two plants that were already active keep their places.
    Tallnut& third = Nut({}, {6, 0, 0});
    Step();
    EXPECT_FALSE(Alive(third));
    EXPECT_TRUE(Alive(both));
    EXPECT_TRUE(Alive(second));
}

TEST_F(PlantTest, AnInactivePlantIsNotCounted) {
    Plant::maxCount = 1;
    Tallnut& parked = Nut();
    Step();
    // Parked before the second nut activates: with a cap of 1, counting the inactive one would
    // make the fresh nut one too many.
    parked.sceneObject().SetActive(false);
    Tallnut& fresh = Nut({}, {3, 0, 0});
    Step();
    EXPECT_TRUE(Alive(fresh));
}

struct HealthCase {
    float current;
    float change;
    // The value straight after ChangeHealth, before any tick has had a chance to adjust it.
    float after;
    bool removed;
};
void PrintTo(const HealthCase& c, std::ostream* os) {
    *os << c.current << " + " << c.change;
}

class PlantHealthTest : public PlantTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(PlantHealthTest, HealthStaysWithinPlusMinusTheMaximumAndZeroRemovesThePlant) {
    const HealthCase& c = GetParam();
    // Both species run through the same row in one world and at the same spot, so the survivor of
    // the first pass is destroyed at the end of the loop before the next plant is made.
    for (bool puff : {false, true}) {
        SCOPED_TRACE(puff ? "puff-shroom" : "tall-nut");
        Plant& p = puff ? static_cast<Plant&>(Puff()) : static_cast<Plant&>(Nut());
        // Without isCustom, activation would replace these numbers with the species' own health.
        p.isCustom = true;
        p.Health = 1000;
        p.currentHealth = c.current;
        Step();
        p.ChangeHealth(c.change);
        // Read before the Step, because a plant at zero or below is gone after it and its fields
        // may no longer be touched.
        EXPECT_FLOAT_EQ(p.currentHealth, c.after);
        Step();
        EXPECT_EQ(!Alive(p), c.removed);
        if (Alive(p)) engine::Destroy(&p.sceneObject());
        Step();
    }
}

// With a maximum of 1000, 900 + 500 = 1400 is held at 1000 and 100 - 5000 = -4900 is held at
// -1000. Reaching exactly 0 already removes the plant.
INSTANTIATE_TEST_SUITE_P(Table, PlantHealthTest,
                         ::testing::Values(HealthCase{900, -100, 800, false},
                                           HealthCase{900, 500, 1000, false},
                                           HealthCase{1000, 1, 1000, false}, HealthCase{100, -100, 0, true},
                                           HealthCase{100, -5000, -1000, true}));

TEST_F(PlantTest, TheFrameTickTrimsHealthAboveTheMaximumAndRemovesAPlantWithoutOne) {
    Tallnut& over = Nut([](Tallnut& t) { t.isCustom = true; });
    over.Health = 500;
    over.currentHealth = 500;
    // Its current health is positive, so the removal can't be put down to damage; a maximum of 0
    // is enough.
    Tallnut& none = Nut([](Tallnut& t) { t.isCustom = true; }, {3, 0, 0});
    none.Health = 0;
    none.currentHealth = 10;
    Step();
    // Writing the field directly bypasses the clamp in ChangeHealth, which leaves the tick as the
    // only thing that can bring 800 back to 500.
    over.currentHealth = 800;
    Step();
    EXPECT_FLOAT_EQ(over.currentHealth, 500.f);
    EXPECT_FALSE(Alive(none));
}

// ---- tall-nut ------------------------------------------------------------------------------------

struct StageCase {
    uint32_t level;
    int32_t health;
};

class TallnutStageTest : public PlantTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(TallnutStageTest, HealthComesFromTheWaveStageAndTheBarStartsFull) {
    // The level has to be set before the first Step, since the nut takes its health from it on
    // activation.
    Spawn::TotalLevel = GetParam().level;
    Tallnut& t = Nut();
    auto& bar = t.sceneObject().AddComponent<engine::Slider>();
    bar.SetMaxValue(100);
    // Starting the bar empty means that a reading of 100 must have been written by the plant.
    bar.SetValue(0);
    t.HpBar = &bar;
    Step();
    EXPECT_EQ(t.Health, GetParam().health);
    EXPECT_FLOAT_EQ(t.currentHealth, static_cast<float>(GetParam().health));
    EXPECT_FLOAT_EQ(bar.value(), 100.f);
    // A quarter of the maximum is lost whatever the stage: 2500 - 625 = 1875, which is 75 percent
    // on a bar that runs to 100.
    t.ChangeHealth(-static_cast<float>(GetParam().health) / 4);
    Step();
    EXPECT_FLOAT_EQ(bar.value(), 75.f);
}

// The rows lie on one line, 1000 plus 250 for each level: level 6 gives 1000 + 1500 = 2500. They
// are all even levels, so they don't show what an odd one gives.
INSTANTIATE_TEST_SUITE_P(Table, TallnutStageTest,
                         ::testing::Values(StageCase{0, 1000}, StageCase{4, 2000}, StageCase{6, 2500}));

TEST_F(PlantTest, ACustomTallnutKeepsTheHealthItWasGiven) {
    // A level that would bring its own health, so that 1234 can only be the number given. The 600
    // shows that the current health isn't filled up to the maximum either.
    Spawn::TotalLevel = 5;
    Tallnut& t = Nut([](Tallnut& k) {
        k.isCustom = true;
        k.Health = 1234;
        k.currentHealth = 600;
    });
    Step();
    EXPECT_EQ(t.Health, 1234);
    EXPECT_FLOAT_EQ(t.currentHealth, 600.f);
}

TEST_F(PlantTest, AHurtTallnutShowsItsHurtPoseForASecond) {
    Tallnut& t = Nut();
    engine::Animator& a = Poses(t, "tobehurt");
    Step();
    EXPECT_EQ(Shown(t), &idle);
    t.ChangeHealth(-10);
    EXPECT_TRUE(a.GetBool("tobehurt"));
    // The two waits put the end of the pose between 0.9 s and 1.1 s after the hit. The flag falls
    // first; the sprite is checked one Step later, to give the animator a tick to follow.
    Wait(0.9f);
    EXPECT_EQ(Shown(t), &pose);
    Wait(0.2f);
    EXPECT_FALSE(a.GetBool("tobehurt"));
    Step();
    EXPECT_EQ(Shown(t), &idle);
}

struct LifeCase {
    const char* name;
    bool star;
    // Setting this switches the timed removal at 30 s off. It doesn't stop a custom removal or the
    // star's departure, as the keptCustom and starKept rows show.
    bool autoDestroy;
    bool customDestruction;
    float destructionTime;
    float lifetime;  // 0: stays
};
void PrintTo(const LifeCase& c, std::ostream* os) {
    *os << c.name;
}

class TallnutLifetimeTest : public PlantTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(TallnutLifetimeTest, TheEarliestScheduledRemovalWins) {
    const LifeCase& c = GetParam();
    Tallnut& t = Nut([&](Tallnut& k) {
        k.Star = c.star;
        k.AutoDestroy = c.autoDestroy;
        k.isCustomDestruction = c.customDestruction;
        k.Destructiontime = c.destructionTime;
    });
    Step();
    // A plant that should stay is watched for a little over 60 s, twice the plain lifetime.
    const float until = c.lifetime > 0 ? c.lifetime : 60.f;
    // Each lifetime is bracketed by 0.2 s on either side, which absorbs the frame spent on
    // activation. For 34.9 s that means 34.7 to 35.1, too wide to exclude 35 s; the gold
    // tall-nut's test narrows it to a frame.
    Wait(until - 0.2f);
    EXPECT_TRUE(Alive(t));
    Wait(0.4f);
    EXPECT_EQ(Alive(t), c.lifetime == 0);
}

// Where two removals are scheduled the shorter one decides: 5 beats 30, 30 beats 50, and 8 beats
// 34.9. A star waits for 34.9 s instead of leaving at 30.
INSTANTIATE_TEST_SUITE_P(Table, TallnutLifetimeTest,
                         ::testing::Values(LifeCase{"plain", false, false, false, 0, 30},
                                           LifeCase{"kept", false, true, false, 0, 0},
                                           LifeCase{"star", true, false, false, 0, 34.9f},
                                           LifeCase{"starKept", true, true, false, 0, 34.9f},
                                           LifeCase{"shortCustom", false, false, true, 5, 5},
                                           LifeCase{"longCustom", false, false, true, 50, 30},
                                           LifeCase{"keptCustom", false, true, true, 12, 12},
                                           LifeCase{"starShortCustom", true, false, true, 8, 8}),
                         [](const ::testing::TestParamInfo<LifeCase>& p) {
                             // These names become part of the test names, so they must be unique
                             // and hold only letters, digits and underscores.
                             return std::string(p.param.name);
                         });

TEST_F(PlantTest, AStarTallnutIsGoldAndLeavesAfterThirtyFourPointNineSecondsReleasingOneBigStar) {
    Tallnut& t = Nut([](Tallnut& k) { k.Star = true; }, {-2, 1.8f, 0});
    Step();
    propfixture::ExpectGold(t.GetComponent<engine::SpriteRenderer>()->color);
    const float activated = engine::Time::time();
    Wait(34.8f);
    // From here the test goes frame by frame to catch the exact moment. The loop also ends when
    // the nut disappears without a star, so a failure can't hang the run.
    EXPECT_TRUE(Stars().empty());
    while (Stars().empty() && Alive(t)) Step();
    // The release and the removal come in one frame, ahead of the removal at 35 s.
    EXPECT_NEAR(engine::Time::time() - activated, 34.9f, 1.f / 60);
    EXPECT_FALSE(Alive(t));
    ASSERT_EQ(Stars().size(), 1u);
    Bullet* star = Stars()[0];
    EXPECT_EQ(star->Damage, 1000);
    EXPECT_TRUE(star->isCustom);
    EXPECT_FLOAT_EQ(star->transform().position().x, -2.f);
    EXPECT_FLOAT_EQ(star->transform().position().y, 1.8f);
    // Waiting past 35 s shows that no later removal releases a second star.
    Wait(1.f);
    EXPECT_EQ(Stars().size(), 1u);
}

TEST_F(PlantTest, AStarTallnutChewedToNothingReleasesItsStarAPlainOneDoesNot) {
    Tallnut& star = Nut([](Tallnut& k) { k.Star = true; });
    Tallnut& plain = Nut({}, {4, 0, 0});
    Step();
    // The plain nut goes first, because Stars looks at the whole world and has to be empty at this
    // point.
    plain.ChangeHealth(-5000);
    Step();
    EXPECT_FALSE(Alive(plain));
    EXPECT_TRUE(Stars().empty());
    star.ChangeHealth(-5000);
    Step();
    EXPECT_FALSE(Alive(star));
    EXPECT_EQ(Stars().size(), 1u);
}

TEST_F(PlantTest, ATallnutWithoutAStarTemplateReleasesNothing) {
    Tallnut& t = Nut([](Tallnut& k) {
        k.Star = true;
        k.StarBullet = nullptr;
    });
    Step();
    t.ChangeHealth(-5000);
    Step();
    EXPECT_FALSE(Alive(t));
    // Searching by component instead of by name catches a bullet of any kind, not just one called
    // BigStar.
    EXPECT_TRUE(world.FindComponents<Bullet>().empty());
}

TEST_F(PlantTest, ChangeOrientationOnlySetsTheStarFlag) {
    Tallnut& t = Nut();
    Step();
    t.ChangeOrientation(true);
    EXPECT_TRUE(t.Star);
    // Blue at full strength means the sprite hasn't been retinted: a nut made a star after
    // activation isn't turned gold by this call.
    EXPECT_FLOAT_EQ(t.GetComponent<engine::SpriteRenderer>()->color.b, 1.f);
    t.ChangeOrientation(false);
    EXPECT_FALSE(t.Star);
}

// ---- puff-shroom ---------------------------------------------------------------------------------

TEST_F(PlantTest, APuffShroomStartsWithTwoHundredHealthAtRestAndLeavesAfterThirtySeconds) {
    PuffShroom& p = Puff();
    engine::Animator& a = Poses(p, "isGongJi");
    // Raised beforehand, so that finding it lowered after the Step proves that activation puts the
    // plant at rest.
    a.SetBool("isGongJi", true);
    PuffShroom& custom = Puff(
        [](PuffShroom& k) {
            k.isCustom = true;
            k.Health = 50;
            k.currentHealth = 50;
            // This keeps the custom one past the 30 s at which the first one leaves, so both
            // outcomes show in the same run.
            k.AutoDestroy = true;
        },
        {3, 0, 0});
    Step();
    EXPECT_EQ(p.Health, 200);
    EXPECT_FLOAT_EQ(p.currentHealth, 200.f);
    EXPECT_FALSE(a.GetBool("isGongJi"));
    EXPECT_EQ(custom.Health, 50);
    Wait(29.8f);
    EXPECT_TRUE(Alive(p));
    Wait(0.4f);
    EXPECT_FALSE(Alive(p));
    EXPECT_TRUE(Alive(custom));
}

TEST_F(PlantTest, WithoutContinuousAttackAPuffShroomOnlyAnswersHitsASecondLater) {
    PuffShroom& p = Puff();
    engine::Animator& a = Poses(p, "isGongJi");
    // Five quiet seconds rule out volleys fired on a timer of the plant's own.
    Wait(5.f);
    EXPECT_TRUE(Puffs().empty());

    p.ChangeHealth(-10);
    EXPECT_TRUE(a.GetBool("isGongJi"));
    Wait(0.9f);
    EXPECT_TRUE(Puffs().empty());
    Wait(0.2f);
    EXPECT_EQ(Puffs().size(), 5u);
    EXPECT_FALSE(a.GetBool("isGongJi"));

    // Two hits, two overlapping volleys.
    p.ChangeHealth(-10);
    Step();
    p.ChangeHealth(-10);
    Wait(1.2f);
    // The first volley's 5 are still in flight and two more volleys join them: 5 + 5 + 5 = 15. The
    // second hit neither cancels nor postpones the volley already waiting.
    EXPECT_EQ(Puffs().size(), 15u);
}

TEST_F(PlantTest, InContinuousAttackAVolleyFollowsEachIntervalBySecond) {
    PuffShroom& p = Puff();
    Step();
    p.ChangeAttackSettings(true, 2.f);
    EXPECT_TRUE(p.ContinuousAttack);
    EXPECT_FLOAT_EQ(p.AttackInterval, 2.f);
    // The first volley is due at 2 s of interval plus 1 s of delay, so 2.9 s is still empty and
    // 3.2 s has five. The next is due at 5 s, not 6: the delay shifts the volleys without
    // lengthening the interval.
    Wait(2.9f);
    EXPECT_TRUE(Puffs().empty());
    Wait(0.3f);
    EXPECT_EQ(Puffs().size(), 5u);
    Wait(2.f);
    EXPECT_EQ(Puffs().size(), 10u);
}

TEST_F(PlantTest, SetVariablesTakesThePoseAndFiresASecondLater) {
    PuffShroom& p = Puff();
    engine::Animator& a = Poses(p, "isGongJi");
    Step();
    p.SetVariables(true);
    EXPECT_TRUE(a.GetBool("isGongJi"));
    Wait(1.1f);
    EXPECT_EQ(Puffs().size(), 5u);
}

TEST_F(PlantTest, AVolleyAimsEachMuzzleItsWayPenetratesAndHitsForTheClocksSeconds) {
    // The fraction is there to be dropped: the damage is 125, not 126.
    Spawn::TotalTimer = 125.7;
    PuffShroom& p = Puff({}, {1, -1, 0});
    Step();
    p.SetVariables(true);
    Wait(1.1f);
    std::vector<PuffBullet*> puffs = Puffs();
    ASSERT_EQ(puffs.size(), 5u);
    // Listed in muzzle order, and compared with the puffs in the order Puffs returns them. The
    // comparison is exact, z included.
    const Vec3 expected[] = {{-1.5f, 0, 0}, {1.5f, 0, 0}, {1, 1, 1}, {0, 1, 0}, {-1, 1, -1}};
    for (size_t i = 0; i < puffs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(puffs[i]->direction, expected[i]);
        EXPECT_EQ(PuffShroom::MuzzleDirection(i), expected[i]);
        EXPECT_TRUE(puffs[i]->Penetrate);
        EXPECT_EQ(puffs[i]->Damage, 125);
    }
    // Each puff starts at its muzzle point: the one fired straight up keeps its x.
    EXPECT_NEAR(puffs[3]->transform().position().x, 1.f, 1e-4f);
}

TEST_F(PlantTest, EachPuffIsBigOrMiniByItsOwnDraw) {
    PuffShroom& p = Puff();
    Step();
    // Six calls in one frame give six overlapping volleys, 30 puffs in all. With that many draws
    // it is all but certain that both kinds turn up.
    for (int volley = 0; volley < 6; ++volley) p.SetVariables(true);
    Wait(1.1f);
    size_t big = 0, mini = 0;
    for (SceneObject* g : world.RootObjects()) {
        big += g->name() == "BigPuff";
        mini += g->name() == "MiniPuff";
    }
    EXPECT_EQ(big + mini, 30u);
    EXPECT_GT(big, 0u);
    EXPECT_GT(mini, 0u);
}

TEST_F(PlantTest, APuffTemplateWithoutThePuffComponentIsLoggedAndTheVolleyGoesOn) {
    // With no fill function the template makes an object without a PuffBullet.
    FilledTemplate wrong{"NotAPuff", "Bullet"};
    GameManager::Projectiles[static_cast<size_t>(ProjectileType::BigPuff)] = &wrong;
    PuffShroom& p = Puff();
    Step();
    p.SetVariables(true);
    Wait(0.9f);
    // The draws the volley is about to make: one per muzzle, big (the wrong one) on 0.
    Random model = Random::Global();
    size_t wrongDraws = 0;
    // The copy of the generator is drawn from, so the real one is not moved on. The forecast holds
    // only if nothing else draws between this frame and the volley, which is why the test stops at
    // 0.9 s.
    for (size_t i = 0; i < PuffShroom::kMuzzles; ++i) wrongDraws += model.Range(0, 2) == 0;
    // The test needs a mixture: with no wrong draw nothing would be logged, and with only wrong
    // ones nothing would show that the volley goes on.
    ASSERT_GT(wrongDraws, 0u);
    ASSERT_LT(wrongDraws, PuffShroom::kMuzzles);

    ::testing::internal::CaptureStderr();
    Wait(0.2f);
    const std::string log = ::testing::internal::GetCapturedStderr();
    std::string expected;
    for (size_t i = 0; i < wrongDraws; ++i) expected += "puffBullet is null\n";
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Puffs().size(), PuffShroom::kMuzzles - wrongDraws);
}

TEST_F(PlantTest, AVolleyDiesWithItsPuffShroom) {
    PuffShroom& p = Puff();
    Step();
    p.ChangeHealth(-10);
    // Destroyed while the volley is still waiting out its second; two seconds later it would long
    // have fired.
    engine::Destroy(&p.sceneObject());
    Wait(2.f);
    EXPECT_TRUE(Puffs().empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/Spawn.h"
#include "Script/UI/DamageTextManager.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/World.h"

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using engine::World;
using ArmorType = GameManager::ArmorType;

namespace {

constexpr Color kGold{1.f, 0.92156863f, 0.015686275f, 1.f};
constexpr float kFrame = 1.f / 60.f;

// The armour templates of the catalogue: a child with a sprite, a box and the armour.
class ArmorTemplate : public engine::Template {
public:
    GameObject& Build(World& world, engine::Transform* parent) const override {
        GameObject& g = world.CreateUnbuilt("Armor");
        g.SetTag("EnemyArmor");
        if (parent) g.transform().SetParent(parent, false);
        g.AddComponent<engine::SpriteRenderer>();
        g.AddComponent<engine::BoxCollider2D>();
        g.AddComponent<Armor>();
        return g;
    }
};

class StatusEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ResetClassState();
        Brain::ResetClassState();
        Player::ResetClassState();
        Spawn::SetTotalTimer(0);
        Spawn::TotalLevel = 0;
        DayNightCycle::isNight = false;
        engine::Random::InitState(20240601);

        for (size_t i = 0; i < clips.size(); ++i) clips[i].name = "sound" + std::to_string(i);
        GameObject& g = world.CreateGameObject("GameManager");
        auto& gm = g.AddComponent<GameManager>();
        for (auto& c : clips) gm.Sounds.push_back(&c);
        world.CreateGameObject("Texts").AddComponent<DamageTextManager>();
        for (size_t i = 0; i < 5; ++i) GameManager::Armors[i] = &armorTemplate;
        GameManager::Sprites[1] = &zombieHead;
        GameManager::Sprites[2] = &steveHead;
        world.Step(kFrame);  // the manager's activation sets the starting sun
        GameManager::isMove_Enemy = false;
    }
    void TearDown() override {
        GameManager::ResetClassState();
        Brain::ResetClassState();
        Player::ResetClassState();
        DayNightCycle::isNight = false;
        // A handle into this world must not be read by the next test's world.
        DamageTextManager::Instance.reset();
    }

    // An enemy as a spawner leaves it: instantiated, fields set, not yet activated.
    Brain& Enemy(const std::function<void(Brain&)>& setup = {}, Vec3 at = {0, 0, 0}) {
        GameObject& g = world.CreateGameObject("Brain");
        g.SetTag("Enemy");
        g.transform().SetPosition(at);
        g.AddComponent<engine::SpriteRenderer>();
        g.AddComponent<engine::BoxCollider2D>();
        Brain& b = g.AddComponent<Brain>();
        b.direction = {-1, 0, 0};
        b.Speed = 2.f;
        if (setup) setup(b);
        ids[&b] = b.objectId();
        return b;
    }
    // Whether the enemy's object is still there; asks by the id it had, never through the
    // reference, which dangles once the object is gone.
    bool Alive(const Brain& b) const { return world.IsAlive(ids.at(&b)); }
    // A custom enemy: nothing drawn at activation, every value as given.
    Brain& Custom(float health, const std::function<void(Brain&)>& setup = {}, Vec3 at = {0, 0, 0}) {
        return Enemy(
            [&](Brain& b) {
                b.isCustom = true;
                b.Health = b.currentHealth = health;
                if (setup) setup(b);
            },
            at);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    void Wait(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) world.Step(0.05f);
    }
    int Played(int index) const {
        auto& played = static_cast<engine::HeadlessAudio&>(const_cast<World&>(world).audio()).played();
        return static_cast<int>(std::count_if(
            played.begin(), played.end(),
            [&](const engine::PlayedSound& s) { return s.clip == "sound" + std::to_string(index); }));
    }
    const engine::PlayedSound* LastPlayed() {
        auto& played = static_cast<engine::HeadlessAudio&>(world.audio()).played();
        return played.empty() ? nullptr : &played.back();
    }
    std::vector<engine::WorldText*> Texts() const { return world.FindObjectsOfType<engine::WorldText>(); }
    std::vector<std::string> TextStrings() const {
        std::vector<std::string> out;
        for (auto* t : Texts()) out.push_back(t->text);
        return out;
    }

    World world;
    std::map<const Brain*, engine::ObjectId> ids;
    std::array<engine::AudioClip, 39> clips;
    ArmorTemplate armorTemplate;
    engine::Sprite zombieHead{"ZombieHead", "", {}, {0.5f, 0.5f}, 100.f};
    engine::Sprite steveHead{"SteveHead", "", {}, {0.5f, 0.5f}, 100.f};
};

constexpr Color kCyan{0, 1, 1, 1};

// Steps of 0.05 s, counted, so a wait lands on the frame it is meant to.
void StepFor(World& world, int steps) {
    for (int i = 0; i < steps; ++i) world.Step(0.05f);
}

// ---- slowdown -------------------------------------------------------------------------------------

TEST_F(StatusEffectTest, SnowPeaSlowsForTenSecondsThenRestoresTheOriginalSpeed) {
    Brain& plain = Custom(100, [](Brain& e) { e.Speed = 3.f; });
    Brain& super = Custom(100, [](Brain& e) {
        e.Speed = 3.f;
        e.isSuper = true;
    });
    Step();
    plain.ChangeSlowdown(10.f);
    super.ChangeSlowdown(10.f);
    EXPECT_FLOAT_EQ(plain.Speed, 1.f);
    EXPECT_EQ(plain.GetComponent<engine::SpriteRenderer>()->color, kCyan);
    EXPECT_TRUE(plain.slowingDown());
    EXPECT_FLOAT_EQ(Brain::DecelerationTime, 20.f);  // shared by every enemy

    plain.SetSpeed(5.f);  // changed meanwhile: the end restores the activation speed anyway
    StepFor(world, 199);
    EXPECT_TRUE(plain.slowingDown());
    EXPECT_FLOAT_EQ(plain.Speed, 5.f);
    StepFor(world, 2);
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
    StepFor(world, 100);
    b.ChangeSlowdown(10.f);
    EXPECT_FLOAT_EQ(b.Speed, 1.f);
    EXPECT_FLOAT_EQ(Brain::DecelerationTime, 10.f);
    StepFor(world, 101);  // the first ten seconds are over: not extended
    EXPECT_FALSE(b.slowingDown());
    EXPECT_FLOAT_EQ(b.Speed, 3.f);
}

TEST_F(StatusEffectTest, SlowdownOnDustOnlyRaisesTheSharedTally) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 3.f; });
    Step();
    b.ChangeDisintegration(true);
    b.ChangeSlowdown(10.f);
    EXPECT_FLOAT_EQ(Brain::DecelerationTime, 10.f);
    EXPECT_FALSE(b.slowingDown());
    EXPECT_FLOAT_EQ(b.Speed, 0.f);
    EXPECT_EQ(b.GetComponent<engine::SpriteRenderer>()->color, Color::Black());
}

struct TallyCase {
    float before, time, after;
    bool slows;
};

class SlowdownTallyTest : public StatusEffectTest, public ::testing::WithParamInterface<TallyCase> {};

TEST_P(SlowdownTallyTest, SharedTallyIsBoundedAndGatesTheSlowdown) {
    const TallyCase& c = GetParam();
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 3.f; });
    Step();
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
    ASSERT_FLOAT_EQ(b.Speed, 2.f);
    b.ChangeSlowdown(1.f);
    EXPECT_FLOAT_EQ(b.Speed, 2.f - 2.f / 1.5f);
    StepFor(world, 21);
    EXPECT_FLOAT_EQ(b.Speed, 2.f);
}

TEST_F(StatusEffectTest, SlowdownEndsWithItsEnemy) {
    Brain& b = Custom(100);
    Step();
    b.ChangeSlowdown(1.f);
    engine::Destroy(&b.gameObject());
    StepFor(world, 40);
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
    StepFor(world, 19);
    EXPECT_TRUE(Alive(b));
    EXPECT_EQ(Played(5), 0);
    StepFor(world, 2);
    EXPECT_FALSE(Alive(b));
    EXPECT_EQ(Played(5), 1);
    EXPECT_FLOAT_EQ(LastPlayed()->volume, 0.75f);
}

struct DustCase {
    bool super;
    int expMin, expEnd, sunMin, sunEnd;
};

class DustRewardTest : public StatusEffectTest, public ::testing::WithParamInterface<DustCase> {};

TEST_P(DustRewardTest, DustPaysItsSmallReward) {
    const DustCase& c = GetParam();
    std::set<uint32_t> exps, suns;
    for (int i = 0; i < 150; ++i) {
        Brain& b = Custom(100, [&](Brain& e) { e.isSuper = c.super; });
        Step();
        const uint32_t exp0 = Player::CurExp, sun0 = GameManager::Sun;
        b.ChangeDisintegration(true);
        StepFor(world, 21);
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
    StepFor(world, 19);
    engine::Random::InitState(31);
    StepFor(world, 1);
    ASSERT_FALSE(Alive(b));
    EXPECT_EQ(Player::CurExp, exp);
    EXPECT_EQ(GameManager::Sun, sun);
}

TEST_F(StatusEffectTest, RepeatedDustCrumblesOnce) {
    Brain& b = Custom(100);
    Step();
    b.ChangeDisintegration(true);
    b.ChangeDisintegration(true);
    StepFor(world, 21);
    EXPECT_EQ(Played(5), 1);
    EXPECT_EQ(GameManager::Sun, 1u);
}

TEST_F(StatusEffectTest, DustCalledOffOnlyClearsTheFlag) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 3.f; });
    Step();
    b.isDisintegration = true;
    b.ChangeDisintegration(false);
    EXPECT_FALSE(b.isDisintegration);
    StepFor(world, 40);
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
    StepFor(world, 21);
    EXPECT_FALSE(Alive(b));
}

// ---- speed and position -----------------------------------------------------------------------------

struct SpeedCase {
    float start, num;
    bool mode;
    float expected;
};

class ChangeSpeedTest : public StatusEffectTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ChangeSpeedTest, AddsAndClamps) {
    const SpeedCase& c = GetParam();
    Brain& b = Custom(100, [&](Brain& e) { e.Speed = c.start; });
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
    b.SetSpeed(-3e6f);
    EXPECT_FLOAT_EQ(b.Speed, -1e6f);
    b.SetSpeed(7.f);
    EXPECT_FLOAT_EQ(b.Speed, 7.f);
}

TEST_F(StatusEffectTest, SoundWavePushesToTheClampedPointInTheGivenTime) {
    Brain& near = Custom(100, {}, {1, 2, 3});
    Brain& far = Custom(100, {}, {0, 5, 0});
    Step();
    near.ChangePosition(15.f, 0.f, 0.5f);
    far.ChangePosition(2e6f, 3e6f, 0.5f);  // upwards: past the lower edge it would be removed
    StepFor(world, 5);
    EXPECT_LT(near.transform().position().x, 16.f);  // still under way
    StepFor(world, 6);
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
    EXPECT_FLOAT_EQ(b.Speed, 2.4f);
    EXPECT_EQ(Played(20), 1);
    EXPECT_FLOAT_EQ(LastPlayed()->volume, 1.f);
    world.Step(0.05f);
    EXPECT_FLOAT_EQ(b.transform().position().x, x0 + 0.12f);  // away from the house
    EXPECT_TRUE(b.GetComponent<engine::SpriteRenderer>()->flipX);
    GameManager::isMove_Enemy = false;
    StepFor(world, 200);
    EXPECT_TRUE(b.isBack);
    EXPECT_FLOAT_EQ(b.Speed, 2.f);
}

TEST_F(StatusEffectTest, KnockBackReturnsSlowedWhileTheSharedTallyIsUp) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 3.f; });
    Step();
    b.ChangeBack(false);
    Brain::DecelerationTime = 4.f;  // another enemy is slowed
    StepFor(world, 201);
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
    EXPECT_FLOAT_EQ(b.Speed, 4.8f);
    StepFor(world, 201);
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
    EXPECT_EQ(Played(20), 0);
    StepFor(world, 201);
    EXPECT_FALSE(b.isBack);
}

TEST_F(StatusEffectTest, KnockBackWithTrueOnlySetsTheFlag) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 2.f; });
    Step();
    b.isBack = false;
    b.ChangeBack(true);
    EXPECT_TRUE(b.isBack);
    EXPECT_FLOAT_EQ(b.Speed, 2.f);
    EXPECT_EQ(Played(20), 0);
}

TEST_F(StatusEffectTest, EarlierKnockBackEndingFirstSendsTheEnemyForward) {
    Brain& b = Custom(100, [](Brain& e) { e.Speed = 2.f; });
    Step();
    b.ChangeBack(false);
    StepFor(world, 100);
    b.ChangeBack(false);
    EXPECT_FLOAT_EQ(b.Speed, 2.88f);
    StepFor(world, 101);
    EXPECT_TRUE(b.isBack);  // the first routine is done, the second still runs
    EXPECT_FLOAT_EQ(b.Speed, 2.f);
    b.isBack = false;
    StepFor(world, 100);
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
    b.GetComponent<engine::SpriteRenderer>()->color = {0.2f, 0.4f, 0.6f, 1};
    b.ChangeHypnotized(c.hypnotized);
    EXPECT_EQ(b.isHypnotized, c.hypnotized);
    EXPECT_EQ(b.isBack, !c.hypnotized);
    EXPECT_EQ(b.gameObject().tag(), c.hypnotized ? "Friend" : "Enemy");
    EXPECT_EQ(b.GetComponent<engine::SpriteRenderer>()->color, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HypnosisTest,
                         ::testing::Values(HypnosisCase{true, true, {0.95f, 0, 0.95f, 1}},
                                           HypnosisCase{true, false, kGold},
                                           HypnosisCase{false, true, {0.75f, 0, 0.75f, 1}},
                                           HypnosisCase{false, false, {0.2f, 0.4f, 0.6f, 1}}));

TEST_F(StatusEffectTest, HypnosisBeforeActivationHoldsThroughIt) {
    Brain& b = Custom(100);
    b.ChangeHypnotized(true);
    Step();
    EXPECT_FALSE(b.isBack);
    EXPECT_EQ(b.gameObject().tag(), "Friend");
    EXPECT_EQ(b.GetComponent<engine::SpriteRenderer>()->color, Color(0.75f, 0, 0.75f, 1));
}

}  // namespace

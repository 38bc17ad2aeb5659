/*
 * Drives a Spawn component in a small hand-built world and checks what it creates, where and when,
 * and which sounds and random draws it uses. SetUp fills the catalogue with code-built templates,
 * adds the spawn points, then reseeds the global generator. Tests replay the expected draws on a
 * private generator with the same seed, comparing positions or the next raw number. This only
 * works if enemies are examined in creation order, which Enemies() provides. Custom spawns
 * continue as routines of the world, so their tests step the clock and watch arrivals and the
 * number of active routines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/Spawn.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

using engine::Random;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using engine::World;
using ArmorType = GameManager::ArmorType;
using PropType = GameManager::PropType;

namespace {

// Another seed must still draw point 2 within 40 draws, or the test with the destroyed spawn point
// fails its last check on the count.
constexpr uint64_t kSeed = 77031;
// The row table further down expects clamping to 5, the last index, so its numbers must change
// together with this one.
constexpr int kPoints = 6;
constexpr float kFrame = 1.f / 64.f;  // exact in binary, so the clock lands on whole intervals

// An object template built in code. The enemy one carries a Brain and is turned by 30 degrees,
// so a spawn that forgets "no rotation" shows.
class CodeTemplate : public engine::Template {
public:
    CodeTemplate(std::string name, std::string tag, bool enemy)
        : name_(std::move(name)), tag_(std::move(tag)), enemy_(enemy) {
        key_ = "Test/" + name_;
    }
    // Every copy gets a sprite renderer, which Enemies() needs for sorting. Only the enemy
    // template gets a Brain, so cones and tacos are never counted as enemies.
    SceneObject& Build(World& world, Transform* parent) const override {
        SceneObject& g = world.CreateUnbuilt(name_);
        if (parent) g.transform().SetParent(parent, false);
        g.SetTag(tag_);
        g.AddComponent<engine::SpriteRenderer>();
        if (enemy_) {
            g.transform().SetLocalEulerAngles({0, 0, 30});
            g.AddComponent<engine::BoxCollider2D>();
            g.AddComponent<Brain>().direction = {-1, 0, 0};
        }
        return g;
    }

private:
    std::string name_;
    std::string tag_;
    bool enemy_;
};

class SpawnTest : public ::testing::Test {
protected:
    // The reset comes first so that it cannot undo the static catalogue entries written below it.
    void SetUp() override {
        engine::ClassState::ResetAll();

        // Each clip is named after its index and pushed in that order, so "sound 2" in a test
        // means entry 2 of the manager's Sounds.
        for (size_t i = 0; i < clips.size(); ++i) clips[i].name = "sound " + std::to_string(i);
        auto& manager = world.CreateObject("GameManager").AddComponent<GameManager>();
        for (auto& clip : clips) manager.Sounds.push_back(&clip);
        GameManager::Armors[0] = &cone;
        // Taco is the one pickup slot filled here; the test of an empty slot relies on Present
        // staying unset.
        GameManager::Props[static_cast<size_t>(PropType::Taco)] = &taco;

        for (int i = 0; i < kPoints; ++i) {
            SceneObject& point = world.CreateObject("SpawnPoint" + std::to_string(i));
            point.transform().SetPosition(PointPosition(i));
            points.push_back(&point);
        }
        spawn = &world.CreateObject("Spawn").AddComponent<Spawn>();
        // Added in index order, so a drawn number i leads to PointPosition(i).
        for (SceneObject* p : points) spawn->sp.emplace_back(p);
        spawn->Brain = &enemy;
        GameManager::isMove_Enemy = false;  // enemies stay where they were placed

        world.Step(kFrame);  // activations of the scene objects
        // Seeding and clearing come after the first frame, so that nothing drawn or played during
        // start-up shifts a test's counts.
        Random::InitState(kSeed);
        Audio().Clear();
    }

    // Each point has its own height, so y alone identifies it: point 0 lies at 3, point 2 at 0.5
    // and point 5 at -3.25. These values are exact in binary and can be compared with ==.
    static Vec3 PointPosition(int i) { return {8.f, 3.f - 1.25f * static_cast<float>(i), 0.5f}; }

    // The cast is unchecked and relies on a default World playing through the headless backend.
    engine::HeadlessAudio& Audio() { return static_cast<engine::HeadlessAudio&>(world.audio()); }
    // Volumes are compared exactly, which works for the 0.5 and 0.75 used here because both are
    // exact in binary.
    size_t Played(const std::string& clip, float volume) {
        const auto& played = Audio().played();
        return static_cast<size_t>(std::count_if(
            played.begin(), played.end(),
            [&](const engine::PlayedSound& s) { return s.clip == clip && s.volume == volume; }));
    }

    // Enemies (friends included) in the order they were created.
    std::vector<Brain*> Enemies() const {
        // Passing true includes inactive objects, so enemies can be examined before the frame that
        // activates them.
        std::vector<Brain*> out = world.FindComponents<Brain>(true);
        std::sort(out.begin(), out.end(), [](Brain* a, Brain* b) {
            return a->GetComponent<engine::SpriteRenderer>()->creationOrder() <
                   b->GetComponent<engine::SpriteRenderer>()->creationOrder();
        });
        return out;
    }

    // Runs whole frames until the time is reached, so it may overshoot by less than one: 0.25 s is
    // exactly 16 frames, while 0.6 s becomes 39 frames or 0.609375 s.
    void StepFor(double seconds) {
        const double end = world.clock().time + seconds;
        while (world.clock().time < end) world.Step(kFrame);
    }

    // Custom spawn with the defaults of an ordinary custom enemy; tests change what they look at.
    struct Custom {
        int num = 1;
        float row = 0;
        float column = 0;
        int hp = 500;
        float size = 1;
        float speed = 2;
        // Given in milliseconds: 500 produces the half-second wait measured in the timing test.
        float spawnInterval = 0;
        int damage = 10;
        int armorhp = 0;
        bool israndom = false;
        bool isSuper = false;
        bool isShowHp = false;
        bool isZombie = false;
        bool isSteve = false;
        bool isHypnotized = false;
        ArmorType armor = ArmorType::None;
    };
    // The arguments are positional, and neighbours often share a type, so two swapped ones would
    // still compile. Keep this order in step with SpawnBrian.
    void Start(const Custom& c) {
        spawn->SpawnBrian(c.num, c.row, c.column, c.hp, c.size, c.speed, c.spawnInterval, c.damage, c.armorhp,
                          c.israndom, c.isSuper, c.isShowHp, c.isZombie, c.isSteve, c.isHypnotized, c.armor);
    }

    World world;
    std::array<engine::AudioClip, 39> clips;
    CodeTemplate enemy{"Enemy", "Enemy", true};
    CodeTemplate cone{"Cone", "EnemyArmor", false};
    CodeTemplate taco{"Taco", "Supply", false};
    std::vector<SceneObject*> points;
    Spawn* spawn = nullptr;
};

void ExpectAt(const SceneObject& g, Vec3 want) {
    Vec3 at = g.transform().position();
    EXPECT_FLOAT_EQ(at.x, want.x);
    EXPECT_FLOAT_EQ(at.y, want.y);
    EXPECT_FLOAT_EQ(at.z, want.z);
}

// ---- wave groups -------------------------------------------------------------------------------------

TEST_F(SpawnTest, SpawnEnemyOfNoneStillPlaysTheSpawnSound) {
    size_t before = world.objectCount();
    spawn->SpawnEnemy(0, false, false, false, ArmorType::None);
    EXPECT_EQ(Played("sound 2", 0.5f), 1u);
    EXPECT_EQ(world.objectCount(), before);
    // Nothing was drawn either.
    EXPECT_EQ(Random::Global().NextU64(), Random(kSeed).NextU64());
}

struct GroupCase {
    int num;
    bool isSuper;
    bool isZombie;
    bool isSteve;
    ArmorType armor;
};

class SpawnGroupTest : public SpawnTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(SpawnGroupTest, EveryEnemyGetsTheKindAPointAndASortingOrder) {
    const GroupCase& c = GetParam();
    spawn->SpawnEnemy(c.num, c.isSuper, c.isZombie, c.isSteve, c.armor);
    EXPECT_EQ(Played("sound 2", 0.5f), 1u);

    Random gen(kSeed);
    std::vector<Brain*> enemies = Enemies();
    ASSERT_EQ(static_cast<int>(enemies.size()), c.num);
    for (Brain* b : enemies) {
        // One draw per enemy, in creation order. An extra draw anywhere in the spawn would shift
        // all later positions.
        const int a = gen.Range(0, kPoints);
        ExpectAt(b->sceneObject(), PointPosition(a));
        EXPECT_FLOAT_EQ(b->transform().eulerAngles().z, 0.f);
        EXPECT_EQ(b->isSuper, c.isSuper);
        EXPECT_EQ(b->isZombie, c.isZombie);
        EXPECT_EQ(b->isSteve, c.isSteve);
        EXPECT_EQ(b->armortype, c.armor);
        EXPECT_FALSE(b->isCustom);
        // The order follows the point, with zombies one step further forward: at point 3 an
        // ordinary enemy gets 5 and a zombie 6.
        EXPECT_EQ(b->GetComponent<engine::SpriteRenderer>()->sortingOrder, a + 2 + (c.isZombie ? 1 : 0));
    }

    // Set before activation, so the enemy's own start fits the armour it was given.
    world.Step(kFrame);
    for (Brain* b : enemies) {
        SceneObject* armor = b->armor();
        if (c.armor == ArmorType::Cone && !c.isSteve) {
            ASSERT_NE(armor, nullptr);
            EXPECT_EQ(armor->name(), "Cone");
        } else {
            EXPECT_EQ(armor, nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpawnGroupTest,
                         ::testing::Values(GroupCase{3, true, false, false, ArmorType::Cone},
                                           GroupCase{4, false, true, false, ArmorType::None},
                                           GroupCase{2, false, false, true, ArmorType::None},
                                           GroupCase{5, false, false, false, ArmorType::None}));

// ---- pickups ----------------------------------------------------------------------------------------

TEST_F(SpawnTest, SpawnPropPlacesCatalogueTemplatesAtDrawnPoints) {
    spawn->SpawnProp(3, PropType::Taco);
    EXPECT_EQ(Played("sound 2", 0.5f), 1u);
    Random gen(kSeed);
    std::vector<SceneObject*> tacos = world.FindAllWithTag("Supply");
    ASSERT_EQ(tacos.size(), 3u);
    std::vector<int> drawn, placed;
    for (SceneObject* g : tacos) {
        drawn.push_back(gen.Range(0, kPoints));
        // A taco that stands at no spawn point adds nothing to placed, so the two lists then
        // differ in length and the comparison fails.
        for (int i = 0; i < kPoints; ++i)
            if (g->transform().position().y == PointPosition(i).y) placed.push_back(i);
    }
    // The tag search promises no creation order, so both lists are sorted: draws 4, 1, 4 and finds
    // 4, 4, 1 both become 1, 4, 4.
    std::sort(drawn.begin(), drawn.end());
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, drawn);
}

TEST_F(SpawnTest, AnEmptyCatalogueSlotPlacesNothingButKeepsTheDraws) {
    size_t before = world.objectCount();
    spawn->SpawnProp(2, PropType::Present);
    spawn->SpawnProp(2, static_cast<PropType>(500));  // past the catalogue
    EXPECT_EQ(world.objectCount(), before);
    EXPECT_EQ(Played("sound 2", 0.5f), 1u);  // the second call is inside the rate limit
    Random gen(kSeed);
    // Two calls for two pickups each make four draws, although nothing was placed.
    for (int i = 0; i < 4; ++i) gen.Range(0, kPoints);
    EXPECT_EQ(Random::Global().NextU64(), gen.NextU64());
}

// ---- missing scene data -------------------------------------------------------------------------------

TEST_F(SpawnTest, WithoutSpawnPointsNothingIsPlacedAndNothingDrawn) {
    spawn->sp.clear();
    size_t before = world.objectCount();
    spawn->SpawnEnemy(3, false, false, false, ArmorType::None);
    spawn->SpawnProp(2, PropType::Taco);
    Custom c;
    c.num = 3;
    // Asks for random rows, so that a draw would be due if there were any points. Fixed rows draw
    // nothing and would prove less.
    c.israndom = true;
    Start(c);
    StepFor(1.0);
    EXPECT_EQ(world.objectCount(), before);
    EXPECT_EQ(Played("sound 2", 0.5f), 1u);
    EXPECT_EQ(world.routines().activeCount(), 0u);
    EXPECT_EQ(Random::Global().NextU64(), Random(kSeed).NextU64());
}

TEST_F(SpawnTest, AGoneSpawnPointOrTemplatePlacesNothingThere) {
    engine::Destroy(points[2]);
    world.Step(kFrame);
    // Seeds again after the extra frame, so the replay below begins at the same place as the
    // spawn.
    Random::InitState(kSeed);
    spawn->SpawnEnemy(40, false, false, false, ArmorType::None);
    Random gen(kSeed);
    int expected = 0;
    // A draw of the gone point is used up without being repeated, so the expected number is simply
    // how many of the 40 draws were not 2.
    for (int k = 0; k < 40; ++k) expected += gen.Range(0, kPoints) != 2;
    EXPECT_EQ(static_cast<int>(Enemies().size()), expected);
    EXPECT_LT(expected, 40);  // the seed did draw the gone point

    spawn->Brain = nullptr;
    spawn->SpawnEnemy(3, false, false, false, ArmorType::None);
    Custom c;
    // Row 1 still has its point, so the missing template alone accounts for nothing being placed.
    c.row = 1;
    Start(c);
    EXPECT_EQ(static_cast<int>(Enemies().size()), expected);
}

// ---- custom spawn ------------------------------------------------------------------------------------

struct RowCase {
    float row;
    float column;
    int point;
};

class CustomRowTest : public SpawnTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(CustomRowTest, RowIsTruncatedAndClampedAndColumnShiftsAlongX) {
    const RowCase& c = GetParam();
    Custom custom;
    custom.num = 3;
    custom.row = c.row;
    custom.column = c.column;
    Start(custom);
    StepFor(0.25);

    std::vector<Brain*> enemies = Enemies();
    ASSERT_EQ(enemies.size(), 3u);
    for (size_t i = 0; i < enemies.size(); ++i) {
        Vec3 p = PointPosition(c.point);
        ExpectAt(enemies[i]->sceneObject(), {p.x + c.column, p.y, p.z});
        auto* renderer = enemies[i]->GetComponent<engine::SpriteRenderer>();
        EXPECT_EQ(renderer->sortingLayerName, "Enemy");
        // Unlike wave enemies, custom ones also count their place in the group: the third enemy in
        // row 3 gets 3 + 2 + 2 = 7.
        EXPECT_EQ(renderer->sortingOrder, c.point + static_cast<int>(i) + 2);
    }
    // A fixed row draws nothing.
    EXPECT_EQ(Random::Global().NextU64(), Random(kSeed).NextU64());
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// 2.99 is cut to 2 and -0.9 to 0, and 7.9 is cut to 7 and then clamped to 5. A huge finite row
// also ends at 5, but infinity of either sign and NaN go to row 0. A column of 1.5 moves x from 8
// to 9.5.
INSTANTIATE_TEST_SUITE_P(Rows, CustomRowTest,
                         ::testing::Values(RowCase{7.9f, 0.f, 5}, RowCase{-2.f, 0.f, 0},
                                           RowCase{2.99f, 0.f, 2}, RowCase{-0.9f, 0.f, 0},
                                           RowCase{3.f, 1.5f, 3}, RowCase{7.9f, 1.5f, 5},
                                           RowCase{1e30f, 0.f, 5}, RowCase{kInf, 0.f, 0},
                                           RowCase{-kInf, 0.f, 0},
                                           RowCase{std::numeric_limits<float>::quiet_NaN(), 0.f, 0}));

TEST_F(SpawnTest, CustomEnemyKeepsExactlyTheGivenValues) {
    // A late clock and the night would change a wave enemy's health and speed; not this one.
    Spawn::TotalTimer = 9000.0;
    DayNightCycle::isNight = true;
    Custom c;
    c.row = 1;
    c.hp = 1234;
    c.size = 20;  // clamped to 10
    c.speed = 3.5f;
    c.damage = 77;
    c.armorhp = 555;
    c.isSuper = true;
    c.isShowHp = true;
    c.isHypnotized = true;
    c.armor = ArmorType::Cone;
    Start(c);
    EXPECT_EQ(Played("sound 2", 0.5f), 1u);
    // Two frames give the enemy's start and its ticks the chance to alter the values before they
    // are compared.
    world.Step(kFrame);
    world.Step(kFrame);

    std::vector<Brain*> enemies = Enemies();
    ASSERT_EQ(enemies.size(), 1u);
    Brain* b = enemies[0];
    EXPECT_TRUE(b->isCustom);
    EXPECT_EQ(b->Health, 1234.f);
    EXPECT_EQ(b->currentHealth, 1234.f);
    EXPECT_EQ(b->Size, 10.f);
    // The scale is three times the clamped size, so 10 gives 30; the unclamped 20 would have given
    // 60.
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 30.f);
    EXPECT_EQ(b->Speed, 3.5f);
    EXPECT_EQ(b->originalSpeed, 3.5f);
    EXPECT_EQ(b->Damage, 77);
    EXPECT_EQ(b->ArmorHealth, 555.f);
    EXPECT_EQ(b->ArmorcurrentHealth, 555.f);
    EXPECT_TRUE(b->isSuper);
    EXPECT_TRUE(b->isShowHp);
    EXPECT_FALSE(b->isZombie);
    EXPECT_FALSE(b->isSteve);
    EXPECT_TRUE(b->isHypnotized);
    EXPECT_FALSE(b->isBack);
    // A hypnotized enemy changes its tag, so a search for "Enemy" would miss it; Enemies() finds
    // it by its component.
    EXPECT_EQ(b->sceneObject().tag(), "Friend");
    EXPECT_EQ(b->armortype, ArmorType::Cone);
    ASSERT_NE(b->armor(), nullptr);
}

TEST_F(SpawnTest, CustomSizeIsClampedFromBelowToo) {
    Custom c;
    c.size = 0.01f;
    c.isZombie = true;
    c.isSteve = true;  // both flags: neither treatment, but the flags are kept
    Start(c);
    Brain* b = Enemies().at(0);
    EXPECT_FLOAT_EQ(b->Size, 0.1f);
    EXPECT_TRUE(b->isZombie);
    EXPECT_TRUE(b->isSteve);
    EXPECT_TRUE(b->isBack);
    EXPECT_EQ(b->sceneObject().tag(), "Enemy");
}

TEST_F(SpawnTest, ThreeEnemiesHalfASecondApartEachPlusAFrame) {
    Custom c;
    c.num = 3;
    c.spawnInterval = 500;
    const double t0 = world.clock().time;
    Start(c);
    EXPECT_EQ(Enemies().size(), 1u);  // the first comes at once

    std::vector<double> arrivals{t0};
    double ended = -1;
    while (world.clock().time < t0 + 4.0) {
        size_t before = Enemies().size();
        world.Step(kFrame);
        // The clock is read after the step, so an arrival is stamped with the end of the frame
        // that created it.
        if (Enemies().size() > before) arrivals.push_back(world.clock().time);
        if (ended < 0 && world.routines().activeCount() == 0) ended = world.clock().time;
    }
    // 0.5 + 1/64 is 0.515625 s, which puts the arrivals at 0, 0.515625 and 1.03125 s after the
    // start. The routine ends at 2.046875 s, well inside the four seconds watched.
    const double gap = 0.5 + kFrame;
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_DOUBLE_EQ(arrivals[1], t0 + gap);
    EXPECT_DOUBLE_EQ(arrivals[2], t0 + 2 * gap);
    // After the third: its own wait and frame, then the closing wait.
    EXPECT_DOUBLE_EQ(ended, arrivals[2] + gap + 0.5);
}

TEST_F(SpawnTest, NaNIntervalDoesNotStrandTheRoutine) {
    Custom c;
    c.num = 2;
    c.spawnInterval = std::numeric_limits<float>::quiet_NaN();
    Start(c);
    // These 16 frames must cover both spawns and the closing wait, so a NaN interval has to count
    // as no wait at all.
    StepFor(0.25);
    EXPECT_EQ(Enemies().size(), 2u);
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST_F(SpawnTest, StopSpawningEndsTheRoutineAfterItsCurrentEnemy) {
    Custom c;
    c.num = 5;
    c.spawnInterval = 500;
    Start(c);
    // The second enemy comes at about 0.516 s and the third would come at about 1.03 s, so the
    // stop falls within the second one's wait.
    StepFor(0.6);
    ASSERT_EQ(Enemies().size(), 2u);
    spawn->StopSpawning();
    EXPECT_FALSE(spawn->spawning());
    StepFor(3.0);
    EXPECT_EQ(Enemies().size(), 2u);
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST_F(SpawnTest, ANewSpawnBeforeTheLoopTestLetsWaitingRoutinesGoOn) {
    Custom c;
    c.num = 5;
    c.spawnInterval = 500;
    Start(c);
    StepFor(0.6);
    ASSERT_EQ(Enemies().size(), 2u);
    spawn->StopSpawning();
    Custom other;
    other.row = 4;
    // Spawning is one flag for the whole component, not one per routine. This start raises it
    // again before the waiting routine tests it, so the old group finishes: 5 + 1 = 6 enemies.
    Start(other);
    EXPECT_TRUE(spawn->spawning());
    StepFor(3.0);
    EXPECT_EQ(Enemies().size(), 6u);
}

TEST_F(SpawnTest, RoutinesEndWithTheWaveDirector) {
    Custom c;
    c.num = 5;
    c.spawnInterval = 200;
    Start(c);
    // The first enemy was already placed inside Start and outlives the component; the four still
    // due must never come.
    engine::Destroy(&spawn->sceneObject());
    StepFor(2.0);
    EXPECT_EQ(Enemies().size(), 1u);
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST_F(SpawnTest, CustomEnemyWithNoHealthDiesOnItsFirstTickAndPaysTheTickReward) {
    Custom c;
    c.hp = 0;
    Start(c);
    // Zero health does not prevent the spawn; the enemy exists until its first tick finds it dead.
    ASSERT_EQ(Enemies().size(), 1u);
    world.Step(kFrame);  // activation and first tick
    EXPECT_TRUE(Enemies().empty());
    EXPECT_EQ(Played("sound 5", 0.75f), 1u);
    // The reward varies, so only ranges are checked: 25 to 49 for CurExp and 15 to 49 for Sun,
    // which assumes that both begin at zero.
    EXPECT_GE(Player::CurExp, 25u);
    EXPECT_LT(Player::CurExp, 50u);
    EXPECT_GE(GameManager::Sun, 15u);
    EXPECT_LT(GameManager::Sun, 50u);
}

}  // namespace

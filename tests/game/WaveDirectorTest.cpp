/*
 * Runs the wave director, Spawn, in a small World and checks its difficulty table, wave clock,
 * random draws and debug keys. The wave tests rest on a shared seed: SetUp seeds the global
 * generator, WaveModel seeds its own alike, and both then make the same draws, so the enemies
 * Observed reads back must equal the model's list in order. The debug key tests do likewise with a
 * plain Random that repeats a key's draws. Spawn, GameManager, Player and DayNightCycle hold
 * static state, so SetUp resets it before building the scene. A stray draw between seeding and the
 * first wave would shift every later comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/Prop/Vase.h"
#include "Script/Spawn.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

using engine::KeyCode;
using engine::Random;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using engine::World;
using ArmorType = GameManager::ArmorType;

namespace {

constexpr uint64_t kSeed = 20240611;
// Also the exclusive upper bound of each spawn point draw: Range(0, kPoints) yields 0 to 5.
constexpr int kPoints = 6;
constexpr float kFrame = 1.f / 64.f;  // exact in binary, so clocks add up without rounding

// The enemy template as the wave director needs it: tagged, with a body sprite and a Brain.
class EnemyTemplate : public engine::Template {
public:
    EnemyTemplate() { key_ = "Test/Enemy"; }
    SceneObject& Build(World& world, Transform* parent) const override {
        SceneObject& g = world.CreateUnbuilt("Enemy");
        if (parent) g.transform().SetParent(parent, false);
        g.SetTag("Enemy");
        // The tests need this sprite: Enemies() sorts by its creationOrder and Observed() reads
        // its sortingOrder.
        g.AddComponent<engine::SpriteRenderer>();
        g.AddComponent<engine::BoxCollider2D>();
        g.AddComponent<Brain>().direction = {-1, 0, 0};
        return g;
    }
};

// A pickup template: an object named after its kind, tagged "Supply", optionally a vase.
class PropTemplate : public engine::Template {
public:
    PropTemplate(std::string name, bool vase) : name_(std::move(name)), vase_(vase) {
        key_ = "Test/" + name_;
    }
    SceneObject& Build(World& world, Transform* parent) const override {
        // CountNamed finds pickups by this name together with the "Supply" tag, so both must stay
        // in step with kPropNames.
        SceneObject& g = world.CreateUnbuilt(name_);
        if (parent) g.transform().SetParent(parent, false);
        g.SetTag("Supply");
        g.AddComponent<engine::SpriteRenderer>();
        if (vase_) {
            // A custom vase keeps its template's look instead of drawing one, so the draws
            // stay the wave director's own.
            Vase& v = g.AddComponent<Vase>();
            v.isCustom = true;
            // A non-zero marker: the Z key tests take 5 as untouched and 0 as turned gold.
            v.random = 5;
        }
        return g;
    }

private:
    std::string name_;
    bool vase_;
};

// The order is shared: WaveModel::Prop counts by these indexes, and the fixture's props array
// lists its templates the same way.
const std::array<std::string, 3> kPropNames = {"Fertilizer", "Taco", "Vase"};

// What one spawned enemy was: where it came from and its kind.
struct Spawned {
    // Index into the fixture's points, or -1 when the enemy stood on none of them; the model never
    // produces -1, so such an enemy always fails the comparison.
    int point;
    bool super;
    bool zombie;
    bool steve;
    ArmorType armor;
    // Compares all five fields, so a group with the right count but the wrong armour still
    // differs.
    bool operator==(const Spawned&) const = default;
};

// GoogleTest prints values through this operator, which makes a failed comparison readable.
std::ostream& operator<<(std::ostream& os, const Spawned& s) {
    return os << "{point " << s.point << (s.super ? " super" : "") << (s.zombie ? " zombie" : "")
              << (s.steve ? " steve" : "") << " armor " << static_cast<int>(s.armor) << "}";
}

// The wave rule written out again, draw by draw, on a generator of its own. Run beside the real
// director with the same seed, it must produce the same enemies from the same spawn points; any
// draw made out of order, or one too many, shows as a different sequence.
class WaveModel {
public:
    explicit WaveModel(uint64_t seed) : gen_(seed) {}

    // Grows over all waves in spawn order, and is compared with enemies sorted by creation order.
    std::vector<Spawned> enemies;
    std::array<int, 3> props{};
    std::map<std::string, int> groupHits;  // chance groups that came up, by name

    // The three pickup draws come first and are made in each wave, whatever the clock says.
    // Range(0, 100) yields 0 to 99, so <= 11 passes 12 values in 100, <= 4 passes 5 and <= 1
    // passes 2. A pickup that comes up draws its spawn point before the next pickup's chance is
    // drawn.
    void Wave(double t, bool night) {
        if (gen_.Range(0, 100) <= 11) Prop(0);
        if (gen_.Range(0, 100) <= 4) Prop(1);
        if (gen_.Range(0, 100) <= 1) Prop(2);

        // Upper limits are inclusive: 300 still belongs to this band and the next double above it
        // to the following one.
        if (t <= 300) {
            // The count is an argument, so it is drawn before Group draws any spawn point. No call
            // here has two drawing arguments, because C++ does not fix the order in which
            // arguments are evaluated.
            Group(gen_.Range(1, 3), false, false, false, ArmorType::None);
            if (Chance(0.01f, "zombie")) Group(1, false, true, false, ArmorType::None);
        } else if (t <= 600) {
            Group(gen_.Range(2, 4), false, false, false, ArmorType::None);
            // This count can be 0, and then the group draws no spawn points at all.
            Group(gen_.Range(0, 2), true, false, false, ArmorType::None);
            // Zombies in this band go straight to Group, so no super chance is drawn for them;
            // from the next band on they use Counted, which draws one.
            if (Chance(0.015f, "zombie")) Group(gen_.Range(1, 3), false, true, false, ArmorType::None);
            if (Chance(0.03f, "cone")) Counted(gen_.Range(1, 3), 0.2f, false, ArmorType::Cone);
            Night(0.08f, 1, 4, night);
        } else if (t <= 2000) {
            Group(gen_.Range(3, 6), false, false, false, ArmorType::None);
            Group(gen_.Range(1, 3), true, false, false, ArmorType::None);
            if (Chance(0.03f, "zombie")) Counted(gen_.Range(1, 4), 0.01f, true, ArmorType::None);
            if (Chance(0.05f, "cone")) Counted(gen_.Range(1, 4), 0.25f, false, ArmorType::Cone);
            // A fixed count of 1 costs no draw: after the chance comes the super draw, then a
            // single spawn point. Writing it as Range(1, 2) would give the same number but could
            // shift the sequence.
            if (Chance(0.01f, "bucket")) Counted(1, 0.2f, false, ArmorType::Bucket);
            Night(0.1f, 2, 4, night);
        } else if (t <= 5000) {
            Group(gen_.Range(3, 9), false, false, false, ArmorType::None);
            Group(gen_.Range(1, 4), true, false, false, ArmorType::None);
            if (Chance(0.05f, "zombie")) Counted(gen_.Range(2, 5), 0.025f, true, ArmorType::None);
            if (Chance(0.1f, "cone")) Counted(gen_.Range(2, 5), 0.3f, false, ArmorType::Cone);
            if (Chance(0.03f, "bucket")) Counted(gen_.Range(1, 4), 0.25f, false, ArmorType::Bucket);
            Night(0.12f, 2, 5, night);
        } else if (t <= 10000) {
            Group(gen_.Range(4, 12), false, false, false, ArmorType::None);
            Group(gen_.Range(2, 5), true, false, false, ArmorType::None);
            if (Chance(0.03f, "zombie")) Counted(gen_.Range(1, 3), 0.055f, true, ArmorType::None);
            if (Chance(0.05f, "cone")) Counted(gen_.Range(1, 3), 0.5f, false, ArmorType::Cone);
            if (Chance(0.05f, "bucket")) Counted(gen_.Range(2, 5), 0.35f, false, ArmorType::Bucket);
            Night(0.08f, 1, 5, night);
        } else {
            Group(gen_.Range(6, 16), false, false, false, ArmorType::None);
            Group(gen_.Range(3, 7), true, false, false, ArmorType::None);
            if (Chance(0.01f, "zombie")) Counted(1, 0.85f, true, ArmorType::None);
            if (Chance(0.03f, "cone")) Counted(gen_.Range(1, 3), 0.75f, false, ArmorType::Cone);
            if (Chance(0.1f, "bucket")) Counted(gen_.Range(3, 7), 0.5f, false, ArmorType::Bucket);
            // The last band is the only one with this chance, which is why only its test cases
            // list "screendoor".
            if (Chance(0.01f, "screendoor")) Counted(gen_.Range(1, 3), 0.75f, false, ArmorType::Screendoor);
            Night(0.05f, 1, 5, night);
        }
    }

private:
    // Uses up one Value whether or not it hits. Hits are counted by name so that a test can prove
    // a rare branch was really taken.
    bool Chance(float p, const std::string& name) {
        bool hit = gen_.Value() <= p;
        if (hit) ++groupHits[name];
        return hit;
    }
    // The count is drawn by the caller (first argument), the super chance after it.
    void Counted(int count, float superChance, bool zombie, ArmorType armor) {
        // One draw decides for the whole group, so its members are all super or all not.
        bool super = gen_.Value() <= superChance;
        Group(count, super, zombie, false, armor);
    }
    // The test is the complement of Chance: a value equal to p still passes. The hit is counted
    // before the day check, so "night chance" can be positive in a daytime run with no Steve in
    // it.
    void Night(float p, int min, int max, bool night) {
        if (gen_.Value() > p) return;
        ++groupHits["night chance"];
        if (!night) return;  // by day no count is drawn
        Group(gen_.Range(min, max), false, false, true, ArmorType::None);
    }
    // Draws one spawn point per enemy, in order; the other attributes are shared by the group. A
    // count of 3 costs three draws.
    void Group(int count, bool super, bool zombie, bool steve, ArmorType armor) {
        for (int k = 0; k < count; ++k)
            enemies.push_back({gen_.Range(0, kPoints), super, zombie, steve, armor});
    }
    void Prop(int type) {
        // The point itself is not compared, but the draw must be made or everything after it would
        // move up by one.
        gen_.Range(0, kPoints);
        ++props[static_cast<size_t>(type)];
    }

    Random gen_;
};

class WaveDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must run first: tests write statics such as Spawn::TotalTimer and
        // GameManager::DebugMode, and those would otherwise carry over into the next test in the
        // same process.
        engine::ClassState::ResetAll();
        Random::InitState(kSeed);

        // PlayedCount looks sounds up by these names, so "sound 2" is the clip at index 2 of the
        // manager's Sounds.
        for (size_t i = 0; i < clips.size(); ++i) clips[i].name = "sound " + std::to_string(i);
        auto& manager = world.CreateObject("GameManager").AddComponent<GameManager>();
        for (auto& clip : clips) manager.Sounds.push_back(&clip);

        for (int i = 0; i < kPoints; ++i) {
            SceneObject& point = world.CreateObject("SpawnPoint" + std::to_string(i));
            point.transform().SetPosition(PointPosition(i));
            points.push_back(&point);
        }
        spawn = &world.CreateObject("Spawn").AddComponent<Spawn>();
        // Added in index order, so a drawn index i means the point at PointPosition(i), which is
        // what PointOf maps back.
        for (SceneObject* p : points) spawn->sp.emplace_back(p);
        spawn->Brain = &enemy;
    }

    // Points share x = 8 and step down by 1.25: y is 3, 1.75, 0.5, -0.75, -2 and -3.25. All of
    // these are exact in a float, which PointOf needs for its == comparisons.
    static Vec3 PointPosition(int i) { return {8.f, 3.f - 1.25f * static_cast<float>(i), 0.f}; }

    void FillProps() {
        for (size_t i = 0; i < props.size(); ++i) GameManager::Props[i] = &props[i];
    }

    // Enemies in the order they were created.
    std::vector<Brain*> Enemies() const {
        // The order of the search result is not relied on; sorting by the sprites' creation order
        // gives the sequence in which the director spawned them.
        std::vector<Brain*> out = world.FindComponents<Brain>(true);
        std::sort(out.begin(), out.end(), [](Brain* a, Brain* b) {
            return a->GetComponent<engine::SpriteRenderer>()->creationOrder() <
                   b->GetComponent<engine::SpriteRenderer>()->creationOrder();
        });
        return out;
    }

    // The spawn point an object stands on, or -1.
    int PointOf(const SceneObject& g, float xShift = 0.f) const {
        // Compares exactly, without a tolerance, so an enemy that has moved even slightly no
        // longer counts as standing on its point.
        Vec3 at = g.transform().position();
        for (int i = 0; i < kPoints; ++i) {
            Vec3 p = PointPosition(i);
            if (at.x == p.x + xShift && at.y == p.y && at.z == p.z) return i;
        }
        return -1;
    }

    // What the director spawned, checked against its sorting order rule on the way.
    std::vector<Spawned> Observed() const {
        std::vector<Spawned> out;
        for (Brain* b : Enemies()) {
            int point = PointOf(b->sceneObject());
            // A wave enemy sorts at its point plus 2, and a zombie one higher: at point 3 that is
            // 5, or 6 for a zombie. EXPECT lets the remaining enemies be checked after a mismatch.
            EXPECT_EQ(b->GetComponent<engine::SpriteRenderer>()->sortingOrder,
                      point + 2 + (b->isZombie ? 1 : 0));
            out.push_back({point, b->isSuper, b->isZombie, b->isSteve, b->armortype});
        }
        return out;
    }

    int CountNamed(const std::string& name) const {
        int n = 0;
        // An object whose tag has been changed is left out, even if its name matches.
        for (SceneObject* g : world.FindAllWithTag("Supply"))
            if (g->name() == name) ++n;
        return n;
    }

    // One wave right now, at the clock as it stands (no frame passes, so no time either).
    void ReleaseWaveNow() {
        // Any value beyond the longest interval, 6 s, makes the wave due at every level. OnTick is
        // called directly because world.Step would also move the clock.
        spawn->Timer = 1000.f;
        spawn->OnTick();
    }

    // Only queues the event; the director sees it during the next world.Step.
    void Press(KeyCode key) { world.input().QueueKey(key, true); }
    // Queues the key-up events. A test that presses the same key twice must release it and step in
    // between, so that the second press is a new one.
    void ReleaseAll(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) world.input().QueueKey(k, false);
    }

    size_t PlayedCount(const std::string& clip) {
        // The cast is unchecked, so the world has to be running on the headless backend, whose
        // list of played sounds is searched here.
        const auto& played = static_cast<engine::HeadlessAudio&>(world.audio()).played();
        return static_cast<size_t>(std::count_if(
            played.begin(), played.end(), [&](const engine::PlayedSound& s) { return s.clip == clip; }));
    }

    World world;
    std::array<engine::AudioClip, 39> clips;
    EnemyTemplate enemy;
    std::array<PropTemplate, 3> props{PropTemplate{"Fertilizer", false}, PropTemplate{"Taco", false},
                                      PropTemplate{"Vase", true}};
    std::vector<SceneObject*> points;
    Spawn* spawn = nullptr;
};

// ---- the difficulty table ------------------------------------------------------------------------

struct DifficultyCase {
    // Clock value in seconds set before the tick; level and interval are what the director must
    // derive from it.
    double t;
    uint32_t level;
    float interval;
};

// WithParamInterface adds GetParam to a fixture that already derives from Test; TestWithParam
// would bring in a second Test base.
class DifficultyTableTest : public WaveDirectorTest, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(DifficultyTableTest, LevelAndIntervalFollowTheClock) {
    const DifficultyCase& c = GetParam();
    Spawn::TotalTimer = c.t;
    // With the timer at 0 no wave is due, since the smallest interval is 0.25 s, and the tick only
    // works out level and interval.
    spawn->Timer = 0.f;
    world.Step(0.f);  // a frame tick that moves no clock
    EXPECT_EQ(Spawn::TotalLevel, c.level) << "t = " << c.t;
    EXPECT_EQ(spawn->EndTimer, c.interval) << "t = " << c.t;
    EXPECT_EQ(Spawn::TotalTimer, c.t);
}

// Gives a double one or two representable steps above t, for positive t. For 300 the step is about
// 5.7e-14, far too small for a float to hold, so these rows also fail if the clock is narrowed to
// float before the comparison.
constexpr double Above(double t) {
    return t + t * std::numeric_limits<double>::epsilon();
}

// Each boundary appears twice, on the limit, where the lower level still holds, and just above it.
// The 2000 row is not a limit of this table: level 3 runs from above 1200 to 3600, although the
// wave bands split at 2000.
INSTANTIATE_TEST_SUITE_P(
    Rows, DifficultyTableTest,
    ::testing::Values(DifficultyCase{0.0, 0, 6.f}, DifficultyCase{300.0, 0, 6.f},
                      DifficultyCase{Above(300.0), 1, 5.f}, DifficultyCase{600.0, 1, 5.f},
                      DifficultyCase{Above(600.0), 2, 3.5f}, DifficultyCase{1200.0, 2, 3.5f},
                      DifficultyCase{Above(1200.0), 3, 2.33f}, DifficultyCase{2000.0, 3, 2.33f},
                      DifficultyCase{3600.0, 3, 2.33f}, DifficultyCase{Above(3600.0), 4, 1.5f},
                      DifficultyCase{7200.0, 4, 1.5f}, DifficultyCase{Above(7200.0), 5, 0.75f},
                      DifficultyCase{14400.0, 5, 0.75f}, DifficultyCase{Above(14400.0), 6, 0.25f},
                      DifficultyCase{1e9, 6, 0.25f}));

// ---- the wave clock -------------------------------------------------------------------------------

TEST_F(WaveDirectorTest, FirstWaveComesAfterOneFullIntervalAndResetsTheTimer) {
    // 6 / (1/64) is exactly 384 frames. The loop runs 383 of them and leaves the timer at
    // 5.984375, one frame short.
    const int framesToWave = static_cast<int>(6.f / kFrame);
    for (int i = 0; i < framesToWave - 1; ++i) world.Step(kFrame);
    EXPECT_TRUE(Enemies().empty());
    EXPECT_FLOAT_EQ(spawn->Timer, 6.f - kFrame);

    // Frame 384 brings the timer to exactly 6, so this also requires a wave to be released when
    // the timer equals the interval, not only when it exceeds it.
    world.Step(kFrame);
    EXPECT_FALSE(Enemies().empty());
    EXPECT_EQ(spawn->Timer, 0.f);
    EXPECT_EQ(Spawn::TotalTimer, 6.0);
    EXPECT_EQ(Spawn::TotalLevel, 0u);
}

TEST_F(WaveDirectorTest, IntervalShrinksAsSoonAsTheClockPassesABoundary) {
    // The next wave is due after 6 s at level 0, but from t > 300 the interval is 5 s.
    Spawn::TotalTimer = 299.5;
    int frames = 0;
    // The frame cap ends the loop if no wave ever comes; the check on frames then fails instead of
    // the test hanging.
    while (Enemies().empty() && frames < 1000) {
        world.Step(kFrame);
        ++frames;
    }
    // The timer starts at 0 and the clock passes 300 after about half a second, so the 5 s
    // interval is in force long before the timer reaches it: 320 frames, and 299.5 + 5 = 304.5.
    // With the old interval it would take 384.
    EXPECT_EQ(frames, static_cast<int>(5.f / kFrame));
    EXPECT_EQ(Spawn::TotalTimer, 304.5);
    EXPECT_EQ(Spawn::TotalLevel, 1u);
}

TEST_F(WaveDirectorTest, NothingAdvancesInDebugModeOrWhileTimeIsFrozen) {
    GameManager::DebugMode = true;
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    EXPECT_EQ(spawn->Timer, 0.f);
    EXPECT_EQ(Spawn::TotalTimer, 0.0);

    GameManager::DebugMode = false;
    engine::Time::SetTimeScale(0.f);
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    EXPECT_EQ(spawn->Timer, 0.f);
    EXPECT_EQ(Spawn::TotalTimer, 0.0);

    // Shows that both clocks follow scaled time: a frame of 1/64 s at scale 2 adds 1/32 s.
    engine::Time::SetTimeScale(2.f);
    world.Step(kFrame);
    EXPECT_EQ(spawn->Timer, 2.f * kFrame);
    EXPECT_EQ(Spawn::TotalTimer, 2.0 * kFrame);
}

// Debug mode stops the clocks from advancing but not the check for a due wave. The timer is preset
// to the full level 0 interval, so the release needs no further time.
TEST_F(WaveDirectorTest, DebugModeStillReleasesAWaveWhoseTimerIsAlreadyDue) {
    GameManager::DebugMode = true;
    spawn->Timer = 6.f;
    world.Step(kFrame);
    EXPECT_FALSE(Enemies().empty());
    EXPECT_EQ(spawn->Timer, 0.f);
}

// ---- the waves: every draw in the written order -----------------------------------------------------

struct BandCase {
    double t;
    std::vector<std::string> groups;  // chance groups the run must have exercised
};

class WaveBandTest : public WaveDirectorTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(WaveBandTest, EnemiesAndPickupsMatchTheRuleDrawForDraw) {
    const BandCase& c = GetParam();
    // The rarest chance is 1 in 100, so about ten hits are expected in this many waves. The seed
    // is fixed, so the outcome is the same in each run.
    constexpr int kWaves = 1000;
    FillProps();
    // With night on, the Steve groups really spawn and their count and point draws are compared
    // too.
    DayNightCycle::isNight = true;
    Spawn::TotalTimer = c.t;

    WaveModel model(kSeed);
    for (int w = 0; w < kWaves; ++w) {
        ReleaseWaveNow();
        model.Wave(c.t, true);
    }

    // Confirms that the clock stood still, so all the waves were drawn from the same band.
    EXPECT_EQ(Spawn::TotalTimer, c.t);
    std::vector<Spawned> observed = Observed();
    // The sizes must match before the loop indexes both lists. The loop stops at the first
    // difference, because after one misplaced draw the rest of the sequence is meaningless.
    ASSERT_EQ(observed.size(), model.enemies.size());
    for (size_t i = 0; i < observed.size(); ++i) ASSERT_EQ(observed[i], model.enemies[i]) << "enemy " << i;
    for (size_t k = 0; k < kPropNames.size(); ++k)
        EXPECT_EQ(CountNamed(kPropNames[k]), model.props[k]) << kPropNames[k];

    // The run is only a proof if the rare groups came up in it.
    for (const std::string& g : c.groups)
        EXPECT_GT(model.groupHits[g], 0) << g << " never came up at t = " << c.t;
    for (int k = 0; k < 3; ++k) EXPECT_GT(model.props[static_cast<size_t>(k)], 0);
}

// Covers both sides of each band limit, plus 0 and a value well inside the last band. The names
// are the chances WaveModel::Wave can raise at that clock: below the first limit only the zombie
// one, so asking for "cone" there would fail.
INSTANTIATE_TEST_SUITE_P(
    Bands, WaveBandTest,
    ::testing::Values(BandCase{0.0, {"zombie"}}, BandCase{300.0, {"zombie"}},
                      BandCase{Above(300.0), {"zombie", "cone", "night chance"}},
                      BandCase{600.0, {"zombie", "cone", "night chance"}},
                      BandCase{Above(600.0), {"zombie", "cone", "bucket", "night chance"}},
                      BandCase{2000.0, {"zombie", "cone", "bucket", "night chance"}},
                      BandCase{Above(2000.0), {"zombie", "cone", "bucket", "night chance"}},
                      BandCase{5000.0, {"zombie", "cone", "bucket", "night chance"}},
                      BandCase{Above(5000.0), {"zombie", "cone", "bucket", "night chance"}},
                      BandCase{10000.0, {"zombie", "cone", "bucket", "night chance"}},
                      BandCase{Above(10000.0), {"zombie", "cone", "bucket", "screendoor", "night chance"}},
                      BandCase{20000.0, {"zombie", "cone", "bucket", "screendoor", "night chance"}}));

// At t = 3000 the night chance is 0.12, so about 36 of the 300 waves reach it. The night group is
// the last draw of a wave; a count drawn by day would therefore show as a shifted sequence from
// the following wave on.
TEST_F(WaveDirectorTest, ByDayTheNightGroupDrawsItsChanceButNoCount) {
    constexpr int kWaves = 300;
    Spawn::TotalTimer = 3000.0;
    DayNightCycle::isNight = false;

    WaveModel model(kSeed);
    for (int w = 0; w < kWaves; ++w) {
        ReleaseWaveNow();
        model.Wave(3000.0, false);
    }

    EXPECT_GT(model.groupHits["night chance"], 0);
    std::vector<Spawned> observed = Observed();
    EXPECT_EQ(observed, model.enemies);
    EXPECT_TRUE(std::none_of(observed.begin(), observed.end(), [](const Spawned& s) { return s.steve; }));
}

// The two tables split at different times: level 3 starts above 1200, while the wave band for 600
// to 2000 includes 2000 itself.
TEST_F(WaveDirectorTest, AtTwoThousandSecondsTheWaveUsesTheEarlierBandAtLevelThree) {
    Spawn::TotalTimer = 2000.0;
    WaveModel model(kSeed);
    ReleaseWaveNow();
    model.Wave(2000.0, false);
    EXPECT_EQ(Spawn::TotalLevel, 3u);
    EXPECT_EQ(Observed(), model.enemies);
    // 600 < t <= 2000 has three to five ordinary enemies; the next band up to eight.
    int normal = 0;
    // Adds 1 for each enemy that is neither super, zombie nor armoured. Steve needs no exclusion,
    // as the model ran by day. Range(3, 6) guarantees at least three.
    for (const Spawned& s : model.enemies) normal += !s.super && !s.zombie && s.armor == ArmorType::None;
    EXPECT_GE(normal, 3);
}

// At t = 400 a wave has at least two ordinary enemies, so one sound shows that it is not played
// once per enemy.
TEST_F(WaveDirectorTest, AWavePlaysTheSpawnSoundOnceUnderTheRateLimit) {
    Spawn::TotalTimer = 400.0;
    ReleaseWaveNow();
    EXPECT_EQ(PlayedCount("sound 2"), 1u);
}

// ---- debug keys ------------------------------------------------------------------------------------

class DebugKeysTest : public WaveDirectorTest {
protected:
    void SetUp() override {
        // Has to come before the flags below are set, because it resets the static state.
        WaveDirectorTest::SetUp();
        FillProps();
        GameManager::DebugMode = true;
        GameManager::isMove_Enemy = false;  // keep custom enemies where they were placed
        world.Step(kFrame);                 // the manager's activation
        // Seeds again after the step, so that nothing drawn during it counts and a test's own
        // Random(kSeed) starts level with the global generator.
        Random::InitState(kSeed);
    }
    int PropCount() const { return CountNamed("Fertilizer") + CountNamed("Taco") + CountNamed("Vase"); }
};

// Repeats the key's draws on a second generator in the same order, then compares each enemy with
// the results. The draw order is part of what is tested: swapping two lines here would change
// every value after them.
TEST_F(DebugKeysTest, RightAltStartsACustomSpawnWithItsDrawsInOrder) {
    Random gen(kSeed);
    const int num = gen.Range(1, 6);
    const int row = gen.Range(0, 6);
    const int hp = gen.Range(100, 100000);
    const float size = gen.Range(1.f, 5.f);
    const float speed = gen.Range(1.f, 5.f);
    // In milliseconds, 100 to 4999; divided by 1000.0 wherever it is compared with the clock.
    const int interval = gen.Range(100, 5000);
    const int damage = gen.Range(10, 100000);
    const int armorhp = gen.Range(75, 75000);
    const bool super = gen.Value() <= 0.25f;
    const bool zombie = gen.Value() <= 0.25f;
    (void)row;  // drawn, but a random spawn ignores it

    // Delete in the same frame loses to Right Alt.
    Press(KeyCode::RightAlt);
    // If Delete acted as well, pickups would appear and its draws would disturb the sequence.
    Press(KeyCode::Delete);
    world.Step(kFrame);
    ReleaseAll({KeyCode::RightAlt, KeyCode::Delete});
    EXPECT_EQ(PropCount(), 0);

    // Step until every enemy is out, noting the clock at each arrival.
    std::vector<double> arrivals{world.clock().time};
    // Upper limit for the whole release: for each enemy its interval plus 0.1 s of slack for
    // waiting on frames, and one more second. The first enemy is already out after the press, so
    // the arrivals list starts with the current clock.
    const double end = world.clock().time + num * (interval / 1000.0 + 0.1) + 1.0;
    while (world.clock().time < end) {
        size_t before = Enemies().size();
        world.Step(kFrame);
        if (Enemies().size() > before) arrivals.push_back(world.clock().time);
    }

    std::vector<Brain*> enemies = Enemies();
    ASSERT_EQ(static_cast<int>(enemies.size()), num);
    for (int i = 0; i < num; ++i) {
        Brain* b = enemies[static_cast<size_t>(i)];
        // Spawn points are drawn one per enemy as it is released, after the ten parameters above,
        // so gen simply carries on. Anything else drawing from the global generator between two
        // releases would break this.
        const int point = gen.Range(0, kPoints);
        SCOPED_TRACE("enemy " + std::to_string(i));
        EXPECT_EQ(PointOf(b->sceneObject()), point);
        EXPECT_TRUE(b->isCustom);
        EXPECT_EQ(b->Health, static_cast<float>(hp));
        EXPECT_EQ(b->currentHealth, static_cast<float>(hp));
        EXPECT_EQ(b->Size, size);
        EXPECT_EQ(b->Speed, speed);
        EXPECT_EQ(b->Damage, damage);
        EXPECT_EQ(b->ArmorHealth, static_cast<float>(armorhp));
        EXPECT_EQ(b->isSuper, super);
        EXPECT_EQ(b->isZombie, zombie);
        EXPECT_TRUE(b->isShowHp);
        EXPECT_FALSE(b->isSteve);
        EXPECT_FALSE(b->isHypnotized);
        EXPECT_EQ(b->armortype, ArmorType::None);
        // Unlike a wave enemy, a custom one adds its index in the burst, and zombies get no extra
        // step: the third enemy (i = 2) at point 4 sorts at 8.
        EXPECT_EQ(b->GetComponent<engine::SpriteRenderer>()->sortingOrder, point + i + 2);
    }
    // Enemies come one interval plus one frame apart; the interval lies in [0.1, 5) s.
    EXPECT_GE(interval, 100);
    EXPECT_LT(interval, 5000);
    // Arrivals are noted at frame ends, hence the tolerance of one frame. With an interval of 100
    // ms the expected gap is 0.1156 s, while the nearest whole frames are 7 (0.1094 s) and 8
    // (0.125 s).
    for (size_t i = 1; i < arrivals.size(); ++i)
        EXPECT_NEAR(arrivals[i] - arrivals[i - 1], interval / 1000.0 + kFrame, kFrame) << "arrival " << i;
}

TEST_F(DebugKeysTest, RightAltSuperAndZombieOddsFollowTheirDraws) {
    // One press per seed: enough samples that a wrong threshold or draw order shows.
    int supers = 0, zombies = 0;
    for (uint64_t seed = 1; seed <= 64; ++seed) {
        Random probe(seed);
        // Past num, row, hp, size, speed, interval, damage and armour health.
        for (auto [min, max] : {std::pair{1, 6}, {0, 6}, {100, 100000}}) probe.Range(min, max);
        // Size and speed are float draws; integer arguments would select the other overload and
        // return whole numbers.
        probe.Range(1.f, 5.f);
        probe.Range(1.f, 5.f);
        for (auto [min, max] : {std::pair{100, 5000}, {10, 100000}, {75, 75000}}) probe.Range(min, max);
        const bool super = probe.Value() <= 0.25f;
        const bool zombie = probe.Value() <= 0.25f;

        // Earlier presses still release enemies; the key's own comes first in the frame, since
        // frame ticks run before routines resume.
        const size_t before = Enemies().size();
        // Seeded right before the press, so the key's parameters are the first draws. Routines
        // from earlier presses draw from the same generator, but only later in the frame.
        Random::InitState(seed);
        Press(KeyCode::RightAlt);
        world.Step(kFrame);
        ReleaseAll({KeyCode::RightAlt});
        ASSERT_GT(Enemies().size(), before);
        // Enemies() is in creation order, so index "before" is the first enemy made in this frame,
        // the one belonging to this press.
        Brain* newest = Enemies()[before];
        // Lets the queued release take effect, so the next seed's Right Alt is a new press.
        world.Step(kFrame);

        EXPECT_EQ(newest->isSuper, super) << "seed " << seed;
        EXPECT_EQ(newest->isZombie, zombie) << "seed " << seed;
        supers += super;
        zombies += zombie;
    }
    // Both outcomes occurred, so the comparisons above could tell the thresholds apart.
    EXPECT_GT(supers, 0);
    EXPECT_LT(supers, 64);
    EXPECT_GT(zombies, 0);
    EXPECT_LT(zombies, 64);
}

TEST_F(DebugKeysTest, DeleteSpawnsOneToFourOfEachPickupType) {
    Random gen(kSeed);
    std::array<int, 3> expected{};
    for (int& n : expected) {
        // The draws are nested by type: a count of 1 to 4, then one point for each pickup, and
        // only then the next type's count.
        n = gen.Range(1, 5);
        for (int k = 0; k < n; ++k) gen.Range(0, kPoints);
    }
    Press(KeyCode::Delete);
    world.Step(kFrame);
    for (size_t k = 0; k < kPropNames.size(); ++k)
        EXPECT_EQ(CountNamed(kPropNames[k]), expected[k]) << kPropNames[k];
    // The draws were exactly those: the generator is where the model left it.
    EXPECT_EQ(Random::Global().NextU64(), gen.NextU64());
}

TEST_F(DebugKeysTest, ZSpawnsAVaseAndTurnsEverySupplyVaseGold) {
    SceneObject* shelved = world.Instantiate(props[2]);  // a vase taken out of the "Supply" searches
    shelved->SetTag("Untagged");
    SceneObject* drifting = world.Instantiate(props[2]);
    ASSERT_EQ(drifting->GetComponent<Vase>()->random, 5);

    Press(KeyCode::Z);
    world.Step(kFrame);
    // Counts the drifting vase and the one the key made; the shelved one has lost its tag.
    EXPECT_EQ(CountNamed("Vase"), 2);
    for (SceneObject* g : world.FindAllWithTag("Supply")) {
        // GetComponent can be dereferenced directly because only vases carry the tag in this test.
        EXPECT_EQ(g->GetComponent<Vase>()->random, 0);
        engine::Color c = g->GetComponent<engine::SpriteRenderer>()->color;
        // The two channels are 235/255 and 4/255.
        EXPECT_FLOAT_EQ(c.g, 0.92156863f);
        EXPECT_FLOAT_EQ(c.b, 0.015686275f);
    }
    EXPECT_EQ(shelved->GetComponent<Vase>()->random, 5);
}

// Z is passed over when the time scale is 0, and the search for a pressed key goes on to Right
// Shift. The five enemies prove that the frame was not simply ignored.
TEST_F(DebugKeysTest, ZIsDeadWhileTimeIsFrozenAndTheNextKeyActsInstead) {
    SceneObject* drifting = world.Instantiate(props[2]);
    engine::Time::SetTimeScale(0.f);
    Press(KeyCode::Z);
    Press(KeyCode::RightShift);
    world.Step(kFrame);
    // Only the drifting vase made by the test itself.
    EXPECT_EQ(CountNamed("Vase"), 1);
    EXPECT_EQ(drifting->GetComponent<Vase>()->random, 5);
    EXPECT_EQ(Enemies().size(), 5u);
}

TEST_F(DebugKeysTest, RightShiftSpawnsFiveOrdinaryEnemies) {
    Press(KeyCode::RightShift);
    world.Step(kFrame);
    std::vector<Brain*> enemies = Enemies();
    ASSERT_EQ(enemies.size(), 5u);
    for (Brain* b : enemies) {
        EXPECT_FALSE(b->isSuper || b->isZombie || b->isSteve || b->isCustom);
        EXPECT_EQ(b->armortype, ArmorType::None);
    }
}

TEST_F(DebugKeysTest, KeysDoNothingOutsideDebugMode) {
    GameManager::DebugMode = false;
    // A value each experience key would change: End, for instance, would turn 7 into 70000.
    Player::CurExp = 7;
    for (KeyCode k : {KeyCode::RightAlt, KeyCode::Delete, KeyCode::Z, KeyCode::RightShift, KeyCode::End})
        Press(k);
    world.Step(kFrame);
    EXPECT_TRUE(Enemies().empty());
    EXPECT_EQ(PropCount(), 0);
    EXPECT_EQ(Player::CurExp, 7u);
}

struct ExpCase {
    KeyCode key;
    uint32_t curExp;
    uint32_t curMaxExp;
    uint32_t expected;
};

class ExperienceKeyTest : public DebugKeysTest, public ::testing::WithParamInterface<ExpCase> {};

// Runs one key press on preset values. All fields are uint32_t, so results beyond the range wrap
// modulo 2^32 and are compared as such.
TEST_P(ExperienceKeyTest, SetsExperienceInUnsignedArithmetic) {
    const ExpCase& c = GetParam();
    Player::CurExp = c.curExp;
    Player::CurMaxExp = c.curMaxExp;
    Press(c.key);
    world.Step(kFrame);
    EXPECT_EQ(Player::CurExp, c.expected);
}

// End gives 100 from 0 and otherwise multiplies by 10000: 500000 becomes 5000000000, less
// 4294967296 leaves 705032704. Page Up divides before it multiplies, so 1234 gives 12 × 7 = 84 and
// anything below 100 gives 0. Page Down sets the maximum minus one, which wraps when the maximum
// is 0.
INSTANTIATE_TEST_SUITE_P(Keys, ExperienceKeyTest,
                         ::testing::Values(ExpCase{KeyCode::End, 0, 500, 100},
                                           ExpCase{KeyCode::End, 7, 500, 70000},
                                           ExpCase{KeyCode::End, 500000, 1, 705032704u},  // wraps
                                           ExpCase{KeyCode::PageUp, 3, 1234, 84},         // 1234 / 100 × 7
                                           ExpCase{KeyCode::PageUp, 3, 99, 0},
                                           ExpCase{KeyCode::PageDown, 3, 1234, 1233},
                                           ExpCase{KeyCode::PageDown, 3, 0, 4294967295u}));

// The starting values make the three keys distinguishable: Page Up gives 84, Page Down 1233 and
// End 70000. Page Up is queued last and still wins, so the order of the director's list decides,
// not the order of the presses.
TEST_F(DebugKeysTest, OnlyTheFirstKeyOfTheListActs) {
    Player::CurExp = 7;
    Player::CurMaxExp = 1234;
    Press(KeyCode::End);
    Press(KeyCode::PageDown);
    Press(KeyCode::PageUp);
    world.Step(kFrame);
    EXPECT_EQ(Player::CurExp, 84u);  // Page Up comes before Page Down and End

    // Without the release and a step, End would still be held from the first half and its second
    // press would not be a new one.
    ReleaseAll({KeyCode::End, KeyCode::PageDown, KeyCode::PageUp});
    world.Step(kFrame);
    Press(KeyCode::End);
    Press(KeyCode::RightShift);
    world.Step(kFrame);
    EXPECT_EQ(Enemies().size(), 5u);
    EXPECT_EQ(Player::CurExp, 84u);
}

// ---- a long run, for eyes rather than assertions --------------------------------------------------

// Twenty minutes of game time (or ARENA_WAVE_SIM minutes) with the real day-night cycle; prints
// the enemy mix by wave band. Off unless ARENA_WAVE_SIM is set.
TEST_F(WaveDirectorTest, SimulatedRunEnemyMixByBand) {
    const char* minutes = std::getenv("ARENA_WAVE_SIM");
    if (!minutes) GTEST_SKIP() << "set ARENA_WAVE_SIM=<minutes> to run";
    // atof returns 0 for text that is not a number, so such a value, or anything below 1, runs one
    // minute.
    double seconds = std::max(1.0, std::atof(minutes)) * 60.0;

    world.CreateObject("DayNight").AddComponent<DayNightCycle>();
    struct Mix {
        int waves = 0, ordinary = 0, super = 0, zombie = 0, cone = 0, bucket = 0, screendoor = 0, steve = 0;
        double nightSeconds = 0;
    };
    const std::array<const char*, 6> names = {"t<=300",       "300<t<=600",    "600<t<=2000",
                                              "2000<t<=5000", "5000<t<=10000", "t>10000"};
    // Returns the index of the first limit that t does not exceed, so 300 gives 0 and 301 gives 1.
    // Beyond the last limit find_if returns the end, which is index 5, the open band.
    auto bandOf = [](double t) {
        const std::array<double, 5> up = {300, 600, 2000, 5000, 10000};
        return static_cast<size_t>(std::find_if(up.begin(), up.end(), [t](double u) { return t <= u; }) -
                                   up.begin());
    };
    std::array<Mix, 6> mix{};
    // Enemies stay in the world for many frames; remembering their ids counts each one once, in
    // the band where it was first seen.
    std::set<uint64_t> seen;
    const float dt = 1.f / 60.f;
    while (Spawn::TotalTimer < seconds) {
        world.Step(dt);
        Mix& m = mix[bandOf(Spawn::TotalTimer)];
        if (DayNightCycle::isNight) m.nightSeconds += dt;
        // Time is added each frame, so after a step the timer reads exactly 0 only if a wave was
        // just released.
        if (spawn->Timer == 0.f) ++m.waves;
        for (Brain* b : world.FindComponents<Brain>(true)) {
            engine::ObjectId id = b->objectId();
            // Packs index and generation into one 64-bit key, so an object that takes over an
            // index under a new generation counts as new.
            if (!seen.insert((uint64_t{id.index} << 32) | id.generation).second) continue;
            // Kinds exclude each other; "super" counts every super enemy, whatever its kind.
            if (b->isSteve)
                ++m.steve;
            else if (b->isZombie)
                ++m.zombie;
            else if (b->armortype == ArmorType::Cone)
                ++m.cone;
            else if (b->armortype == ArmorType::Bucket)
                ++m.bucket;
            else if (b->armortype == ArmorType::Screendoor)
                ++m.screendoor;
            else if (!b->isSuper)
                ++m.ordinary;
            // Outside the chain above on purpose: a super cone adds to both columns, while a super
            // enemy without a special kind adds only to this one.
            if (b->isSuper) ++m.super;
        }
    }
    std::printf("%-14s %6s %7s %9s %6s %7s %5s %6s %6s %6s\n", "band", "waves", "night s", "ordinary",
                "super", "zombie", "cone", "bucket", "screen", "steve");
    for (size_t i = 0; i < mix.size(); ++i) {
        const Mix& m = mix[i];
        // Bands the run never reached are left out of the table.
        if (m.waves == 0) continue;
        std::printf("%-14s %6d %7.0f %9d %6d %7d %5d %6d %6d %6d\n", names[i], m.waves, m.nightSeconds,
                    m.ordinary, m.super, m.zombie, m.cone, m.bucket, m.screendoor, m.steve);
    }
    // What must hold in any run: no Steve without night, no super or armour in the first band.
    for (const Mix& m : mix) {
        // Exact comparison with 0 works because the sum only ever has positive steps added to it.
        if (m.nightSeconds == 0) {
            EXPECT_EQ(m.steve, 0);
        }
    }
    // Follows from the first band's rule, which draws ordinary enemies and zombies only and never
    // tries the night group.
    EXPECT_EQ(mix[0].super + mix[0].cone + mix[0].bucket + mix[0].steve, 0);
    // Holds even for the shortest run: 60 s at an interval of 6 s gives about ten waves.
    EXPECT_GT(mix[0].waves, 0);
}

}  // namespace

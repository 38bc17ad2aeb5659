// The four straight shots flown into real enemies and armour: damage by level and by stage,
// the snow pea's slowdown and tags, piercing and hit counts, the chomper's bite through armour,
// and which hits are heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "Script/Bullet/CactusBullet.h"
#include "Script/Bullet/ChomperBullet.h"
#include "Script/Bullet/DiamondBullet.h"
#include "Script/Bullet/SnowPea.h"
#include "SoundIds.h"

using engine::SceneObject;
using engine::Vec3;
using engine::World;
using ArmorType = GameManager::ArmorType;

namespace {

using enemyfixture::kFrame;

// The chomper's bite effect, reduced to an object that stays where it was made.
class DevourTemplate : public engine::Template {
public:
    // The object gets no component that would move or remove it, so a test can count the effects
    // at the end and read where each was made. The tag is what Effects() searches for.
    SceneObject& Build(World& world, engine::Transform* parent) const override {
        SceneObject& g = world.CreateUnbuilt("Brain Devour Effect");
        g.SetTag("Effect");
        if (parent) g.transform().SetParent(parent, false);
        return g;
    }
};

// The collision box of every target the shots meet.
constexpr engine::Vec2 kTargetBox{0.3f, 0.3f};

// Shared by the tests of all four shots. The effect table is given the address of devour, so the
// template is a member and lasts as long as the test that may build from it.
class StraightShotTest : public enemyfixture::Fixture {
protected:
    StraightShotTest() : Fixture(20240613) {}

    void SetUp() override {
        Fixture::SetUp();
        GameManager::Effects[static_cast<size_t>(GameManager::EffectType::BrainDevour)] = &devour;
    }

    // A custom enemy at a pace of 3: every value as given, nothing drawn at activation.
    Brain& Target(float health, Vec3 at, const std::function<void(Brain&)>& setup = {}) {
        return Custom(
            health,
            [&](Brain& b) {
                // Set before the caller's setup runs, so a test can still replace it. A pace of 3
                // makes the snow pea's slowdown to a third come out as exactly 1.
                b.Speed = 3.f;
                if (setup) setup(b);
            },
            at, kTargetBox);
    }
    // Armour on its own, worn by `owner` from a distance, so that a shot meets only the armour.
    Armor& WornBy(Brain* owner, ArmorType type, float health, Vec3 at) {
        // One value serves for both health arguments, so the armour starts undamaged.
        Armor& a = LooseArmor(type, health, health, at, kTargetBox);
        a.Owner = owner;
        return a;
    }
    // A shot as the firing code leaves it: created, fields set, activated on the next frame.
    template <class K>
    K& Fire(Vec3 at, const std::function<void(K&)>& setup = {}, const char* tag = "Bullet") {
        // The shot is not yet active when setup runs, so flags such as isCustom are in place when
        // it activates. What activation writes itself, such as the cactus's speed, replaces the
        // value given here.
        SceneObject& g = world.CreateObject("Shot");
        // The tag is more than a label: for a snow pea it decides both the aim and whether the pea
        // passes through enemies.
        g.SetTag(tag);
        g.transform().SetPosition(at);
        g.AddComponent<engine::BoxCollider2D>().SetSize({0.2f, 0.2f});
        K& k = g.AddComponent<K>();
        if (setup) setup(k);
        // The id is noted while the shot exists, because tests ask Alive about shots that may have
        // been removed by then.
        ids[&k] = k.objectId();
        return k;
    }
    void Fly(float seconds) {
        // Rounded to the nearest whole frame: a quotient that falls just under a whole number
        // would lose a frame if it were cut off. Fly(kFrame) is exactly one step.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) world.Step(kFrame);
    }
    int Clanks() {
        int n = 0;
        // An armour hit may sound as any of the five clips from 26 to 30, so their counts are
        // added up.
        for (int i = 26; i <= 30; ++i) n += Played(i);
        return n;
    }
    std::vector<SceneObject*> Effects() const { return world.FindAllWithTag("Effect"); }

    DevourTemplate devour;
};

// ---- cactus -------------------------------------------------------------------------------

struct LevelCase {
    uint32_t level;
    int32_t damage;
};

// GoogleTest wants names that are unique within a suite and made of letters and digits; level 9
// gives "level9".
std::string LevelName(const ::testing::TestParamInfo<LevelCase>& p) {
    return std::string("level").append(std::to_string(p.param.level));
}

class CactusLevelTest : public StraightShotTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CactusLevelTest, HitsTheEnemyForItsLevelsDamageWithTheEnemysOwnHitSound) {
    // The level has to stand before the shot's first frame, so it is set ahead of Fire.
    Player::CurLevel = GetParam().level;
    // Enough health to outlive the largest damage in the table, so the loss can be read off the
    // health that is left.
    Brain& enemy = Target(10000, {0, 0, 0});
    CactusBullet& shot = Fire<CactusBullet>({-1, 0, 0});
    // The half widths 0.1 and 0.15 make the boxes meet after 0.75 units. The slowest cactus covers
    // 1.55 units in this second, so the hit falls within it.
    Fly(1.f);
    EXPECT_FALSE(Alive(shot));
    ASSERT_TRUE(Alive(enemy));
    EXPECT_FLOAT_EQ(enemy.currentHealth, 10000.f - static_cast<float>(GetParam().damage));
    // BulletDamage holds the change in health and is therefore negative: -10 at level 0.
    EXPECT_FLOAT_EQ(GameManager::BulletDamage, -static_cast<float>(GetParam().damage));
    // The shot itself is silent: only the enemy's unmuted hit is heard.
    EXPECT_EQ(Played(sfx::SoftHit), 1);
    EXPECT_TRUE(PlayedAt(sfx::SoftHit, 0.5f));
    EXPECT_EQ(Sounds().size(), 1u);
}

// Both ends of the wide bands are listed: 4 and 9 give 60, 10 and 14 give 80, 15 and 33 give 120.
// From 34 on the damage falls back to the 10 of level 0, checked up to the largest 32-bit value.
INSTANTIATE_TEST_SUITE_P(Table, CactusLevelTest,
                         ::testing::Values(LevelCase{0, 10}, LevelCase{1, 20}, LevelCase{2, 35},
                                           LevelCase{3, 48}, LevelCase{4, 60}, LevelCase{9, 60},
                                           LevelCase{10, 80}, LevelCase{14, 80}, LevelCase{15, 120},
                                           LevelCase{33, 120}, LevelCase{34, 10}, LevelCase{4294967295u, 10}),
                         LevelName);

// A reading of the game clock and the limits between which a cactus's speed must then lie.
struct SpeedCase {
    double totalTimer;
    float min, max;
};

class CactusSpeedTest : public StraightShotTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(CactusSpeedTest, DrawsItsSpeedFromTheBandOfTheGameClock) {
    const SpeedCase& c = GetParam();
    Spawn::TotalTimer = c.totalTimer;
    std::vector<CactusBullet*> shots;
    // Sixty shots give sixty draws on one frame. They are stopped, so they stay put while their
    // speeds are read.
    for (int i = 0; i < 60; ++i)
        shots.push_back(&Fire<CactusBullet>({0, 0, 0}, [](CactusBullet& b) { b.isStopped = true; }));
    Fly(kFrame);
    // The starting values lie outside any band, so the first shot replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (CactusBullet* s : shots) {
        lo = std::min(lo, s->Speed);
        hi = std::max(hi, s->Speed);
    }
    EXPECT_GE(lo, c.min);
    EXPECT_LE(hi, c.max);
    // Spread over the whole band, not a part of it.
    EXPECT_LT(lo, c.min + 0.2f * (c.max - c.min));
    // For the band from 1.55 to 3.55 the slowest draw must be under 1.95 and the fastest over
    // 3.15. If the draw is even, sixty shots all miss one end fifth with a chance of 0.8 to the
    // 60th power, about one in 650,000.
    EXPECT_GT(hi, c.max - 0.2f * (c.max - c.min));
}

// The upper limit of the clock belongs to the earlier band: 100 still draws from 1.55 to 3.55, and
// 100.5 already from 2.55 to 4.55. Neighbouring bands overlap in speed, so both limits of each are
// checked.
INSTANTIATE_TEST_SUITE_P(Table, CactusSpeedTest,
                         ::testing::Values(SpeedCase{0, 1.55f, 3.55f}, SpeedCase{100, 1.55f, 3.55f},
                                           SpeedCase{100.5, 2.55f, 4.55f}, SpeedCase{300, 2.55f, 4.55f},
                                           SpeedCase{300.5, 2.55f, 5.55f}, SpeedCase{600, 2.55f, 5.55f},
                                           SpeedCase{600.5, 3.55f, 6.55f}, SpeedCase{1500, 3.55f, 6.55f},
                                           SpeedCase{1500.5, 4.55f, 6.55f}, SpeedCase{2500, 4.55f, 6.55f},
                                           SpeedCase{2500.5, 6.55f, 9.55f}, SpeedCase{5500, 6.55f, 9.55f},
                                           SpeedCase{5500.5, 8.55f, 10.55f}, SpeedCase{1e9, 8.55f, 10.55f}),
                         [](const auto& p) {
                             // Ten times the clock removes the decimal point and keeps neighbours
                             // apart: 100 becomes "t1000" and 100.5 becomes "t1005".
                             return std::string("t").append(
                                 std::to_string(static_cast<long long>(p.param.totalTimer * 10)));
                         });

// isCustom protects the damage alone. Level 3 would give 48, so 777 shows that the table was
// passed over, while the speed of 100 is replaced by a draw from the first band.
TEST_F(StraightShotTest, ACustomCactusKeepsTheSpawnersDamageButStillDrawsItsSpeed) {
    Player::CurLevel = 3;
    Brain& enemy = Target(10000, {0, 0, 0});
    CactusBullet& shot = Fire<CactusBullet>({-1, 0, 0}, [](CactusBullet& b) {
        b.isCustom = true;
        b.Damage = 777;
        b.Speed = 100.f;
    });
    Fly(kFrame);
    EXPECT_EQ(shot.Damage, 777);
    EXPECT_GE(shot.Speed, 1.55f);
    EXPECT_LE(shot.Speed, 3.55f);
    Fly(1.f);
    EXPECT_FLOAT_EQ(enemy.currentHealth, 10000.f - 777.f);
}

TEST_F(StraightShotTest, ACactusBreaksOnTheFirstEnemyItTouches) {
    Brain& first = Target(1000, {0, 0, 0});
    // The targets' boxes reach from -0.15 to 0.15 and from 0.35 to 0.65, which leaves a gap of
    // 0.2, so the cactus meets the first one alone.
    Brain& second = Target(1000, {0.5f, 0, 0});
    CactusBullet& shot = Fire<CactusBullet>({-1, 0, 0});
    Fly(2.f);
    EXPECT_FALSE(Alive(shot));
    EXPECT_FLOAT_EQ(first.currentHealth, 990.f);
    EXPECT_FLOAT_EQ(second.currentHealth, 1000.f);
}

TEST_F(StraightShotTest, ACactusPassesHypnotizedEnemiesAndIgnoresOtherObjects) {
    // The flag is set before activation, which is when the enemy takes the tag "Friend"; the next
    // test sets it later and gets the other outcome.
    Brain& friendly = Target(1000, {0, 0, 0}, [](Brain& b) { b.isHypnotized = true; });
    SceneObject& supply = world.CreateObject("Taco");
    supply.SetTag("Supply");
    supply.transform().SetPosition({0.6f, 0, 0});
    supply.AddComponent<engine::BoxCollider2D>().SetSize({0.3f, 0.3f});
    CactusBullet& shot = Fire<CactusBullet>({-1, 0, 0});
    Fly(2.f);  // at least 3.1 units at the slowest draw
    EXPECT_EQ(friendly.sceneObject().tag(), "Friend");
    EXPECT_TRUE(Alive(shot));
    // The supply's box ends at 0.75, so a cactus beyond 1 has passed both objects.
    EXPECT_GT(shot.transform().position().x, 1.f);
    EXPECT_FLOAT_EQ(friendly.currentHealth, 1000.f);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(StraightShotTest, ACactusBreaksOnAHypnotizedEnemyStillTaggedAsAnEnemyWithoutHurtingIt) {
    Brain& enemy = Target(1000, {0, 0, 0});
    // This frame activates the enemy while it is still hostile, so it is tagged "Enemy" before the
    // flag changes.
    Fly(kFrame);
    enemy.isHypnotized = true;  // the tag stays "Enemy": only the component knows
    CactusBullet& shot = Fire<CactusBullet>({-1, 0, 0});
    Fly(1.f);
    EXPECT_FALSE(Alive(shot));
    EXPECT_FLOAT_EQ(enemy.currentHealth, 1000.f);
}

// The state of the armour's wearer, and whether the armour should then lose health.
struct OwnerCase {
    const char* what;
    bool hypnotized;
    bool gone;
    bool hurt;
};

class CactusArmorTest : public StraightShotTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(CactusArmorTest, HurtsArmourOnlyWhileItsWearerLivesAndIsAnEnemy) {
    const OwnerCase& c = GetParam();
    Player::CurLevel = 2;
    // The wearer stands three units above the line of flight, so a loss of health on it could not
    // come from a direct hit.
    Brain& owner = Target(1000, {0, 3, 0}, [&](Brain& b) { b.isHypnotized = c.hypnotized; });
    Armor& armor = WornBy(&owner, ArmorType::Cone, 300, {0, 0, 0});
    // Only the wearer is destroyed. The armour stays in the shot's path with an owner that no
    // longer exists, and it still has to stop the cactus.
    if (c.gone) world.Destroy(owner.sceneObject());
    Fly(kFrame);
    CactusBullet& shot = Fire<CactusBullet>({-1, 0, 0});
    Fly(1.f);
    EXPECT_FALSE(Alive(shot));
    ASSERT_TRUE(Alive(armor));
    // Level 2 deals 35, so 300 becomes 265.
    EXPECT_FLOAT_EQ(armor.currentHealth, c.hurt ? 265.f : 300.f);
    EXPECT_EQ(Clanks(), c.hurt ? 1 : 0);  // an unmuted armour hit
    // A destroyed wearer must not be read, so its health is checked only in the other two cases.
    if (!c.gone) {
        EXPECT_FLOAT_EQ(owner.currentHealth, 1000.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Owners, CactusArmorTest,
                         ::testing::Values(OwnerCase{"living", false, false, true},
                                           OwnerCase{"hypnotized", true, false, false},
                                           OwnerCase{"gone", false, true, false}),
                         [](const auto& p) { return std::string(p.param.what); });

// ---- snow pea -----------------------------------------------------------------------------

class SnowPeaLevelTest : public StraightShotTest, public ::testing::WithParamInterface<LevelCase> {};

// The damage is taken at once, and the slowdown shows both as a state and in the enemy's speed.
TEST_P(SnowPeaLevelTest, HitsSilentlyForItsLevelsDamageAndSlowsTheEnemy) {
    Player::CurLevel = GetParam().level;
    Brain& enemy = Target(10000, {0, 0, 0});
    SnowPea& pea = Fire<SnowPea>({-1, 0, 0});
    Fly(1.f);
    EXPECT_FALSE(Alive(pea));
    ASSERT_TRUE(Alive(enemy));
    EXPECT_FLOAT_EQ(enemy.currentHealth, 10000.f - static_cast<float>(GetParam().damage));
    EXPECT_TRUE(enemy.slowingDown());
    EXPECT_FLOAT_EQ(enemy.Speed, 1.f);  // a third of 3
    // The pea's own sound; the enemy's hit sound is muted.
    EXPECT_EQ(Played(sfx::SnowHit), 1);
    EXPECT_TRUE(PlayedAt(sfx::SnowHit, 0.75f));
    EXPECT_EQ(Played(sfx::SoftHit), 0);
}

// Levels 5 to 8 have a value each; 9 to 14 share 200 and 15 to 33 share 400. From 34 the damage is
// back at the 40 of level 0.
INSTANTIATE_TEST_SUITE_P(Table, SnowPeaLevelTest,
                         ::testing::Values(LevelCase{0, 40}, LevelCase{4, 40}, LevelCase{5, 60},
                                           LevelCase{6, 85}, LevelCase{7, 125}, LevelCase{8, 165},
                                           LevelCase{9, 200}, LevelCase{14, 200}, LevelCase{15, 400},
                                           LevelCase{16, 400}, LevelCase{33, 400}, LevelCase{34, 40}),
                         LevelName);

TEST_F(StraightShotTest, TheSnowPeasSlowdownLastsTenSeconds) {
    Brain& enemy = Target(10000, {0, 0, 0});
    Fire<SnowPea>({-1, 0, 0});
    // Steps frame by frame to the hit, so that the ten seconds are counted from the slowdown's
    // start and not from the shot. The limit of 120 frames ends the loop if the pea misses.
    for (int i = 0; i < 120 && !enemy.slowingDown(); ++i) Fly(kFrame);
    ASSERT_TRUE(enemy.slowingDown());
    // Checked at 9.8 and at 10.2 seconds, which leaves 0.2 on either side for the frame on which
    // it ends.
    Fly(9.8f);
    EXPECT_TRUE(enemy.slowingDown());
    Fly(0.4f);
    EXPECT_FALSE(enemy.slowingDown());
    EXPECT_FLOAT_EQ(enemy.Speed, 3.f);
}

TEST_F(StraightShotTest, ACustomSnowPeaKeepsTheSpawnersSpeedAndDamage) {
    // Level 16 would give 400, so a damage of 7 shows that the spawner's value was kept.
    Player::CurLevel = 16;
    SnowPea& pea = Fire<SnowPea>(
        {0, 0, 0},
        [](SnowPea& b) {
            b.isCustom = true;
            b.Damage = 7;
            b.Speed = 1.f;
            b.ChangeLocationDirection({0, 2, 0});
        },
        "Custom-Bullet");
    Fly(0.5f);
    EXPECT_EQ(pea.Damage, 7);
    EXPECT_FLOAT_EQ(pea.Speed, 1.f);
    EXPECT_EQ(pea.direction, (Vec3{0, 2, 0}));
    // The direction is not brought to length one: 2 upwards at a speed of 1 for half a second
    // makes one unit.
    EXPECT_NEAR(pea.transform().position().y, 1.f, 0.05f);
}

// What the pea is given, its tag and the facing, and the direction and scale expected after its
// first frame.
struct AimCase {
    const char* tag;
    bool overturn;
    Vec3 direction;
    Vec3 scale;
};

class SnowPeaAimTest : public StraightShotTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(SnowPeaAimTest, TheTagDecidesTheAim) {
    const AimCase& c = GetParam();
    Move::isOverturn = c.overturn;
    SnowPea& pea = Fire<SnowPea>(
        {0, 0, 0},
        [](SnowPea& b) {
            // A slanted direction and an uneven scale, unlike what the other two tags produce, so
            // that a kept value can be told from a replaced one.
            b.direction = {0.6f, 0.8f, 0};
            b.transform().SetLocalScale({0.5f, 0.7f, 1});
        },
        c.tag);
    Fly(kFrame);
    EXPECT_EQ(pea.direction, c.direction);
    EXPECT_EQ(pea.transform().localScale(), c.scale);
}

// "Bullet" follows the facing: overturned, it flies left at 1.5 and its x scale changes sign.
// "Custom-Bullet" keeps the direction it was given, and "Penetrating-Bullet" points straight down
// whichever way the facing goes.
INSTANTIATE_TEST_SUITE_P(Tags, SnowPeaAimTest,
                         ::testing::Values(AimCase{"Bullet", false, {1, 0, 0}, {0.5f, 0.7f, 1}},
                                           AimCase{"Bullet", true, {-1.5f, 0, 0}, {-0.5f, 0.7f, 1}},
                                           AimCase{"Custom-Bullet", false, {0.6f, 0.8f, 0}, {0.5f, 0.7f, 1}},
                                           AimCase{"Custom-Bullet", true, {0.6f, 0.8f, 0}, {0.5f, 0.7f, 1}},
                                           AimCase{"Penetrating-Bullet", false, {0, -1, 0}, {0.5f, 0.7f, 1}},
                                           AimCase{"Penetrating-Bullet", true, {0, -1, 0}, {0.5f, 0.7f, 1}}),
                         [](const auto& p) {
                             std::string name = p.param.tag;
                             // Dashes are not allowed in test names, so "Custom-Bullet" facing
                             // left becomes "CustomBulletFacingLeft".
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name + (p.param.overturn ? "FacingLeft" : "FacingRight");
                         });

struct PierceCase {
    const char* tag;
    int hits;  // of the three enemies in its path
};

class SnowPeaPierceTest : public StraightShotTest, public ::testing::WithParamInterface<PierceCase> {};

TEST_P(SnowPeaPierceTest, PenetratingAndCustomPeasPassThroughEnemies) {
    const PierceCase& c = GetParam();
    // A penetrating pea is turned downwards by its tag, so its enemies have to be lined up below
    // the start; the others fly to the right.
    const bool falls = std::string(c.tag) == "Penetrating-Bullet";
    const Vec3 start{0, 0, 0};
    const Vec3 path = falls ? Vec3{0, -1, 0} : Vec3{1, 0, 0};
    std::vector<Brain*> enemies;
    for (int i = 1; i <= 3; ++i) enemies.push_back(&Target(1000, start + path * static_cast<float>(i)));
    SnowPea& pea = Fire<SnowPea>(
        start, [&](SnowPea& b) { b.ChangeLocationDirection(path); }, c.tag);
    Fly(1.5f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        bool hit = i < c.hits;
        // A hit takes the 40 of the lowest level, so 1000 becomes 960. The first c.hits enemies on
        // the path must be hurt and slowed, the rest neither.
        EXPECT_FLOAT_EQ(enemies[static_cast<size_t>(i)]->currentHealth, hit ? 960.f : 1000.f);
        EXPECT_EQ(enemies[static_cast<size_t>(i)]->slowingDown(), hit);
    }
    EXPECT_EQ(Played(sfx::SnowHit), c.hits);
    // A pea that has hit all three is still flying; the plain one was used up by its first.
    EXPECT_EQ(Alive(pea), c.hits == 3);
}

INSTANTIATE_TEST_SUITE_P(Tags, SnowPeaPierceTest,
                         ::testing::Values(PierceCase{"Bullet", 1}, PierceCase{"Custom-Bullet", 3},
                                           PierceCase{"Penetrating-Bullet", 3}),
                         [](const auto& p) {
                             std::string name = p.param.tag;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

class SnowPeaArmorTest : public StraightShotTest, public ::testing::WithParamInterface<PierceCase> {};

// Passing through enemies does not extend to armour: the enemy standing behind it stays unhurt for
// each of the three tags.
TEST_P(SnowPeaArmorTest, ArmourTakesDoubleAndStopsEveryPea) {
    const char* tag = GetParam().tag;
    const bool falls = std::string(tag) == "Penetrating-Bullet";
    const Vec3 path = falls ? Vec3{0, -1, 0} : Vec3{1, 0, 0};
    // Three units to the left and three up, away from both the path to the right and the path
    // down.
    Brain& owner = Target(1000, {-3, 3, 0});
    Armor& armor = WornBy(&owner, ArmorType::Bucket, 1000, path);
    Brain& behind = Target(1000, path * 2.f);
    SnowPea& pea = Fire<SnowPea>(
        {0, 0, 0}, [&](SnowPea& b) { b.ChangeLocationDirection(path); }, tag);
    Fly(1.5f);
    EXPECT_FALSE(Alive(pea));
    // Double the lowest level's 40 is 80, so 1000 becomes 920.
    EXPECT_FLOAT_EQ(armor.currentHealth, 920.f);
    EXPECT_EQ(Clanks(), 1);  // unmuted
    EXPECT_EQ(Played(sfx::SnowHit), 0);
    EXPECT_FLOAT_EQ(behind.currentHealth, 1000.f);
    EXPECT_FLOAT_EQ(owner.currentHealth, 1000.f);
}

INSTANTIATE_TEST_SUITE_P(Tags, SnowPeaArmorTest,
                         ::testing::Values(PierceCase{"Bullet", 0}, PierceCase{"Custom-Bullet", 0},
                                           PierceCase{"Penetrating-Bullet", 0}),
                         [](const auto& p) {
                             std::string name = p.param.tag;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// The pea is used up by the armour all the same, but it takes no health and makes no armour sound.
TEST_F(StraightShotTest, ASnowPeaStopsOnTheArmourOfAHypnotizedWearerWithoutHurtingIt) {
    Brain& owner = Target(1000, {0, 3, 0}, [](Brain& b) { b.isHypnotized = true; });
    Armor& armor = WornBy(&owner, ArmorType::Cone, 100, {0, 0, 0});
    SnowPea& pea = Fire<SnowPea>({-1, 0, 0});
    Fly(1.f);
    EXPECT_FALSE(Alive(pea));
    EXPECT_FLOAT_EQ(armor.currentHealth, 100.f);
    EXPECT_EQ(Clanks(), 0);
}

// ---- diamond ------------------------------------------------------------------------------

struct BiteCase {
    const char* what;
    float health, armorHealth, armorCurrent;
    int32_t damage;
};

class DiamondBiteTest : public StraightShotTest, public ::testing::WithParamInterface<BiteCase> {};

TEST_P(DiamondBiteTest, TakesHalfTheEnemyOrAllOfAStrongArmoursWorth) {
    const BiteCase& c = GetParam();
    Brain& enemy = Target(c.health, {0, 0, 0}, [&](Brain& b) {
        // Only the numbers are set. No separate armour object stands in the way, so the diamond
        // meets the enemy itself and reads the armour from its fields.
        b.ArmorHealth = c.armorHealth;
        b.ArmorcurrentHealth = c.armorCurrent;
    });
    DiamondBullet& diamond = Fire<DiamondBullet>({-1, 0, 0});
    Fly(1.f);
    ASSERT_TRUE(Alive(diamond));
    EXPECT_EQ(diamond.Damage, c.damage);
    EXPECT_EQ(diamond.currentnum, 1);
    ASSERT_TRUE(Alive(enemy));
    EXPECT_FLOAT_EQ(enemy.currentHealth, c.health - static_cast<float>(c.damage));
    EXPECT_TRUE(PlayedAt(sfx::Crystal, 0.75f));
    EXPECT_EQ(Played(sfx::SoftHit), 1);  // the enemy's unmuted hit
}

// Current armour of at least 100 switches the rule from half the enemy's health to the armour's
// maximum plus one. At 99 the damage is 300 / 2 = 150, at 100 it is 150 + 1 = 151. Fractions are
// dropped: 150.7 also gives 151, and half of 301 gives 150.
INSTANTIATE_TEST_SUITE_P(Table, DiamondBiteTest,
                         ::testing::Values(BiteCase{"ArmourAt99", 300, 150, 99, 150},
                                           BiteCase{"ArmourAt100", 300, 150, 100, 151},
                                           BiteCase{"FractionalArmour", 400, 150.7f, 120, 151},
                                           BiteCase{"NoArmourOddHealth", 301, 0, 0, 150}),
                         [](const auto& p) { return std::string(p.param.what); });

// On armour as an object of its own the diamond works from the maximum: 2 * 100 = 200.
TEST_F(StraightShotTest, ADiamondTakesTwiceTheArmoursMaximumSilently) {
    Brain& owner = Target(1000, {0, 3, 0});
    Armor& armor = WornBy(&owner, ArmorType::Bucket, 100, {0, 0, 0});
    DiamondBullet& diamond = Fire<DiamondBullet>({-1, 0, 0});
    Fly(1.f);
    EXPECT_FALSE(Alive(armor));  // its health is gone
    ASSERT_TRUE(Alive(diamond));
    EXPECT_EQ(diamond.Damage, 200);
    EXPECT_EQ(diamond.currentnum, 1);
    // The recorded change stops at the health the armour had, so it is -100 although the diamond
    // dealt 200.
    EXPECT_FLOAT_EQ(GameManager::BulletDamage, -100.f);
    EXPECT_EQ(Clanks(), 0);  // muted
    EXPECT_TRUE(PlayedAt(sfx::Crystal, 0.75f));
    EXPECT_FLOAT_EQ(owner.currentHealth, 1000.f);
}

// The third target is still hurt before the diamond goes: three enemies drop from 1000 to 500, and
// the fourth is not reached.
TEST_F(StraightShotTest, ADiamondPassesTwoTargetsAndIsRemovedAtTheThird) {
    std::vector<Brain*> line;
    for (int i = 0; i < 4; ++i) line.push_back(&Target(1000, {static_cast<float>(i), 0, 0}));
    DiamondBullet& diamond = Fire<DiamondBullet>({-1, 0, 0});
    Fly(2.f);
    EXPECT_FALSE(Alive(diamond));
    for (size_t i = 0; i < line.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(line[i]->currentHealth, i < 3 ? 500.f : 1000.f);
    }
}

TEST_F(StraightShotTest, ADiamondNeverHurtsTheArmourOfAHypnotizedWearerButCountsTheHit) {
    Brain& owner = Target(1000, {0, 3, 0}, [](Brain& b) { b.isHypnotized = true; });
    Armor& armor = WornBy(&owner, ArmorType::Bucket, 100, {0, 0, 0});
    DiamondBullet& diamond = Fire<DiamondBullet>({-1, 0, 0});
    Fly(1.f);
    ASSERT_TRUE(Alive(armor));
    EXPECT_FLOAT_EQ(armor.currentHealth, 100.f);
    // The hit is counted even though it does no harm, so friendly armour uses up one of the
    // diamond's three.
    EXPECT_EQ(diamond.currentnum, 1);
    EXPECT_TRUE(PlayedAt(sfx::Crystal, 0.75f));
}

// ---- stage prices -------------------------------------------------------------------------

struct StageCase {
    uint32_t stage;
    int32_t diamondPrice, chomperPrice, chomperMaxnum;
};

std::string StageName(const ::testing::TestParamInfo<StageCase>& p) {
    return std::string("stage").append(std::to_string(p.param.stage));
}

// One table for the price test and the chomper's bite test. The values stop changing at stage 6,
// which 7 and the largest 32-bit number confirm.
const auto kStages = ::testing::Values(
    StageCase{0, 500, 600, 3}, StageCase{1, 450, 550, 4}, StageCase{2, 300, 500, 5},
    StageCase{3, 250, 450, 6}, StageCase{4, 200, 300, 7}, StageCase{5, 150, 250, 8},
    StageCase{6, 100, 150, 10}, StageCase{7, 100, 150, 10}, StageCase{4294967295u, 100, 150, 10});

class StagePriceTest : public StraightShotTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StagePriceTest, EachSpecialShotWritesItsPriceEveryFrameTick) {
    const StageCase& c = GetParam();
    Spawn::TotalLevel = c.stage;
    // The price is static and shared by all bullets, so the test first makes sure that it starts
    // from 0.
    EXPECT_EQ(Bullet::Price, 0);
    // A stopped shot stays where it is but still ticks, which is all that the price needs.
    DiamondBullet& diamond = Fire<DiamondBullet>({0, 0, 0}, [](DiamondBullet& b) { b.isStopped = true; });
    Fly(kFrame);
    EXPECT_EQ(Bullet::Price, c.diamondPrice);
    // A value no stage uses: finding the price back after one more frame shows that it is written
    // on each tick and not just once at activation.
    Bullet::Price = -1;
    Fly(kFrame);
    EXPECT_EQ(Bullet::Price, c.diamondPrice);
    // Removed before the chomper is fired, since a diamond still ticking would write its own price
    // over the chomper's.
    world.Destroy(diamond.sceneObject());

    ChomperBullet& chomper = Fire<ChomperBullet>({0, 0, 0}, [](ChomperBullet& b) {
        b.isStopped = true;
        // A wrong count on purpose: the stage's value has to replace what the spawner set.
        b.maxnum = 99;
    });
    Fly(kFrame);
    EXPECT_EQ(Bullet::Price, c.chomperPrice);
    EXPECT_EQ(chomper.maxnum, c.chomperMaxnum);

    // Both in flight: whichever ticked last has the word.
    Fire<DiamondBullet>({0, 0, 0}, [](DiamondBullet& b) { b.isStopped = true; });
    Fly(kFrame);
    // The test does not rely on the order in which the two shots tick, so either price is
    // accepted.
    EXPECT_TRUE(Bullet::Price == c.diamondPrice || Bullet::Price == c.chomperPrice) << Bullet::Price;
}

INSTANTIATE_TEST_SUITE_P(Table, StagePriceTest, kStages, StageName);

// The basic shots tick for half a second at prices nobody set, and the shared value must still be
// the 0 it started from.
TEST_F(StraightShotTest, TheBasicShotsLeaveThePriceAlone) {
    Fire<CactusBullet>({0, 0, 0}, [](CactusBullet& b) { b.isStopped = true; });
    Fire<SnowPea>({0, 0, 0}, [](SnowPea& b) { b.isStopped = true; });
    Fly(0.5f);
    EXPECT_EQ(Bullet::Price, 0);
}

// ---- chomper ------------------------------------------------------------------------------

class ChomperStageTest : public StraightShotTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(ChomperStageTest, SurvivesTheStagesCountOfBitesAndGoesOnTheNext) {
    const StageCase& c = GetParam();
    Spawn::TotalLevel = c.stage;
    std::vector<Brain*> line;
    // Two more enemies than the count: one for the bite that ends the chomper and one behind it to
    // stay whole. Stage 0 has a count of 3, so five enemies stand in line and four are bitten.
    for (int i = 0; i < c.chomperMaxnum + 2; ++i)
        line.push_back(&Target(1000, {0.8f * static_cast<float>(i), 0, 0}));
    ChomperBullet& chomper = Fire<ChomperBullet>({-1, 0, 0}, [](ChomperBullet& b) {
        b.direction = {1, 0, 0};
    });
    // The time to fly the length of the line at 3.33 units a second, plus one second to spare.
    // Five enemies at 0.8 apart make 4 / 3.33 = 1.2, so 2.2 seconds in all.
    Fly(0.8f * static_cast<float>(line.size()) / 3.3333333f + 1.f);
    EXPECT_FALSE(Alive(chomper));
    for (size_t i = 0; i < line.size(); ++i) {
        SCOPED_TRACE(i);
        // False for the last enemy alone. The others lose half of their 1000.
        bool bitten = i + 1 < line.size();
        EXPECT_FLOAT_EQ(line[i]->currentHealth, bitten ? 500.f : 1000.f);
    }
    EXPECT_EQ(Effects().size(), line.size() - 1);
    EXPECT_EQ(Played(sfx::Chomp), static_cast<int>(line.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ChomperStageTest, kStages, StageName);

// Unlike the plain snow pea, the chomper keeps its direction and its scale when the facing is
// overturned.
TEST_F(StraightShotTest, AChomperFliesItsTemplatesWayWhateverTheFacing) {
    Move::isOverturn = true;
    ChomperBullet& chomper = Fire<ChomperBullet>({0, 0, 0}, [](ChomperBullet& b) {
        b.direction = {0.6f, 0.8f, 0};
        b.transform().SetLocalScale({0.5f, 0.5f, 1});
    });
    Fly(0.5f);
    EXPECT_EQ(chomper.direction, (Vec3{0.6f, 0.8f, 0}));
    EXPECT_EQ(chomper.transform().localScale(), (Vec3{0.5f, 0.5f, 1}));
    EXPECT_GT(chomper.transform().position().y, 1.f);
}

TEST_F(StraightShotTest, AChomperBitesTheEnemyAndLeavesTheDevourEffectWhereItIs) {
    // Placed at a height of 0.5, so that an effect left at the origin would be noticed.
    Brain& enemy = Target(300, {0, 0.5f, 0}, [](Brain& b) {
        b.ArmorHealth = 40;
        b.ArmorcurrentHealth = 100;
    });
    ChomperBullet& chomper = Fire<ChomperBullet>({-1, 0.5f, 0}, [](ChomperBullet& b) {
        b.direction = {1, 0, 0};
    });
    Fly(1.f);
    ASSERT_TRUE(Alive(chomper));
    // The current armour of 100 selects the maximum plus one, as with the diamond: 40 + 1 = 41,
    // which leaves 300 - 41 = 259.
    EXPECT_EQ(chomper.Damage, 41);
    EXPECT_EQ(chomper.currentnum, 1);
    EXPECT_FLOAT_EQ(enemy.currentHealth, 259.f);
    ASSERT_EQ(Effects().size(), 1u);
    Vec3 at = Effects()[0]->transform().position();
    EXPECT_FLOAT_EQ(at.y, 0.5f);
    EXPECT_GT(at.x, -0.3f);  // where the chomper met the enemy
    EXPECT_LT(at.x, 0.f);
    EXPECT_TRUE(PlayedAt(sfx::Chomp, 0.75f));
    EXPECT_EQ(Played(sfx::SoftHit), 1);
}

TEST_F(StraightShotTest, AChomperOnTheArmourDefeatsTheWearerItself) {
    // A fitted cone sits above the head, so a chomper falling from above meets it first.
    Brain& enemy = Target(300, {0, 0, 0}, [](Brain& b) {
        b.armortype = ArmorType::Cone;
        // The enemy's own box is made smaller, so it does not reach up to the cone and get bitten
        // first.
        b.GetComponent<engine::BoxCollider2D>()->SetSize({0.2f, 0.2f});
    });
    // The cone is fitted when the enemy activates, so a frame has to pass before it can be looked
    // for.
    Fly(kFrame);
    ASSERT_NE(enemy.armorComponent(), nullptr);
    const uint32_t sunBefore = GameManager::Sun;
    ChomperBullet& chomper = Fire<ChomperBullet>({0.02f, 2, 0}, [](ChomperBullet& b) {
        b.direction = {0, -1, 0};
    });
    Fly(1.f);
    EXPECT_FALSE(Alive(enemy));
    ASSERT_TRUE(Alive(chomper));
    // Twice the wearer's health of 300 is dealt, but the recorded change ends at the 300 it had.
    EXPECT_EQ(chomper.Damage, 600);
    EXPECT_EQ(chomper.currentnum, 1);
    EXPECT_FLOAT_EQ(GameManager::BulletDamage, -300.f);
    EXPECT_GT(GameManager::Sun, sunBefore);  // a defeat by damage pays
    ASSERT_EQ(Effects().size(), 1u);
    // The effect appears at the wearer and not at the chomper, which came down at x = 0.02 and met
    // the cone higher up.
    EXPECT_EQ(Effects()[0]->transform().position(), (Vec3{0, 0, 0}));
    // The bite on the wearer is muted; its death is heard.
    EXPECT_EQ(Played(sfx::SoftHit), 0);
    EXPECT_EQ(Clanks(), 0);
    EXPECT_TRUE(PlayedAt(sfx::EnemyDeath, 0.75f));
    EXPECT_TRUE(PlayedAt(sfx::Chomp, 0.75f));
}

TEST_F(StraightShotTest, AChomperCountsAHitOnArmourWithoutALivingEnemyWearer) {
    Brain& friendly = Target(300, {0, 3, 0}, [](Brain& b) { b.isHypnotized = true; });
    Brain& gone = Target(300, {0, -3, 0});
    // Two pieces of armour in one line of flight: the first has a hypnotized wearer, the second
    // one that is destroyed before the shot is fired.
    WornBy(&friendly, ArmorType::Cone, 100, {0, 0, 0});
    WornBy(&gone, ArmorType::Cone, 100, {1, 0, 0});
    world.Destroy(gone.sceneObject());
    Fly(kFrame);
    ChomperBullet& chomper = Fire<ChomperBullet>({-1, 0, 0}, [](ChomperBullet& b) {
        b.direction = {1, 0, 0};
    });
    Fly(1.f);
    ASSERT_TRUE(Alive(chomper));
    // Both hits count towards the chomper's limit and both are heard, but with nobody to bite the
    // damage stays 0 and no effect is made.
    EXPECT_EQ(chomper.currentnum, 2);
    EXPECT_EQ(chomper.Damage, 0);
    EXPECT_FLOAT_EQ(friendly.currentHealth, 300.f);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(Played(sfx::Chomp), 2);
}

TEST_F(StraightShotTest, WithEffectsSwitchedOffTheChomperStillBites) {
    Setting::EffectsEnabled = false;
    Brain& enemy = Target(300, {0, 0, 0});
    Fire<ChomperBullet>({-1, 0, 0}, [](ChomperBullet& b) { b.direction = {1, 0, 0}; });
    Fly(1.f);
    // Half of 300, the usual bite on an enemy without armour: the switch takes away the effect and
    // leaves the damage as it was.
    EXPECT_FLOAT_EQ(enemy.currentHealth, 150.f);
    EXPECT_TRUE(Effects().empty());
}

}  // namespace

/*
 * Drives the player's Fire component through whole frames of a headless world and checks the
 * projectiles, sun and sounds that come out. Input is queued, a frame is stepped, and the objects
 * tagged as bullets are read back by name and position. The projectile catalogue is filled with
 * small templates built in code, whose shots stay where they were made, so a position read later
 * is still the muzzle position. Much of the game state is static, which is why it is reset around
 * each test and why tests usually step one frame before changing it. Random bonuses are checked by
 * replaying the same seed in a second generator.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Script/Bullet/Bullet.h"
#include "Script/Bullet/CobCannonBullet.h"
#include "Script/Bullet/Hammer.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/GamepadScript.h"
#include "Script/Player/Fire.h"
#include "Script/Player/Move.h"
#include "Script/Player/Player.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/Prop/PuffShroom.h"
#include "Script/Spawn.h"
#include "Script/UI/BarrettCollimator.h"
#include "Script/UI/StarButton.h"
#include "SoundIds.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetFactory.h"

namespace fs = std::filesystem;
using engine::KeyCode;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using ProjectileType = GameManager::ProjectileType;

namespace {

constexpr float kDt = 0.02f;
// Used for the game's generator and for the reference generators, so that both produce the same
// sequence.
constexpr uint64_t kSeed = 424242;

// Indexed by the numeric value of the projectile kind, so the order must follow that enum. The
// names also become the object names by which the tests recognise shots.
constexpr std::array<const char*, 15> kKindNames = {
    "Cactus",   "Star",    "CherryBomb", "SoundWave", "SnowPea",   "VerticalSnowPea", "CobCannon", "BigPuff",
    "MiniPuff", "BigStar", "Hammer",     "Diamond",   "Satellite", "CreeperHead",     "Chomper"};

const char* NameOf(ProjectileType t) {
    return kKindNames[static_cast<size_t>(t)];
}

// A projectile template made in code: an object named after its kind, tagged "Bullet", with the
// projectile base (no direction, so it stays where it was made). Hammers get their own kind.
class ShotTemplate : public engine::Template {
public:
    // The key doubles as the name of the built object, which is how a shot found in the world is
    // traced back to its kind.
    explicit ShotTemplate(ProjectileType kind) : kind_(kind) { key_ = NameOf(kind); }
    // Returns the object assembled but without running its creation step, which is left to the
    // caller.
    SceneObject& Build(World& world, engine::Transform* parent) const override {
        SceneObject& g = world.CreateUnbuilt(key_);
        g.SetTag("Bullet");
        if (parent) g.transform().SetParent(parent, false);
        // Hammers need their real component because the ring test searches for it and reads its
        // direction.
        if (kind_ == ProjectileType::Hammer)
            g.AddComponent<Hammer>();
        else
            g.AddComponent<Bullet>();
        return g;
    }

private:
    ProjectileType kind_;
};

// A copy of what the tests compare, so it remains valid after the object itself is gone.
struct Shot {
    std::string name;
    Vec3 position;
};

// Common ground of all suites here: a world with camera, manager, clips and templates, plus
// helpers to queue input, make shooters and read back shots.
class FireTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static state left by an earlier test in the same process would otherwise leak into this
        // one; the reset after the test protects the next in the same way.
        engine::ClassState::ResetAll();
        engine::Random::InitState(kSeed);
        world.platform().SetPlatform(engine::PlatformKind::Linux);
        // The size matters: tests turn mouse pixels into world positions and point at the middle
        // of the screen, (960, 540).
        world.platform().screen().ReportWindow(1920, 1080, engine::FullScreenMode::Windowed);
        for (size_t i = 0; i < clips.size(); ++i) clips[i].name = std::string(sfx::kNames[i]);

        SceneObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        cam.AddComponent<engine::Camera>();

        // The manager is assembled unbuilt so that its sound list is complete before its creation
        // runs.
        SceneObject& g = world.CreateUnbuilt("GameManager");
        auto& gm = g.AddComponent<GameManager>();
        for (auto& c : clips) gm.Sounds.push_back(&c);
        world.RunCreation(g);
        // Fills the catalogue after the manager has been created. The catalogue holds plain
        // pointers, and the objects they point to are owned by the templates array.
        for (size_t i = 0; i < kKindNames.size(); ++i) {
            templates[i] = std::make_unique<ShotTemplate>(static_cast<ProjectileType>(i));
            GameManager::Projectiles[i] = templates[i].get();
        }
        Frame();  // the manager's activation sets the starting sun
    }
    void TearDown() override { engine::ClassState::ResetAll(); }

    void Frame(float dt = kDt) { world.Step(dt); }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Only queues the change; it is seen by the next frame. A key stays down until its release is
    // queued.
    void Key(KeyCode key, bool down) { world.input().QueueKey(key, down); }
    // One frame with the key held, released before the next.
    void Tap(KeyCode key) {
        // Takes two frames, one with the key down and one with it up, so time moves on by 0.04 s.
        Key(key, true);
        Frame();
        Key(key, false);
        Frame();
    }

    Fire& Shooter(Vec3 at, const std::string& tag = "Player", engine::Transform* parent = nullptr) {
        SceneObject& g = world.CreateObject(tag);
        g.SetTag(tag);
        if (parent) g.transform().SetParent(parent);
        // The position is set after the parent, so it is the place in the world whatever the
        // offset of the parent. The component comes last, when tag, parent and position are
        // already in place.
        g.transform().SetPosition(at);
        return g.AddComponent<Fire>();
    }

    std::vector<SceneObject*> ShotObjects() const {
        std::vector<SceneObject*> out;
        // Objects already marked for destruction can still be found by tag, so they are left out;
        // otherwise a removed shot would be counted.
        for (SceneObject* g : world.FindAllWithTag("Bullet"))
            if (!g->destroying()) out.push_back(g);
        return out;
    }
    std::vector<Shot> Shots() const {
        std::vector<Shot> out;
        for (SceneObject* g : ShotObjects()) out.push_back({g->name(), g->transform().position()});
        return out;
    }
    size_t CountNamed(const std::string& name) const {
        size_t n = 0;
        for (const Shot& s : Shots()) n += s.name == name;
        return n;
    }
    const std::vector<engine::PlayedSound>& Played() {
        // The cast relies on the world running with the headless audio backend, which records what
        // is played.
        return static_cast<engine::HeadlessAudio&>(world.audio()).played();
    }
    bool PlayedSound(const std::string& clip, float volume) {
        for (const auto& s : Played())
            if (s.clip == clip && s.volume == volume) return true;
        return false;
    }
    // The shots of one volley, any order, each matched once by kind and position.
    static void ExpectShots(const std::vector<Shot>& actual, const std::vector<Shot>& expected) {
        // A failure here leaves only this helper; the calling test goes on with its next line.
        ASSERT_EQ(actual.size(), expected.size());
        // Marks shots already matched. Volleys can hold identical entries, such as two SnowPeas at
        // one aim point, and without the marks one real shot could satisfy both.
        std::vector<bool> used(actual.size(), false);
        for (const Shot& e : expected) {
            bool found = false;
            for (size_t i = 0; i < actual.size() && !found; ++i) {
                if (used[i] || actual[i].name != e.name) continue;
                const Vec3 p = actual[i].position;
                if (std::abs(p.x - e.position.x) < 1e-4f && std::abs(p.y - e.position.y) < 1e-4f &&
                    std::abs(p.z - e.position.z) < 1e-4f)
                    used[i] = found = true;
            }
            EXPECT_TRUE(found) << e.name << " at (" << e.position.x << ", " << e.position.y << ")";
        }
    }

    World world;
    std::array<engine::AudioClip, 39> clips;
    // Owns the templates to which the catalogue points, so they must last as long as tests fire
    // shots.
    std::array<std::unique_ptr<ShotTemplate>, 15> templates;
};

// ---- prices and the fall back --------------------------------------------------------------------

struct PriceCase {
    ProjectileType selected;
    int32_t price;
    // Sun before the shot. A special shot is affordable when this is at least the price.
    uint32_t sun;
    const char* fired;  // nullptr: nothing this tick
    uint32_t sunAfter;
    ProjectileType selectedAfter;
};
// Found by the test framework, which prints the case with it in failure messages instead of raw
// bytes.
void PrintTo(const PriceCase& c, std::ostream* os) {
    *os << NameOf(c.selected) << " price " << c.price << " sun " << c.sun;
}

class FirePriceTest : public FireTest, public ::testing::WithParamInterface<PriceCase> {};

// Sets the selection, price and sun directly, after the first frame, then holds fire for one
// frame. The number of shots, the remaining sun and the selection together tell payment, free fire
// and the fall back apart.
TEST_P(FirePriceTest, SpecialShotsArePaidAndFallBackToCactusWhenShort) {
    const PriceCase& c = GetParam();
    Shooter({0, 0, 0});
    Frame();
    WeaponSwitcher::currentProjectileType = c.selected;
    Bullet::Price = c.price;
    GameManager::Sun = c.sun;
    Key(KeyCode::J, true);
    Frame();
    const std::vector<Shot> shots = Shots();
    if (c.fired) {
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0].name, c.fired);
    } else {
        EXPECT_TRUE(shots.empty());
    }
    EXPECT_EQ(GameManager::Sun, c.sunAfter);
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, c.selectedAfter);
}

// The limit itself is covered: 49 sun against a price of 50 fires nothing and keeps the 49, while
// 50 against 50 fires and leaves 0. SnowPea and CherryBomb fire with too little sun, because they
// cost nothing.
INSTANTIATE_TEST_SUITE_P(
    Prices, FirePriceTest,
    ::testing::Values(PriceCase{ProjectileType::Star, 50, 49, nullptr, 49, ProjectileType::Cactus},
                      PriceCase{ProjectileType::Star, 50, 50, "Star", 0, ProjectileType::Star},
                      PriceCase{ProjectileType::Diamond, 30, 100, "Diamond", 70, ProjectileType::Diamond},
                      PriceCase{ProjectileType::Chomper, 80, 79, nullptr, 79, ProjectileType::Cactus},
                      PriceCase{ProjectileType::Chomper, 80, 80, "Chomper", 0, ProjectileType::Chomper},
                      // No special shot has lived yet: the price is still 0.
                      PriceCase{ProjectileType::Star, 0, 0, "Star", 0, ProjectileType::Star},
                      // Only the three special kinds cost anything.
                      PriceCase{ProjectileType::Cactus, 50, 0, "Cactus", 0, ProjectileType::Cactus},
                      PriceCase{ProjectileType::SnowPea, 50, 10, "SnowPea", 10, ProjectileType::SnowPea},
                      PriceCase{ProjectileType::CherryBomb, 50, 0, "CherryBomb", 0,
                                ProjectileType::CherryBomb}));

// The selected Diamond costs 50 and only 20 sun is there. The tick that finds this out just
// switches to Cactus; nothing is paid, so the sun is still 20 at the end.
TEST_F(FireTest, FallBackTickFiresNothingElseAndTheNextTickFiresCactus) {
    Shooter({0, 0, 0});
    PuffShroom& puff = world.CreateObject("Puff").AddComponent<PuffShroom>();
    Frame();
    WeaponSwitcher::currentProjectileType = ProjectileType::Diamond;
    Bullet::Price = 50;
    GameManager::Sun = 20;
    Key(KeyCode::J, true);
    Key(KeyCode::Keypad0, true);  // the rest of the tick is skipped, keys included
    Frame();
    EXPECT_TRUE(Shots().empty());
    EXPECT_FALSE(puff.ContinuousAttack);
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, ProjectileType::Cactus);
    // Fire is still held and only 0.02 s have passed, less than the interval. The Cactus appears
    // at once, so the tick that fell back did not start the interval.
    Frame();
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_EQ(Shots()[0].name, "Cactus");
    EXPECT_EQ(GameManager::Sun, 20u);
}

// ---- volleys by level and the muzzles ------------------------------------------------------------

struct VolleyCase {
    // Decides both the number of muzzles and the kind fired from the two side ones.
    uint32_t level;
    bool facingLeft;
    ProjectileType selected;
    std::vector<Shot> shots;  // positions for a shooter at (1, 2)
};
void PrintTo(const VolleyCase& c, std::ostream* os) {
    *os << "level " << c.level << (c.facingLeft ? " left " : " right ") << NameOf(c.selected);
}

class FireVolleyTest : public FireTest, public ::testing::WithParamInterface<VolleyCase> {};

// One volley is fired and compared as a set. For a shooter at (1, 2) facing right the middle
// muzzle is at (1 + 0.3, 2 + 0.25); the side ones share its x and lie 0.5 above and 0.1 below the
// shooter.
TEST_P(FireVolleyTest, ShotsAndMuzzlesFollowTheLevelAndFacing) {
    const VolleyCase& c = GetParam();
    Fire& fire = Shooter({1, 2, 0});
    Frame();
    Player::CurLevel = c.level;
    Move::isOverturn = c.facingLeft;
    WeaponSwitcher::currentProjectileType = c.selected;
    Key(KeyCode::J, true);
    Frame();
    ExpectShots(Shots(), c.shots);
    // The muzzle list follows the level too: one entry below level 10 and three from there on.
    EXPECT_EQ(fire.Fireposition.size(), c.level >= 10 ? 3u : 1u);
    EXPECT_TRUE(PlayedSound("pea_shot", 1.0f));
}

// The levels sit on both sides of each change: 9 and 10 for the extra muzzles, 14 and 15 for the
// side shots turning from Cactus into SnowPea. Facing left mirrors x, 1 - 0.3 = 0.7, and leaves y
// alone.
INSTANTIATE_TEST_SUITE_P(
    Levels, FireVolleyTest,
    ::testing::Values(
        VolleyCase{0, false, ProjectileType::Cactus, {{"Cactus", {1.3f, 2.25f, 0}}}},
        VolleyCase{9, true, ProjectileType::Cactus, {{"Cactus", {0.7f, 2.25f, 0}}}},
        VolleyCase{10,
                   false,
                   ProjectileType::Cactus,
                   {{"Cactus", {1.3f, 2.25f, 0}}, {"Cactus", {1.3f, 2.5f, 0}}, {"Cactus", {1.3f, 1.9f, 0}}}},
        VolleyCase{14,
                   true,
                   ProjectileType::Star,
                   {{"Star", {0.7f, 2.25f, 0}}, {"Cactus", {0.7f, 2.5f, 0}}, {"Cactus", {0.7f, 1.9f, 0}}}},
        VolleyCase{
            15,
            false,
            ProjectileType::SnowPea,
            {{"SnowPea", {1.3f, 2.25f, 0}}, {"SnowPea", {1.3f, 2.5f, 0}}, {"SnowPea", {1.3f, 1.9f, 0}}}},
        VolleyCase{
            33,
            true,
            ProjectileType::Chomper,
            {{"Chomper", {0.7f, 2.25f, 0}}, {"SnowPea", {0.7f, 2.5f, 0}}, {"SnowPea", {0.7f, 1.9f, 0}}}}));

// The volley has three shots but is charged once: 100 - 30 = 70. The two side shots are free.
TEST_F(FireTest, AtLevelTwelveOnlyTheDiamondIsPaidFor) {
    Shooter({0, 0, 0});
    Frame();
    Player::CurLevel = 12;
    WeaponSwitcher::currentProjectileType = ProjectileType::Diamond;
    Bullet::Price = 30;
    GameManager::Sun = 100;
    Key(KeyCode::J, true);
    Frame();
    EXPECT_EQ(CountNamed("Diamond"), 1u);
    EXPECT_EQ(CountNamed("Cactus"), 2u);
    EXPECT_EQ(GameManager::Sun, 70u);
}

TEST_F(FireTest, OnlyTheFirstShotJoinsTheShootersParent) {
    SceneObject& field = world.CreateObject("Field");
    // An offset parent makes a mistake visible: a shot keeping its world height reads 2.25, while
    // the height relative to this parent is 1.25.
    field.transform().SetPosition({-2, 1, 0});
    Shooter({1, 2, 0}, "Player", &field.transform());
    Frame();
    Player::CurLevel = 10;
    Key(KeyCode::J, true);
    Frame();
    std::vector<SceneObject*> shots = ShotObjects();
    ASSERT_EQ(shots.size(), 3u);
    size_t underField = 0;
    for (SceneObject* s : shots) {
        // Shots that did not join the parent are passed over; the count below requires that
        // exactly one did.
        if (s->transform().parent() != &field.transform()) continue;
        ++underField;
        EXPECT_NEAR(s->transform().position().y, 2.25f, 1e-4f);  // the world position stays
    }
    EXPECT_EQ(underField, 1u);
}

TEST_F(FireTest, HoldingFireGivesOneVolleyPerInterval) {
    Shooter({0, 0, 0});
    Frame();
    Key(KeyCode::J, true);
    // 0.02 s frames and the 0.05 s interval: volleys at 0.02, 0.08, 0.14 and 0.20 s.
    std::vector<size_t> counts;
    for (int i = 0; i < 10; ++i) {
        Frame();
        counts.push_back(Shots().size());
    }
    // After the volley at 0.02 s the next is allowed from 0.07 s. The frame at 0.06 is too early,
    // so it comes with the one at 0.08: three frames per volley although the interval is only two
    // and a half.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4}));
}

TEST_F(FireTest, NoVolleyOrKeyedStarWhilePaused) {
    Shooter({0, 0, 0});
    Frame();
    // With time scaled to zero, frames still run and still see the keys, but neither key may fire.
    world.clock().timeScale = 0.f;
    Key(KeyCode::J, true);
    Key(KeyCode::K, true);
    Frames(5);
    EXPECT_TRUE(Shots().empty());
    world.clock().timeScale = 1.f;
    Frame();
    // Both keys are still held, yet one shot appears: the volley goes first and its interval holds
    // back the star.
    EXPECT_EQ(Shots().size(), 1u);
}

// ---- the two card modes --------------------------------------------------------------------------

TEST_F(FireTest, SniperModePutsEveryShotAtTheMouseAimPointUnparented) {
    // The shooter has a parent here so that the missing parent of the shots says something; in the
    // normal mode the first shot would join it.
    SceneObject& field = world.CreateObject("Field");
    Fire& fire = Shooter({-3, 0, 0}, "Player", &field.transform());
    Frame();
    Player::CurLevel = 15;
    Fire::BarrettMode = true;
    // 1440, 810 on a 1920 x 1080 screen of a 5-unit camera: (4.444, 2.5) in the world.
    world.input().QueueMouseMove({1440, 810});
    Key(KeyCode::J, true);
    Frame();
    // The camera shows 10 units over 1080 pixels, 108 pixels to a unit. The mouse is 480 pixels
    // right of the centre, 4.444 units, and 270 above it, 2.5 units; aiming adds another 0.5 to x.
    const Vec3 aim{480.f / 108.f + 0.5f, 2.5f, 0.f};
    // At level 15 there are still three shots, but all share one point instead of three muzzles.
    ExpectShots(Shots(), {{"Cactus", aim}, {"SnowPea", aim}, {"SnowPea", aim}});
    for (SceneObject* s : ShotObjects()) EXPECT_EQ(s->transform().parent(), nullptr);
    EXPECT_NEAR(fire.mousePosition.x, 1440.f, 1e-4f);
    EXPECT_NEAR(fire.worldPosition.x, aim.x, 1e-4f);
    EXPECT_EQ(fire.worldPosition.z, 0.f);
}

TEST_F(FireTest, WithAGamepadTheAimPointIsTheCrosshair) {
    Shooter({-3, 0, 0});
    Frame();
    GamepadScript::IsControllerConnected = true;
    // The depth of 7 must not carry over: the shot lands at z 0, and x gets the same 0.5 as with
    // the mouse, 3 + 0.5 = 3.5.
    BarrettCollimator::tp = {3, -1, 7};
    Fire::BarrettMode = true;
    world.input().QueueMouseMove({100, 100});  // ignored with a pad
    Key(KeyCode::J, true);
    Frame();
    ExpectShots(Shots(), {{"Cactus", {3.5f, -1, 0}}});
}

// Level 15 would normally give three shots. In this mode a single wave leaves the middle muzzle
// with its own sound, in place of the selected kind and the usual shot sound.
TEST_F(FireTest, SoundWaveModeFiresOneWaveWhateverTheLevel) {
    Shooter({1, 2, 0});
    Frame();
    Player::CurLevel = 15;
    Fire::SoundWaveMode = true;
    WeaponSwitcher::currentProjectileType = ProjectileType::Diamond;
    Bullet::Price = 40;
    GameManager::Sun = 100;
    Key(KeyCode::J, true);
    Frame();
    ExpectShots(Shots(), {{"SoundWave", {1.3f, 2.25f, 0}}});
    EXPECT_EQ(GameManager::Sun, 60u);  // the selected kind's price is still taken
    EXPECT_TRUE(PlayedSound("sound_wave", 1.0f));
    EXPECT_FALSE(PlayedSound("pea_shot", 1.0f));
}

// ---- the bonus cob cannon ------------------------------------------------------------------------

// Which volleys (0-based) of `volleys` draw the bonus, for the seeded generator.
std::vector<int> PredictedBonusVolleys(int volleys) {
    // A separate generator with the same seed repeats the game's draws. The forecast holds only
    // while the game makes exactly one draw of this range per volley and nothing else draws in
    // between.
    engine::Random reference(kSeed);
    std::vector<int> out;
    for (int i = 0; i < volleys; ++i)
        if (reference.Range(0, 200) == 0) out.push_back(i);
    return out;
}

// Frames of 0.06 s, longer than the interval: one volley per frame while fire is held.
constexpr float kVolleyDt = 0.06f;

// Adds the means to fire many volleys and note which of them brought a bonus, for comparison with
// the forecast.
class FireBonusTest : public FireTest {
protected:
    // Holds fire for `volleys` frames; returns the volleys that made a cob cannon. The generator
    // is seeded by the caller, right before the first volley.
    std::vector<int> VolleysWithCobCannon(int volleys) {
        Key(KeyCode::J, true);
        std::vector<int> out;
        // Counting starts from what already exists, so the method can be called again in the same
        // test and still report only new cannons, numbered from 0 for that call.
        size_t before = CountNamed("CobCannon");
        for (int i = 0; i < volleys; ++i) {
            Frame(kVolleyDt);
            size_t now = CountNamed("CobCannon");
            if (now != before) out.push_back(i);
            before = now;
        }
        Key(KeyCode::J, false);
        return out;
    }
};

TEST_F(FireBonusTest, OneVolleyInTwoHundredAddsACobCannon) {
    Shooter({0, 0, 0});
    Frame();
    const std::vector<int> predicted = PredictedBonusVolleys(600);
    // Without a bonus in the forecast, two empty lists would match and the test would prove
    // nothing.
    ASSERT_GE(predicted.size(), 2u);  // the seed gives the case something to check
    // Seeded again right before the first volley, so that draws made while the scene was set up
    // cannot shift the sequence.
    engine::Random::InitState(kSeed);
    EXPECT_EQ(VolleysWithCobCannon(600), predicted);
    // One Cactus for every volley, including those with a bonus: the cannon is an addition and not
    // a replacement.
    EXPECT_EQ(CountNamed("Cactus"), 600u);
    EXPECT_TRUE(PlayedSound("cob_launch", 1.0f));
}

struct BonusBlockCase {
    double totalTimer;
    bool isMoveBullet;
    bool debugMode;
};
void PrintTo(const BonusBlockCase& c, std::ostream* os) {
    *os << "clock " << c.totalTimer << (c.isMoveBullet ? "" : " frozen") << (c.debugMode ? " debug" : "");
}

class FireBonusBlockTest : public FireBonusTest, public ::testing::WithParamInterface<BonusBlockCase> {};

// Uses the same seed that does give bonuses when nothing blocks them, and expects none in 600
// volleys. The second half then checks that the draws were made all the same.
TEST_P(FireBonusBlockTest, NoCobCannonButTheDrawIsStillMade) {
    const BonusBlockCase& c = GetParam();
    Shooter({0, 0, 0});
    Frame();
    Spawn::TotalTimer = c.totalTimer;
    GameManager::isMove_Bullet = c.isMoveBullet;
    GameManager::DebugMode = c.debugMode;
    engine::Random::InitState(kSeed);
    EXPECT_TRUE(VolleysWithCobCannon(600).empty());
    engine::Random reference(kSeed);
    for (int i = 0; i < 600; ++i) reference.Range(0, 200);
    // The next number of both generators agrees only if the game has drawn exactly 600 times too.
    // The very wide range makes a chance match practically impossible.
    EXPECT_EQ(engine::Random::RangeInt(0, 1 << 30), reference.Range(0, 1 << 30));
}

// Each case turns on one blocking condition and leaves the other two harmless, so each is shown to
// be enough by itself.
INSTANTIATE_TEST_SUITE_P(Blocks, FireBonusBlockTest,
                         ::testing::Values(BonusBlockCase{14000.0, true, false},
                                           BonusBlockCase{0.0, false, false},
                                           BonusBlockCase{0.0, true, true}));

TEST_F(FireBonusTest, BonusCobCannonTakesTheParentInsteadOfTheFirstShot) {
    SceneObject& field = world.CreateObject("Field");
    Shooter({0, 0, 0}, "Player", &field.transform());
    Frame();
    const std::vector<int> predicted = PredictedBonusVolleys(600);
    ASSERT_FALSE(predicted.empty());
    engine::Random::InitState(kSeed);
    // The forecast is an index counted from 0, so one more volley is needed to include the bonus
    // itself. With a first bonus at index 7, eight volleys are fired.
    VolleysWithCobCannon(predicted.front() + 1);
    size_t cactusUnderField = 0, cobUnderField = 0;
    for (SceneObject* s : ShotObjects()) {
        if (s->transform().parent() != &field.transform()) continue;
        (s->name() == "CobCannon" ? cobUnderField : cactusUnderField) += 1;
    }
    EXPECT_EQ(cobUnderField, 1u);
    // In the bonus volley the cannon takes the place under the parent and the Cactus stays
    // outside. Only the volleys before it, as many as the index says, have their Cactus there.
    EXPECT_EQ(cactusUnderField, static_cast<size_t>(predicted.front()));  // every earlier volley's
}

// A cob-cannon template compiled from a file, as the catalogue holds it.
class CobCannonFolder {
public:
    CobCannonFolder() {
        // The process id keeps test processes that run at the same time from sharing a folder and
        // deleting each other's file.
        root_ = fs::temp_directory_path() / ("fire-cob-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "Templates" / "Projectiles");
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before anything tries to load it.
        std::ofstream(root_ / "Templates" / "Projectiles" / "CobCannon.json")
            << R"({"name": "CobCannon", "tag": "Bullet", "components": [{"type": "CobCannonBullet"}]})";
    }
    ~CobCannonFolder() {
        // The overload with an error code reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// Needs a template with the real cob cannon component, since the plain one made in code has no hit
// counting flag. The template loaded here replaces it in the catalogue.
TEST_F(FireBonusTest, FirstBonusKeepsTheTemplateValueAndLaterOnesCountHits) {
    CobCannonBullet::StaticType();  // known to the loader
    // Declared before the database, so it is destroyed after it and the files exist for as long as
    // the database does.
    CobCannonFolder folder;
    engine::AssetDatabase db{{folder.root()}};
    const engine::Template* cob = db.LoadTemplate("Projectiles/CobCannon");
    ASSERT_NE(cob, nullptr);
    GameManager::Projectiles[static_cast<size_t>(ProjectileType::CobCannon)] = cob;
    Shooter({0, 0, 0});
    Frame();
    const std::vector<int> predicted = PredictedBonusVolleys(2000);
    ASSERT_GE(predicted.size(), 2u);

    engine::Random::InitState(kSeed);
    // Stops right after the first bonus, while it is the only cannon in the world.
    VolleysWithCobCannon(predicted[0] + 1);
    std::vector<CobCannonBullet*> cobs = world.FindComponents<CobCannonBullet>();
    ASSERT_EQ(cobs.size(), 1u);
    EXPECT_FALSE(cobs[0]->isLowerorder);  // made before the template changed

    // Goes on without seeding again. With bonuses at indices 10 and 50, the first call fires
    // volleys 0 to 10 and this one the 40 volleys from 11 to 50.
    VolleysWithCobCannon(predicted[1] - predicted[0]);
    cobs = world.FindComponents<CobCannonBullet>();
    ASSERT_EQ(cobs.size(), 2u);
    // Compares the two with each other because the order in which components are found is not
    // relied on. The first was seen to be false, so the differing one is true.
    EXPECT_NE(cobs[0]->isLowerorder, cobs[1]->isLowerorder);  // the second one counts its hits

    // A fresh copy made outside Fire also has the flag, which shows that the template itself was
    // changed and not just the second shot.
    SceneObject* later = engine::Instantiate(cob);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->GetComponent<CobCannonBullet>()->isLowerorder);
}

// ---- the cap on projectiles ----------------------------------------------------------------------

TEST_F(FireTest, ShotsBeyondTheProjectileCapAreRemovedAtTheEndOfTheirFirstFrame) {
    // One full volley at level 10 is three shots, so the first volley reaches the cap exactly and
    // the second would bring the total to six.
    Bullet::maxCount = 3;
    Shooter({0, 0, 0});
    Frame();
    Player::CurLevel = 10;  // three shots per volley
    Key(KeyCode::J, true);
    Frame();
    Key(KeyCode::J, false);
    EXPECT_EQ(Shots().size(), 3u);  // fired; their activation comes next frame
    Frame();
    Frame();
    EXPECT_EQ(Shots().size(), 3u);  // exactly at the cap: all stay

    Key(KeyCode::J, true);
    // A frame of 0.1 s is longer than the interval, so the second volley is certain to be fired.
    Frame(0.1f);
    Key(KeyCode::J, false);
    // Two frames are needed, one in which the new shots become active and notice the cap and one
    // in which they are gone.
    Frame();
    Frame();
    EXPECT_EQ(Shots().size(), 3u);  // the second volley went over the cap
}

// ---- fire inputs and the pointer over interface --------------------------------------------------

enum class FireInput { J, RightTrigger, Mouse, Touch, K, LeftTrigger };

struct InputCase {
    FireInput input;
    const char* expected;  // the kind of the one shot made
};
void PrintTo(const InputCase& c, std::ostream* os) {
    // Listed in the order of the enum, whose value is the index.
    constexpr const char* kNames[] = {"J", "RightTrigger", "Mouse", "Touch", "K", "LeftTrigger"};
    *os << kNames[static_cast<int>(c.input)];
}

class FireInputTest : public FireTest, public ::testing::WithParamInterface<InputCase> {};

// Only one input is used per case, so the single shot that appears can be put down to it. With a
// price of 10 and 100 sun, a star leaves 90 and a Cactus leaves the sun alone.
TEST_P(FireInputTest, EachBindingFiresItsShot) {
    const InputCase& c = GetParam();
    Shooter({0, 0, 0});
    world.input().AddFakeGamepad();
    Frame();
    Bullet::Price = 10;
    GameManager::Sun = 100;
    switch (c.input) {
        case FireInput::J:
            Key(KeyCode::J, true);
            break;
        case FireInput::K:
            Key(KeyCode::K, true);
            break;
        case FireInput::Mouse:
            world.input().QueueMouseMove({960, 540});
            world.input().QueueMouseButton(0, true);
            break;
        case FireInput::Touch:
            world.input().QueueTouch(3, engine::TouchPhase::Began, {960, 540});
            break;
        case FireInput::RightTrigger:
            // A trigger is an analogue axis; 0.6 is far enough to count as pressed.
            world.input().QueueGamepadAxis(0, engine::GamepadAxis::RightTrigger, 0.6f);
            break;
        case FireInput::LeftTrigger:
            world.input().QueueGamepadAxis(0, engine::GamepadAxis::LeftTrigger, 0.6f);
            break;
    }
    Frame();
    const std::vector<Shot> shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].name, c.expected);
    EXPECT_EQ(GameManager::Sun, std::string(c.expected) == "Star" ? 90u : 100u);
}

// Four inputs fire the normal volley and two the star, which the table tells apart by the kind of
// shot alone.
INSTANTIATE_TEST_SUITE_P(
    Bindings, FireInputTest,
    ::testing::Values(InputCase{FireInput::J, "Cactus"}, InputCase{FireInput::RightTrigger, "Cactus"},
                      InputCase{FireInput::Mouse, "Cactus"}, InputCase{FireInput::Touch, "Cactus"},
                      InputCase{FireInput::K, "Star"}, InputCase{FireInput::LeftTrigger, "Star"}));

TEST_F(FireTest, AStarShotRestartsTheIntervalLikeAVolley) {
    Fire& fire = Shooter({0, 0, 0});
    Frame();
    Key(KeyCode::K, true);
    Key(KeyCode::J, true);
    Frame();
    // The volley went first and set the interval, so the star key waited.
    EXPECT_EQ(CountNamed("Cactus"), 1u);
    EXPECT_EQ(CountNamed("Star"), 0u);
    Key(KeyCode::J, false);
    // The interval of 0.05 s runs out between the second and the third frame, at 0.04 and 0.06 s
    // after the volley, so the star that was held back comes with the third.
    Frames(3);
    EXPECT_EQ(CountNamed("Star"), 1u);
    // The next allowed time lies in the future again, which only a restart by the star explains,
    // since the one set by the volley has passed.
    EXPECT_GT(fire.nextFireTime, engine::Time::time());
}

// What lies under the mouse pointer when the button is pressed, including the case in which no
// event system exists to find it.
enum class Overlay { None, Plain, Joystick, InsideEmissible, JoystickOverPlain, NoEventSystem };

struct OverlayCase {
    Overlay overlay;
    bool fires;
};
void PrintTo(const OverlayCase& c, std::ostream* os) {
    constexpr const char* kNames[] = {
        "None", "Plain", "Joystick", "InsideEmissible", "JoystickOverPlain", "NoEventSystem"};
    *os << kNames[static_cast<int>(c.overlay)];
}

class FirePointerTest : public FireTest, public ::testing::WithParamInterface<OverlayCase> {};

// Builds the interface of the case, moves the mouse to the middle of the screen and presses. The
// result is checked twice, by the shots made and by what Fire itself says about the pointer.
TEST_P(FirePointerTest, MouseFiringIsSwallowedOnlyByBlockingInterface) {
    const OverlayCase& c = GetParam();
    if (c.overlay != Overlay::NoEventSystem) engine::WidgetFactory::CreateEventSystem(world);
    engine::Canvas& canvas = engine::WidgetFactory::CreateCanvas(world, "Canvas", {1920, 1080}, 0.f);
    // Makes a 300 x 300 image centred under the pointer. The tag is what decides whether it
    // swallows the click.
    auto image = [&](engine::Transform& parent, const char* name, const char* tag) {
        engine::Image& i = engine::WidgetFactory::CreateImage(parent, name, {0, 0}, {300, 300});
        i.sceneObject().SetTag(tag);
        return &i;
    };
    switch (c.overlay) {
        case Overlay::None:
            break;
        case Overlay::Plain:
        case Overlay::NoEventSystem:
            image(canvas.transform(), "Panel", "Untagged");
            break;
        case Overlay::Joystick:
            image(canvas.transform(), "JoystickController", "JoystickControllerTag");
            break;
        // The inner image has an ordinary tag, and only the box around it is marked. Firing must
        // still work, so the tags of parents count as well.
        case Overlay::InsideEmissible: {
            engine::Image* box = image(canvas.transform(), "Box", "Emissible_UI");
            image(box->transform(), "Inner", "Untagged");
            break;
        }
        // The joystick is added after the panel, and the panel still swallows the click: a
        // harmless element does not cancel a blocking one under the same point.
        case Overlay::JoystickOverPlain:
            image(canvas.transform(), "Panel", "Untagged");
            image(canvas.transform(), "JoystickController", "JoystickControllerTag");
            break;
    }
    Fire& fire = Shooter({0, 0, 0});
    world.input().QueueMouseMove({960, 540});
    // The pointer rests in place before the button goes down, so the press is judged at its new
    // position.
    Frames(2);
    world.input().QueueMouseButton(0, true);
    Frames(2);
    EXPECT_EQ(!Shots().empty(), c.fires);
    EXPECT_EQ(fire.IsPointerOverUI(), !c.fires);

    // Key J is never swallowed.
    world.input().QueueMouseButton(0, false);
    Key(KeyCode::J, true);
    const size_t before = Shots().size();
    // Longer than the interval, so a shot already fired by the mouse cannot delay this one, and
    // exactly one more is expected.
    Frame(0.1f);
    EXPECT_EQ(Shots().size(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Overlays, FirePointerTest,
                         ::testing::Values(OverlayCase{Overlay::None, true},
                                           OverlayCase{Overlay::Plain, false},
                                           OverlayCase{Overlay::Joystick, true},
                                           OverlayCase{Overlay::InsideEmissible, true},
                                           OverlayCase{Overlay::JoystickOverPlain, false},
                                           OverlayCase{Overlay::NoEventSystem, true}));

TEST_F(FireTest, ATouchOnBlockingInterfaceDoesNotFire) {
    engine::WidgetFactory::CreateEventSystem(world);
    engine::Canvas& canvas = engine::WidgetFactory::CreateCanvas(world, "Canvas", {1920, 1080}, 0.f);
    engine::WidgetFactory::CreateImage(canvas.transform(), "Panel", {0, 0}, {300, 300});
    Shooter({0, 0, 0});
    Frame();
    world.input().QueueTouch(5, engine::TouchPhase::Began, {960, 540});
    Frames(3);
    EXPECT_TRUE(Shots().empty());
    // The same finger slides off the panel without being lifted. Firing then starts, so the
    // position is judged again while the touch lasts and not only where it began.
    world.input().QueueTouch(5, engine::TouchPhase::Moved, {100, 100});
    Frames(2);
    EXPECT_FALSE(Shots().empty());
}

// ---- star shots and the star button --------------------------------------------------------------

TEST_F(FireTest, StarButtonFiresFromTheCharacterAndEveryCloneIgnoringIntervalAndPause) {
    // Three shooters with three tags; the one tagged neither as the character nor as a clone must
    // stay silent when the button is used.
    Shooter({0, 0, 0}, "Player");
    Shooter({0, 3, 0}, "PlayerClone");
    Shooter({0, -3, 0}, "Untagged");
    StarButton& button = world.CreateObject("StarButton").AddComponent<StarButton>();
    Frame();
    Bullet::Price = 10;
    GameManager::Sun = 25;
    // Far in the future and with the game paused, so an ordinary shot would be held back for two
    // reasons; the button has to ignore both.
    for (Fire* f : world.FindComponents<Fire>()) f->nextFireTime = 1000.f;
    world.clock().timeScale = 0.f;
    // Looked up by name and called through the type's method table, the way a button wired by name
    // would reach it.
    ASSERT_NE(StarButton::StaticType().FindMethod("StarButton"), nullptr);
    StarButton::StaticType().FindMethod("StarButton")->call(button);
    ExpectShots(Shots(), {{"Star", {0.3f, 0.25f, 0}}, {"Star", {0.3f, 3.25f, 0}}});
    // Each of the two shooters pays for its own star: 25 - 10 - 10 = 5.
    EXPECT_EQ(GameManager::Sun, 5u);

    // Short of sun: nothing, but the interval restarts.
    StarButton::StaticType().FindMethod("StarButton")->call(button);
    EXPECT_EQ(Shots().size(), 2u);
    for (Fire* f : world.FindComponents<Fire>()) {
        if (!f->sceneObject().CompareTag("Untagged")) {
            EXPECT_FLOAT_EQ(f->nextFireTime, engine::Time::time() + 0.05f);
        }
    }
}

// With no Fire component in the world the button finds nobody to call, and pressing it must simply
// have no effect.
TEST_F(FireTest, StarButtonWithoutAnyShooterDoesNothing) {
    StarButton& button = world.CreateObject("StarButton").AddComponent<StarButton>();
    Frame();
    button.OnStarButton();
    EXPECT_TRUE(Shots().empty());
}

TEST_F(FireTest, OneStarInFiftyIsACobCannon) {
    Fire& fire = Shooter({0, 0, 0});
    Frame();
    engine::Random::InitState(kSeed);
    engine::Random reference(kSeed);
    size_t predicted = 0;
    for (int i = 0; i < 300; ++i) {
        // Repeats the draw of each star, one in fifty, right before the real call. No frame is
        // stepped in between, so nothing else can use up a draw.
        predicted += reference.Range(0, 50) == 0;
        fire.TryFireStar();
    }
    ASSERT_GT(predicted, 0u);
    EXPECT_EQ(CountNamed("CobCannon"), predicted);
    // Cannons and stars add up to 300: here the cannon replaces the star, unlike the bonus of a
    // volley, which is added to it.
    EXPECT_EQ(CountNamed("Star"), 300u - predicted);
}

// ---- the numeric keypad and the debug hammer ring -------------------------------------------------

TEST_F(FireTest, KeypadZeroSetsEveryPuffShroomToContinuousAttack) {
    Shooter({0, 0, 0});
    std::vector<PuffShroom*> puffs;
    for (int i = 0; i < 2; ++i) {
        PuffShroom& p = world.CreateObject("Puff").AddComponent<PuffShroom>();
        // A value other than the expected 2, so the check shows that the key changes the interval
        // along with the flag.
        p.AttackInterval = 3.f;
        puffs.push_back(&p);
    }
    Frame();
    Tap(KeyCode::Keypad0);
    for (PuffShroom* p : puffs) {
        EXPECT_TRUE(p->ContinuousAttack);
        EXPECT_FLOAT_EQ(p->AttackInterval, 2.f);
    }
}

struct RingCase {
    // The stage number on which the size of the ring depends.
    uint32_t totalLevel;
    size_t hammers;
};
void PrintTo(const RingCase& c, std::ostream* os) {
    *os << "stage " << c.totalLevel;
}

class FireRingTest : public FireTest, public ::testing::WithParamInterface<RingCase> {
protected:
    // An enemy with sprite, box and brain, which is more than the tag alone, because the test
    // reads back whether it is being slowed.
    Brain& Enemy(Vec3 at) {
        SceneObject& g = world.CreateObject("Brain");
        g.SetTag("Enemy");
        g.transform().SetPosition(at);
        g.AddComponent<engine::SpriteRenderer>();
        g.AddComponent<engine::BoxCollider2D>();
        Brain& b = g.AddComponent<Brain>();
        b.isCustom = true;
        b.Health = b.currentHealth = 100;
        b.Speed = 3.f;
        return b;
    }
};

// Two enemies are held still and the character stands at (1, 1). One press in debug mode must slow
// both enemies and surround the character with the hammers of the stage.
TEST_P(FireRingTest, F12InDebugModeSlowsEnemiesAndRingsTheCharacterWithHammers) {
    const RingCase& c = GetParam();
    GameManager::isMove_Enemy = false;
    Shooter({1, 1, 0});
    Brain& a = Enemy({5, 0, 0});
    Brain& b = Enemy({5, 2, 0});
    Frame();
    GameManager::DebugMode = true;
    Spawn::TotalLevel = c.totalLevel;
    Key(KeyCode::F12, true);
    Frame();
    Key(KeyCode::F12, false);
    EXPECT_TRUE(a.slowingDown());
    EXPECT_TRUE(b.slowingDown());
    std::vector<Hammer*> hammers = world.FindComponents<Hammer>();
    ASSERT_EQ(hammers.size(), c.hammers);
    for (Hammer* h : hammers) {
        // The template tags its shots as Bullet, so this tag was given when the ring was made. It
        // also means that the usual shot helpers do not see these hammers, hence the search by
        // component.
        EXPECT_EQ(h->sceneObject().tag(), "Custom-Bullet");
        // Straight outward from the character: a unit vector along the hammer's offset.
        const Vec3 p = h->transform().position();
        // Subtracts the position of the character and divides by the length. An offset of (3, 4)
        // has length 5 and must give the direction (0.6, 0.8).
        const float dx = p.x - 1.f, dy = p.y - 1.f, len = std::sqrt(dx * dx + dy * dy);
        EXPECT_NEAR(h->direction.x, dx / len, 1e-4f);
        EXPECT_NEAR(h->direction.y, dy / len, 1e-4f);
        EXPECT_EQ(h->direction.z, 0.f);
    }
}

// Twelve hammers per stage from 1 to 5, as 3 x 12 = 36 and 5 x 12 = 60 show. Stage 0 has its own
// number, 10, and stage 6 stays at the 60 of stage 5.
INSTANTIATE_TEST_SUITE_P(ByStage, FireRingTest,
                         ::testing::Values(RingCase{0, 10}, RingCase{1, 12}, RingCase{3, 36}, RingCase{5, 60},
                                           RingCase{6, 60}));

TEST_F(FireTest, F12WithoutEnemiesOrOutsideDebugModeDoesNothing) {
    Shooter({0, 0, 0});
    Frame();
    Tap(KeyCode::F12);  // not in debug mode
    GameManager::DebugMode = true;
    Tap(KeyCode::F12);  // no enemies
    EXPECT_TRUE(world.FindComponents<Hammer>().empty());
}

// Both keys go down in the same frame, with debug mode on and an enemy present, so the ring would
// be possible. The keypad key is served first and the other is dropped for that frame.
TEST_F(FireTest, KeypadZeroAndF12TogetherOnlyServeThePuffShrooms) {
    GameManager::isMove_Enemy = false;
    Shooter({0, 0, 0});
    PuffShroom& puff = world.CreateObject("Puff").AddComponent<PuffShroom>();
    SceneObject& enemy = world.CreateObject("Brain");
    enemy.SetTag("Enemy");
    Frame();
    GameManager::DebugMode = true;
    Key(KeyCode::Keypad0, true);
    Key(KeyCode::F12, true);
    Frame();
    EXPECT_TRUE(puff.ContinuousAttack);
    EXPECT_TRUE(world.FindComponents<Hammer>().empty());
}

// ---- empty catalogue slots -----------------------------------------------------------------------

TEST_F(FireTest, EmptyCatalogueSlotsFireNothingAndNeverCrash) {
    // Done after the common setup, which has just filled the slots. From here on each way of
    // firing meets an empty one.
    GameManager::Projectiles.fill(nullptr);
    GameManager::isMove_Enemy = false;
    Shooter({0, 0, 0});
    SceneObject& enemy = world.CreateObject("Brain");
    enemy.SetTag("Enemy");
    Frame();
    GameManager::DebugMode = true;
    Player::CurLevel = 20;
    Fire::SoundWaveMode = true;
    Key(KeyCode::J, true);
    Key(KeyCode::K, true);
    Frame();
    Fire::SoundWaveMode = false;
    Fire::BarrettMode = true;
    // Each frame of 0.1 s outlasts the interval, so each of the three tries a volley in sniper
    // mode.
    Frames(3, 0.1f);
    Tap(KeyCode::F12);
    // Calls the star path directly, since the interval might otherwise keep the held key from
    // reaching it.
    for (Fire* f : world.FindComponents<Fire>()) f->StarButton();
    // Counts components instead of tags, so a shot of whatever name or tag would be noticed.
    EXPECT_EQ(world.CountOfType<Bullet>(), 0u);
}

}  // namespace

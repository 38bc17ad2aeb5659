/*
 * Checks the Brain enemy component through GoogleTest: how it sets its stats, look and armour when
 * it activates, how it takes damage and pays out on death, and what it does on contact and on each
 * frame tick. A typical test spawns an enemy with Enemy (a wave enemy, given stats by clock and
 * night) or Custom (which keeps the values it is given), sets fields in the lambda, and calls Step
 * so the enemy activates. It then changes the enemy or its surroundings, usually steps again, and
 * reads the results. Much of what is read or set is static, such as GameManager::Sun,
 * Player::CurExp, Spawn's timer and Brain::maxCount. Tests that need an exact random result seed
 * the engine generator, make the same draw themselves, and seed again before the enemy draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "Script/Player/House.h"
#include "Script/Prop/PuffShroom.h"
#include "Script/Prop/Tallnut.h"
#include "SoundIds.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using ArmorType = GameManager::ArmorType;

namespace {

using enemyfixture::kGold;

class BrainTest : public enemyfixture::Fixture {};

// ---- stats of wave enemies by game clock --------------------------------------------------------

struct StatsCase {
    // Clock value given to Spawn::SetTotalTimer; it picks the band, and super picks the row within
    // that band.
    double t;
    bool super;
    float health, speedMin, speedMax;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe a failing
// case; without it the struct would be printed as raw bytes.
void PrintTo(const StatsCase& c, std::ostream* os) {
    *os << "t=" << c.t << (c.super ? " super" : " ordinary");
}

class BrainStatsTest : public BrainTest, public ::testing::WithParamInterface<StatsCase> {};

// Both Health and currentHealth must come from the table, and originalSpeed must equal the drawn
// speed because nothing here (no night, no zombie, no Steve) alters it afterwards.
TEST_P(BrainStatsTest, HealthAndDrawnSpeedFollowTheClockBand) {
    const StatsCase& c = GetParam();
    Spawn::SetTotalTimer(c.t);
    engine::Random::InitState(77);
    const float expectedSpeed = engine::Random::RangeFloat(c.speedMin, c.speedMax);
    // Seeding again rewinds the generator, so the enemy must take its speed as the first draw and
    // with the same bounds. An extra draw earlier in spawning or activation would make
    // expectedSpeed differ.
    engine::Random::InitState(77);

    Brain& b = Enemy([&](Brain& e) { e.isSuper = c.super; });
    Step();

    EXPECT_FLOAT_EQ(b.Health, c.health) << "t=" << c.t;
    EXPECT_FLOAT_EQ(b.currentHealth, c.health);
    EXPECT_FLOAT_EQ(b.Speed, expectedSpeed);
    EXPECT_GE(b.Speed, c.speedMin);
    EXPECT_LE(b.Speed, c.speedMax);
    EXPECT_FLOAT_EQ(b.originalSpeed, b.Speed);
}

// Rows sit on both sides of each band edge, and an edge belongs to the lower band: an ordinary
// enemy has 100 health at t = 100 but 166 at 100.5. Health alone cannot tell super at 1200 from
// ordinary at 1200.5, since both have 888; their speed ranges, 4 to 5.55 and 3.65 to 5.55, do.
INSTANTIATE_TEST_SUITE_P(
    Bands, BrainStatsTest,
    ::testing::Values(StatsCase{0, false, 100, 1.25f, 2.55f}, StatsCase{100, false, 100, 1.25f, 2.55f},
                      StatsCase{100, true, 150, 1.55f, 3.25f}, StatsCase{100.5, false, 166, 1.55f, 3.25f},
                      StatsCase{100.5, true, 266, 2.55f, 3.75f}, StatsCase{300, false, 166, 1.55f, 3.25f},
                      StatsCase{300.5, false, 288, 2.05f, 3.75f}, StatsCase{600, true, 388, 3.55f, 4.55f},
                      StatsCase{600.5, false, 433, 2.65f, 4.55f}, StatsCase{1200, true, 888, 4.f, 5.55f},
                      StatsCase{1200.5, false, 888, 3.65f, 5.55f}, StatsCase{3600, true, 1333, 4.55f, 6.55f},
                      StatsCase{3600.5, false, 1600, 4.55f, 6.55f}, StatsCase{7200, true, 2000, 5.85f, 8.55f},
                      StatsCase{7200.5, false, 2600, 5.55f, 7.55f},
                      StatsCase{1e7, true, 4000, 7.05f, 9.85f}));

TEST_F(BrainTest, NightMakesWaveEnemiesTougherAndSlower) {
    DayNightCycle::isNight = true;
    engine::Random::InitState(5);
    const float drawn = engine::Random::RangeFloat(1.25f, 2.55f);
    engine::Random::InitState(5);
    Brain& b = Enemy();
    Step();
    // Night multiplies the band's health by 1.15, so 100 becomes 115, and the drawn speed by 0.85.
    EXPECT_FLOAT_EQ(b.Health, 115.f);
    EXPECT_FLOAT_EQ(b.currentHealth, 115.f);
    EXPECT_FLOAT_EQ(b.Speed, drawn * 0.85f);
    EXPECT_FLOAT_EQ(b.originalSpeed, drawn * 0.85f);
}

TEST_F(BrainTest, NightZombieStacksBothBonuses) {
    DayNightCycle::isNight = true;
    engine::Random::InitState(5);
    const float drawn = engine::Random::RangeFloat(1.25f, 2.55f);
    engine::Random::InitState(5);
    Brain& b = Enemy([](Brain& e) { e.isZombie = true; });
    Step();
    // The factors multiply: 100 × 1.15 for night is 115, and × 1.1 for the zombie is 126.5. Adding
    // the two bonuses would give 125 instead.
    EXPECT_FLOAT_EQ(b.Health, 126.5f);
    EXPECT_FLOAT_EQ(b.currentHealth, 126.5f);
    EXPECT_FLOAT_EQ(b.Speed, drawn * 0.85f / 1.2f);
    // The speed before the zombie change is what status effects restore.
    EXPECT_FLOAT_EQ(b.originalSpeed, drawn * 0.85f);
}

TEST_F(BrainTest, CustomEnemiesKeepTheSpawnersValues) {
    DayNightCycle::isNight = true;
    // At 5000 an ordinary wave enemy would have 1600 health before the night bonus, so a stat
    // table or bonus applied to a custom enemy by mistake would show clearly against 42 and 7.
    Spawn::SetTotalTimer(5000);
    Brain& b = Custom(42.f, [](Brain& e) {
        e.Speed = 7.f;
        e.isZombie = true;
    });
    Step();
    EXPECT_FLOAT_EQ(b.Health, 42.f);
    EXPECT_FLOAT_EQ(b.Speed, 7.f);
}

// ---- zombie and Steve ---------------------------------------------------------------------------

struct CanvasParts {
    SceneObject* canvas;
    SceneObject* anchor;
};

// Gives an enemy the canvas and anchor that activation repositions, so it has to be called before
// the first Step. The two start at different local positions, (0, 1, 0) and (0.2, 0.4, 0), so that
// a canvas left where it was is noticed.
CanvasParts AddCanvas(Brain& b) {
    World& w = b.sceneObject().world();
    SceneObject& canvas = w.CreateObject("Canvas");
    canvas.transform().SetParent(&b.transform(), false);
    canvas.transform().SetLocalPosition({0, 1, 0});
    SceneObject& anchor = w.CreateObject("CanvasSp");
    anchor.transform().SetParent(&b.transform(), false);
    anchor.transform().SetLocalPosition({0.2f, 0.4f, 0});
    b.Canvas = &canvas;
    b.CanvasSp = &anchor;
    return {&canvas, &anchor};
}

TEST_F(BrainTest, ZombieGetsItsHeadColliderAndCanvasPlace) {
    Brain& b = Enemy([](Brain& e) { e.isZombie = true; }, {1, 1, 0});
    CanvasParts parts = AddCanvas(b);
    Step();
    auto* sr = b.GetComponent<engine::SpriteRenderer>();
    auto* box = b.GetComponent<engine::BoxCollider2D>();
    EXPECT_EQ(sr->sprite, &zombieHead);
    EXPECT_EQ(box->size(), Vec2(0.45f, 0.5f));
    EXPECT_EQ(box->offset(), Vec2(0.f, -0.025f));
    // World positions are compared, so the canvas has to land exactly on the anchor. Both are
    // children of the enemy, which itself stands at (1, 1, 0).
    EXPECT_EQ(parts.canvas->transform().position(), parts.anchor->transform().position());
    EXPECT_FLOAT_EQ(b.Health, 110.f);
}

TEST_F(BrainTest, SteveIsBigFastToughAndNeverArmoured) {
    Brain& b = Enemy(
        [](Brain& e) {
            e.isSteve = true;
            // Cone is requested on purpose: Steve must end up without armour even when a type is
            // set.
            e.armortype = ArmorType::Cone;
        },
        {1, 1, 0});
    CanvasParts parts = AddCanvas(b);
    // The speed is drawn during Step, not while spawning, so seeding after Enemy still controls
    // it.
    engine::Random::InitState(9);
    const float drawn = engine::Random::RangeFloat(1.25f, 2.55f);
    engine::Random::InitState(9);
    Step();
    auto* box = b.GetComponent<engine::BoxCollider2D>();
    EXPECT_EQ(b.GetComponent<engine::SpriteRenderer>()->sprite, &steveHead);
    EXPECT_EQ(b.transform().localScale(), Vec3(0.3f, 0.3f, 0.f));  // Size 1 × 0.3
    EXPECT_EQ(parts.canvas->transform().localPosition(), Vec3(0, -3.5f, 0));
    EXPECT_EQ(parts.canvas->transform().localScale(), Vec3(0.2f, 0.2f, 0));
    EXPECT_EQ(box->size(), Vec2(5, 3));
    EXPECT_EQ(box->offset(), Vec2(0, 0));
    // Steve's factor is 1.5 for both health and speed: 100 becomes 150, and the drawn speed is
    // multiplied by the same number.
    EXPECT_FLOAT_EQ(b.Health, 150.f);
    EXPECT_FLOAT_EQ(b.currentHealth, 150.f);
    EXPECT_FLOAT_EQ(b.Speed, drawn * 1.5f);
    EXPECT_EQ(b.armor(), nullptr);
    EXPECT_EQ(b.transform().childCount(), 2u);  // the canvas and its anchor only
}

// The two flags exclude each other. With both set, the sprite, collider size and health all stay
// as they were, rather than one kind taking precedence.
TEST_F(BrainTest, ZombieAndSteveTogetherGetNeitherChange) {
    Brain& b = Enemy([](Brain& e) {
        e.isZombie = true;
        e.isSteve = true;
    });
    Step();
    EXPECT_EQ(b.GetComponent<engine::SpriteRenderer>()->sprite, nullptr);
    EXPECT_EQ(b.GetComponent<engine::BoxCollider2D>()->size(), Vec2(1, 1));
    EXPECT_FLOAT_EQ(b.Health, 100.f);
}

// ---- colours at activation ----------------------------------------------------------------------

struct ColorCase {
    bool super, hypnotized;
    Color expected;
};

class BrainColorTest : public BrainTest, public ::testing::WithParamInterface<ColorCase> {};

// Colour, tag and walking direction are all settled at activation from the same two flags. A
// hypnotized enemy becomes a Friend and has isBack cleared, which makes it walk the other way.
TEST_P(BrainColorTest, KindSetsTheBodyColour) {
    const ColorCase& c = GetParam();
    Brain& b = Custom(100, [&](Brain& e) {
        e.isSuper = c.super;
        e.isHypnotized = c.hypnotized;
    });
    // Set after spawning but before Step, so activation finds it. The row with neither flag
    // expects this colour back, which shows that activation leaves it alone.
    b.GetComponent<engine::SpriteRenderer>()->color = {0.1f, 0.2f, 0.3f, 1};  // the template's own
    Step();
    EXPECT_EQ(b.GetComponent<engine::SpriteRenderer>()->color, c.expected);
    EXPECT_EQ(b.sceneObject().tag(), c.hypnotized ? "Friend" : "Enemy");
    EXPECT_EQ(b.isBack, !c.hypnotized);
}

// Hypnotized wins over super for the hue; super then only brightens it, from 0.75 to 0.95 in red
// and blue.
INSTANTIATE_TEST_SUITE_P(Kinds, BrainColorTest,
                         ::testing::Values(ColorCase{true, true, {0.95f, 0, 0.95f, 1}},
                                           ColorCase{true, false, kGold},
                                           ColorCase{false, true, {0.75f, 0, 0.75f, 1}},
                                           ColorCase{false, false, {0.1f, 0.2f, 0.3f, 1}}));

// ---- size -----------------------------------------------------------------------------------------

struct SizeCase {
    bool custom, super;
    // The argument matters only in custom rows; in the others size must follow from health alone.
    float health, argument, size;
};

class BrainSizeTest : public BrainTest, public ::testing::WithParamInterface<SizeCase> {};

// SetSize is called directly, without a Step, so no activation change can affect the scale being
// read.
TEST_P(BrainSizeTest, SizeFollowsHealthOrTheCustomArgument) {
    const SizeCase& c = GetParam();
    Brain& b = Custom(c.health, [&](Brain& e) {
        // Replaces the custom mark after spawning, so the rows for the health rule can still
        // choose an exact health value.
        e.isCustom = c.custom;
        e.isSuper = c.super;
    });
    b.SetSize(c.argument);
    EXPECT_FLOAT_EQ(b.Size, c.size);
    // Size is a factor on a base scale of 3 in x and y, while z stays 1: size 0.1 gives 0.3, 0.3,
    // 1.
    EXPECT_EQ(b.transform().localScale(), Vec3(3 * b.Size, 3 * b.Size, 1));
}

// Ordinary health maps linearly from 100 to 1000 onto sizes 1 to 3 and is clamped outside: 550 is
// halfway and gives 2, while 40 still gives 1. Super enemies grow sooner, reaching 2 at 450.
// Custom sizes take the argument clamped to 0.1 to 10, so 0.01 becomes 0.1 and 25 becomes 10.
INSTANTIATE_TEST_SUITE_P(
    Rule, BrainSizeTest,
    ::testing::Values(SizeCase{false, false, 100, 5, 1}, SizeCase{false, false, 1000, 1, 3},
                      SizeCase{false, false, 40, 1, 1}, SizeCase{false, false, 550, 1, 2},
                      SizeCase{false, true, 450, 1, 2}, SizeCase{false, true, 5000, 1, 3},
                      SizeCase{true, false, 1000, 0.01f, 0.1f}, SizeCase{true, false, 1000, 25, 10},
                      SizeCase{true, true, 1, 2.5f, 2.5f}));

// ---- armour fitting -------------------------------------------------------------------------------

struct FitCase {
    ArmorType type;
    // The wearer's health is divided by this to get the armour's health: 100 / 3 is about 33.3 for
    // Cone, and a divisor below 1, as for Zamboni, gives the armour more health than its wearer.
    float divisor;
    // There is no rotation for the normal placement because the test expects zero for every type.
    Vec3 zombiePos, zombieScale, zombieRot, normalPos, normalScale;
};

class BrainArmorFitTest : public BrainTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(BrainArmorFitTest, NormalEnemyGetsHealthShareAndNormalPlacement) {
    const FitCase& c = GetParam();
    Brain& b = Enemy([&](Brain& e) { e.armortype = c.type; });
    // The armour must draw just in front of the body, so its order is the wearer's plus one. The
    // value is set before Step because the armour is fitted during activation.
    b.GetComponent<engine::SpriteRenderer>()->sortingOrder = 4;
    Step();
    SceneObject* armor = b.armor();
    ASSERT_NE(armor, nullptr);
    Armor* a = b.armorComponent();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(armor->transform().parent(), &b.transform());
    EXPECT_EQ(a->armortype, c.type);
    EXPECT_FLOAT_EQ(a->Health, 100.f / c.divisor);
    EXPECT_FLOAT_EQ(a->currentHealth, 100.f / c.divisor);
    EXPECT_EQ(armor->transform().localPosition(), c.normalPos);
    EXPECT_EQ(armor->transform().localScale(), c.normalScale);
    EXPECT_EQ(armor->transform().localEulerAngles(), Vec3(0, 0, 0));
    EXPECT_EQ(armor->GetComponent<engine::SpriteRenderer>()->sortingOrder, 5);
}

TEST_P(BrainArmorFitTest, ZombieGetsZombiePlacementAndRotation) {
    const FitCase& c = GetParam();
    Brain& b = Enemy([&](Brain& e) {
        e.armortype = c.type;
        e.isZombie = true;
    });
    Step();
    SceneObject* armor = b.armor();
    ASSERT_NE(armor, nullptr);
    // The share is taken before the zombie's extra tenth of health.
    EXPECT_FLOAT_EQ(b.armorComponent()->Health, 100.f / c.divisor);
    EXPECT_EQ(armor->transform().localPosition(), c.zombiePos);
    EXPECT_EQ(armor->transform().localScale(), c.zombieScale);
    // The angles must read back as they were set: the Zamboni row expects -265 and not the
    // equivalent 95.
    EXPECT_EQ(armor->transform().localEulerAngles(), c.zombieRot);
}

TEST_P(BrainArmorFitTest, CustomEnemyGivesItsArmourHealth) {
    const FitCase& c = GetParam();
    // With 300 health, dividing by the table's divisors would give 100, 200, 30, 200 or 450. None
    // of these is 77, so a share taken from the body cannot pass for the supplied armour health.
    Brain& b = Custom(300, [&](Brain& e) {
        e.armortype = c.type;
        e.ArmorHealth = 77.f;
        e.ArmorcurrentHealth = 77.f;
    });
    Step();
    ASSERT_NE(b.armorComponent(), nullptr);
    EXPECT_FLOAT_EQ(b.armorComponent()->Health, 77.f);
    EXPECT_FLOAT_EQ(b.armorComponent()->currentHealth, 77.f);
}

INSTANTIATE_TEST_SUITE_P(Table, BrainArmorFitTest,
                         ::testing::Values(FitCase{ArmorType::Cone,
                                                   3,
                                                   {0.02f, 0.26f, 0},
                                                   {0.9f, 0.9f, 0},
                                                   {0, 0, 0},
                                                   {0.02f, 0.16f, 0},
                                                   {0.5f, 0.5f, 0}},
                                           FitCase{ArmorType::Bucket,
                                                   1.5f,
                                                   {-0.04f, 0.1f, 0},
                                                   {0.9f, 0.9f, 0},
                                                   {0, 0, 0},
                                                   {0, 0.1f, 0},
                                                   {0.5f, 0.5f, 0}},
                                           FitCase{ArmorType::Glasses,
                                                   10,
                                                   {-0.01f, 0.03f, 0},
                                                   {0.9f, 0.9f, 0},
                                                   {0, 0, 10},
                                                   {-0.01f, 0.02f, 0},
                                                   {0.5f, 0.5f, 0}},
                                           FitCase{ArmorType::Screendoor,
                                                   1.5f,
                                                   {-0.32f, -0.1f, 0},
                                                   {0.4f, 0.4f, 0},
                                                   {0, 0, 0},
                                                   {-0.2f, -0.05f, 0},
                                                   {0.3f, 0.3f, 0}},
                                           FitCase{ArmorType::Zamboni,
                                                   0.6666667f,
                                                   {-0.38f, -0.05f, 0},
                                                   {0.3f, 0.3f, 0},
                                                   {0, 0, -265},
                                                   {-0.24f, 0, 0},
                                                   {0.2f, 0.2f, 0}}));

TEST_F(BrainTest, ZamboniShareIsTheHealthOverTwoThirds) {
    // A wave enemy at 300 < t <= 600 has 288 health; its Zamboni gets 288 / 0.6666667.
    Spawn::SetTotalTimer(400);
    // Dividing by two thirds multiplies by 1.5, so this armour gets about 432 health.
    Brain& b = Enemy([](Brain& e) { e.armortype = ArmorType::Zamboni; });
    Step();
    ASSERT_NE(b.armorComponent(), nullptr);
    EXPECT_FLOAT_EQ(b.armorComponent()->Health, 288.f / 0.6666667f);
    // The Zamboni halves the wearer's pace once it is active; the full pace is kept aside.
    Step();
    EXPECT_FLOAT_EQ(b.Speed, b.originalSpeed * 0.5f);
}

TEST_F(BrainTest, EmptyCatalogueSlotFitsNothing) {
    // Slot 0 is the one Cone is taken from. A null entry must make activation skip the fitting and
    // carry on, leaving an unarmoured but living enemy.
    GameManager::Armors[0] = nullptr;
    Brain& b = Enemy([](Brain& e) { e.armortype = ArmorType::Cone; });
    Step();
    EXPECT_EQ(b.armor(), nullptr);
    EXPECT_TRUE(Alive(b));
}

// ---- damage -------------------------------------------------------------------------------------

TEST_F(BrainTest, HitLowersHealthTalliesPlaysAndShowsTheNumber) {
    Brain& b = Custom(100, {}, {1, 2, 0});
    Step();
    // The second argument mutes the hit sound and the third marks a special hit, which matters
    // only for the death reward. Damage is negative, and the tally keeps that sign.
    b.ChangeHealth(-30.f, false, false);
    EXPECT_FLOAT_EQ(b.currentHealth, 70.f);
    EXPECT_FLOAT_EQ(GameManager::BulletDamage, -30.f);
    EXPECT_EQ(Played(sfx::SoftHit), 1);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->text, "-30");
    // The number appears at a fixed offset of 0.65 right and 0.75 up from the body at (1, 2, 0).
    EXPECT_EQ(Texts()[0]->transform().position(), Vec3(1.65f, 2.75f, 0));
}

TEST_F(BrainTest, OverkillTalliesOnlyTheHealthThatWasLeft) {
    Brain& b = Custom(100);
    Step();
    b.currentHealth = 20.f;
    b.ChangeHealth(-150.f, false, false);
    // The tally is limited to the health that was there: of a 150-point hit on 20 health, only -20
    // counts. This keeps overkill from inflating the damage total.
    EXPECT_FLOAT_EQ(GameManager::BulletDamage, -20.f);
    EXPECT_FLOAT_EQ(b.currentHealth, 0.f);
    EXPECT_EQ(Played(sfx::EnemyDeath), 1);
    // The death sound and the tally happen inside ChangeHealth; the object's removal is checked
    // only after one more step.
    Step();
    EXPECT_FALSE(Alive(b));
}

TEST_F(BrainTest, HalfPointChangesHealthButShowsNoNumber) {
    Brain& b = Custom(100);
    Step();
    // Fractional damage counts in full for health and tally, and only the floating number is left
    // out for a change this small.
    b.ChangeHealth(-0.5f, false, false);
    EXPECT_FLOAT_EQ(b.currentHealth, 99.5f);
    EXPECT_FLOAT_EQ(GameManager::BulletDamage, -0.5f);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(BrainTest, HealingStopsAtTheMaximumButTalliesWithinTheCurrentHealth) {
    Brain& b = Custom(100);
    Step();
    b.currentHealth = 90.f;
    b.ChangeHealth(50.f, false, false);
    EXPECT_FLOAT_EQ(b.currentHealth, 100.f);
    // Only 10 points fit under the maximum, yet the tally records 50. Its limit is the current
    // health before the change, 90, not the room left below the maximum.
    EXPECT_FLOAT_EQ(GameManager::BulletDamage, 50.f);
    EXPECT_EQ(TextStrings(), std::vector<std::string>{"50"});
}

TEST_F(BrainTest, MutedHitIsSilent) {
    Brain& b = Custom(100);
    Step();
    b.ChangeHealth(-10.f, true, false);
    EXPECT_FLOAT_EQ(b.currentHealth, 90.f);
    EXPECT_EQ(Played(sfx::SoftHit), 0);
}

TEST_F(BrainTest, ScreenDoorClangsEvenWhenTheBodyHasNoHealthLeft) {
    auto armoured = [](ArmorType type) {
        // The type is captured by value because the outer lambda's parameter is gone by the time
        // the returned setup function runs.
        return [type](Brain& e) {
            e.armortype = type;
            e.ArmorHealth = e.ArmorcurrentHealth = 50.f;
        };
    };
    Brain& cone = Custom(100, armoured(ArmorType::Cone));
    Brain& door = Custom(100, armoured(ArmorType::Screendoor));
    Step();
    // No Step comes between emptying the health and the hit, so ChangeHealth itself is what meets
    // a body with nothing left.
    cone.currentHealth = 0.f;
    cone.ChangeHealth(-5.f, false, false);
    // The cone goes first because the sound count is shared by both enemies; the zero here proves
    // that the single sound counted below comes from the door.
    EXPECT_EQ(Played(sfx::SoftHit), 0);
    door.currentHealth = 0.f;
    door.ChangeHealth(-5.f, false, false);
    EXPECT_EQ(Played(sfx::SoftHit), 1);
}

TEST_F(BrainTest, BodyHitDropsArmourWhoseTrackedHealthIsGone) {
    Brain& spent = Custom(100, [](Brain& e) { e.armortype = ArmorType::Cone; });  // ArmorcurrentHealth 0
    Brain& kept = Custom(100, [](Brain& e) {
        e.armortype = ArmorType::Cone;
        e.ArmorHealth = e.ArmorcurrentHealth = 40.f;
    });
    Step();
    // Armour is fitted even though the wearer tracks zero armour health, so the later removal must
    // come from the body hit and not from activation.
    ASSERT_NE(spent.armor(), nullptr);
    ASSERT_NE(kept.armor(), nullptr);
    // The check looks at the wearer's own ArmorcurrentHealth, 0 here and 40 on the other. Even a
    // one-point hit on the body is enough to trigger it.
    spent.ChangeHealth(-1.f, true, false);
    kept.ChangeHealth(-1.f, true, false);
    Step();
    EXPECT_EQ(spent.armor(), nullptr);
    EXPECT_NE(kept.armor(), nullptr);
}

// ---- hit flash ------------------------------------------------------------------------------------

TEST_F(BrainTest, ZombieFlashesRedThenFadesBackToItsStateColour) {
    // The three zombies differ only in state, because the fade has to end in the colour of the
    // current state: white for plain, gold for super and blue for slowed.
    Brain& plain = Custom(100, [](Brain& e) { e.isZombie = true; });
    Brain& super = Custom(100, [](Brain& e) {
        e.isZombie = true;
        e.isSuper = true;
    });
    Brain& slowed = Custom(100, [](Brain& e) { e.isZombie = true; });
    Step();
    slowed.ChangeSlowdown(30.f);
    for (Brain* b : {&plain, &super, &slowed}) b->ChangeHealth(-5.f, true, false);
    // No Step has run since the hits, so red must be set inside ChangeHealth; only the fade back
    // needs time to pass.
    for (Brain* b : {&plain, &super, &slowed})
        EXPECT_EQ(b->GetComponent<engine::SpriteRenderer>()->color, Color(1, 0, 0, 1));
    Wait(1.2f);  // 0.01 s delay, the 0.5 s fade and the 0.5 s fade after it
    EXPECT_EQ(plain.GetComponent<engine::SpriteRenderer>()->color, Color::White());
    EXPECT_EQ(super.GetComponent<engine::SpriteRenderer>()->color, kGold);
    EXPECT_EQ(slowed.GetComponent<engine::SpriteRenderer>()->color, Color(0, 0.5f, 1, 1));
}

TEST_F(BrainTest, NoFlashForOrdinaryBodiesSmallHitsOrDust) {
    Brain& ordinary = Custom(100);
    Brain& small = Custom(100, [](Brain& e) { e.isZombie = true; });
    Brain& dust = Custom(100, [](Brain& e) { e.isZombie = true; });
    Step();
    // Turning to dust before the hit makes the body black, and the hit must not paint red over it.
    // As the flash is immediate, the colours can be read without another step.
    dust.ChangeDisintegration(true);
    ordinary.ChangeHealth(-5.f, true, false);
    small.ChangeHealth(-0.5f, true, false);
    dust.ChangeHealth(-5.f, true, false);
    EXPECT_EQ(ordinary.GetComponent<engine::SpriteRenderer>()->color, Color::White());
    EXPECT_EQ(small.GetComponent<engine::SpriteRenderer>()->color, Color::White());
    EXPECT_EQ(dust.GetComponent<engine::SpriteRenderer>()->color, Color::Black());
}

// ---- death rewards --------------------------------------------------------------------------------

enum class Cause { Hit, FrameTick, MaxHealth };

struct RewardCase {
    const char* name;
    // Hit kills through ChangeHealth, FrameTick lets the next frame find a zero maximum, and
    // MaxHealth kills through ChangeMaxHealth. The frame tick has its own experience range, 25 to
    // 49 against 12 to 35 for an ordinary hit.
    Cause cause;
    // The special flag reaches the enemy only through ChangeHealth, so it has no effect in rows
    // with another cause.
    bool super, special, slowed;
    int expMin, expEnd, sunMin, sunEnd;  // N[min, end)
};

class BrainRewardTest : public BrainTest, public ::testing::WithParamInterface<RewardCase> {};

// Kills 600 enemies per row and keeps the lowest and highest payouts. The widest range has 80
// values, so 600 rounds make it very likely that both ends turn up. A range that is off by one at
// either end then fails.
TEST_P(BrainRewardTest, DeathsPayWithinTheRowsRangesAndReachBothEnds) {
    const RewardCase& c = GetParam();
    int expLo = 1 << 30, expHi = -1, sunLo = 1 << 30, sunHi = -1;
    for (int i = 0; i < 600; ++i) {
        Brain& b = Custom(10, [&](Brain& e) { e.isSuper = c.super; });
        Step();
        // Slowing comes after activation and before death, since the slowed state at the moment of
        // death is what selects the smaller ranges.
        if (c.slowed) b.ChangeSlowdown(1.f);
        ASSERT_EQ(b.slowingDown(), c.slowed);
        // The counters keep growing over the rounds, so each payout is measured as a difference.
        // Unsigned subtraction stays right even if a counter wraps.
        const uint32_t exp0 = Player::CurExp, sun0 = GameManager::Sun;
        switch (c.cause) {
            case Cause::Hit:
                b.ChangeHealth(-50.f, true, c.special);
                break;
            case Cause::FrameTick:
                // Sets the maximum, not the current health, and leaves it to the next Step to
                // notice.
                b.Health = 0.f;
                break;
            case Cause::MaxHealth:
                // Takes 20 from a maximum of 10, which leaves it below zero and kills at once.
                b.ChangeMaxHealth(-20);
                break;
        }
        Step();
        ASSERT_FALSE(Alive(b));
        const int exp = static_cast<int>(Player::CurExp - exp0),
                  sun = static_cast<int>(GameManager::Sun - sun0);
        expLo = std::min(expLo, exp), expHi = std::max(expHi, exp);
        sunLo = std::min(sunLo, sun), sunHi = std::max(sunHi, sun);
    }
    EXPECT_EQ(expLo, c.expMin) << c.name;
    // The end of a range is exclusive, so an end of 36 means the highest payout seen must be 35.
    EXPECT_EQ(expHi, c.expEnd - 1) << c.name;
    EXPECT_EQ(sunLo, c.sunMin) << c.name;
    EXPECT_EQ(sunHi, c.sunEnd - 1) << c.name;
}

// For ordinary enemies a special hit changes nothing. For slowed super enemies it raises
// experience from 4 to 11 up to 40 to 119, while sun stays at 2 to 15.
INSTANTIATE_TEST_SUITE_P(
    Rows, BrainRewardTest,
    ::testing::Values(RewardCase{"ordinary", Cause::Hit, false, false, false, 12, 36, 15, 50},
                      RewardCase{"ordinary slowed", Cause::Hit, false, false, true, 2, 8, 1, 8},
                      RewardCase{"ordinary special", Cause::Hit, false, true, false, 12, 36, 15, 50},
                      RewardCase{"super", Cause::Hit, true, false, false, 24, 50, 35, 80},
                      RewardCase{"super slowed", Cause::Hit, true, false, true, 4, 12, 2, 16},
                      RewardCase{"super special slowed", Cause::Hit, true, true, true, 40, 120, 2, 16},
                      RewardCase{"frame tick", Cause::FrameTick, false, false, false, 25, 50, 15, 50},
                      RewardCase{"frame tick slowed", Cause::FrameTick, true, false, true, 2, 12, 1, 8},
                      RewardCase{"lost maximum, super", Cause::MaxHealth, true, false, false, 24, 50, 35,
                                 80}),
    [](const ::testing::TestParamInfo<RewardCase>& p) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, and they
        // must be unique within the suite. "lost maximum, super" becomes lost_maximum__super.
        std::string n = p.param.name;
        std::replace_if(
            n.begin(), n.end(), [](char ch) { return ch == ' ' || ch == ','; }, '_');
        return n;
    });

TEST_F(BrainTest, SpecialSuperRewardScalesWithTheExperienceThreshold) {
    // The bounds are 0.0002 and 0.002 of the threshold.
    Player::CurMaxExp = 1000000;  // draws between 200 and 2000
    for (int i = 0; i < 200; ++i) {
        Brain& b = Custom(10, [](Brain& e) { e.isSuper = true; });
        Step();
        const uint32_t exp0 = Player::CurExp, sun0 = GameManager::Sun;
        b.ChangeHealth(-50.f, true, true);
        const uint32_t exp = Player::CurExp - exp0, sun = GameManager::Sun - sun0;
        ASSERT_GE(exp, 200u);
        // The upper bound is allowed here because the amount comes from a float draw, while the
        // sun draw is an integer one whose end is exclusive.
        ASSERT_LE(exp, 2000u);
        ASSERT_GE(sun, 75u);
        ASSERT_LT(sun, 160u);
        Step();
    }
}

TEST_F(BrainTest, SpecialSuperRewardCapsTheThresholdShares) {
    Player::CurMaxExp = 4000000000u;  // shares 800000 and 8000000, capped at 100000 and 1000000
    Brain& b = Custom(10, [](Brain& e) { e.isSuper = true; });
    Step();
    engine::Random::InitState(3);
    // The float draw is cut to a whole number, not rounded. The reward is added inside
    // ChangeHealth, so the counter can be compared without another Step.
    const auto expected = static_cast<uint32_t>(engine::Random::RangeFloat(100000.f, 1000000.f));
    engine::Random::InitState(3);
    b.ChangeHealth(-50.f, true, true);
    EXPECT_EQ(Player::CurExp, expected);
}

TEST_F(BrainTest, ExperienceIsDrawnBeforeSun) {
    const uint64_t seed = 99;
    engine::Random::InitState(seed);
    const int exp = engine::Random::RangeInt(12, 36), sun = engine::Random::RangeInt(15, 50);
    engine::Random::InitState(seed);
    const int sunFirst = engine::Random::RangeInt(15, 50), expSecond = engine::Random::RangeInt(12, 36);
    // With a seed where both orders gave the same pair, the test would pass whichever draw came
    // first, so such a seed is rejected.
    ASSERT_TRUE(exp != expSecond || sun != sunFirst) << "the seed cannot tell the two orders apart";

    Brain& b = Custom(10);
    Step();
    // Seeded after activation, so nothing drawn while spawning or stepping can shift the two
    // reward draws.
    engine::Random::InitState(seed);
    b.ChangeHealth(-20.f, true, false);
    EXPECT_EQ(Player::CurExp, static_cast<uint32_t>(exp));
    EXPECT_EQ(GameManager::Sun, static_cast<uint32_t>(sun));
    EXPECT_EQ(LastPlayed()->clip, "enemy_death");
    EXPECT_FLOAT_EQ(LastPlayed()->volume, 0.75f);
}

TEST_F(BrainTest, RewardsWrapLikeTheUnsignedCounters) {
    GameManager::Sun = 0xFFFFFFFFu;
    Player::CurExp = 0xFFFFFFFFu;
    Brain& b = Custom(10);
    Step();
    b.ChangeHealth(-20.f, true, false);
    // Adding n to 4294967295 wraps to n - 1, so sun ends between 14 and 48. A counter that stopped
    // at its maximum would fail here.
    EXPECT_LT(GameManager::Sun, 50u);
    EXPECT_LT(Player::CurExp, 36u);
}

TEST_F(BrainTest, TwoLethalHitsInOneFramePayOnce) {
    Brain& b = Custom(10);
    Step();
    engine::Random::InitState(4);
    const int exp = engine::Random::RangeInt(12, 36), sun = engine::Random::RangeInt(15, 50);
    engine::Random::InitState(4);
    // The enemy still exists until the frame ends, so further lethal calls can reach it. Only the
    // first may draw and pay: the totals must match a single pair of draws, and the death sound
    // must play once.
    b.ChangeHealth(-20.f, true, false);
    b.ChangeHealth(-20.f, true, false);
    b.ChangeMaxHealth(-1000);
    Step();
    EXPECT_EQ(Player::CurExp, static_cast<uint32_t>(exp));
    EXPECT_EQ(GameManager::Sun, static_cast<uint32_t>(sun));
    EXPECT_EQ(Played(sfx::EnemyDeath), 1);
}

// ---- maximum health -------------------------------------------------------------------------------

TEST_F(BrainTest, MaximumChangeGoesToArmourHealthFirst) {
    // With ArmorHealth above zero, the whole change goes there, 50 + 25 = 75, and the body's
    // maximum stays at 100.
    Brain& b = Custom(100, [](Brain& e) { e.ArmorHealth = 50.f; });
    Step();
    b.ChangeMaxHealth(25);
    EXPECT_FLOAT_EQ(b.ArmorHealth, 75.f);
    EXPECT_FLOAT_EQ(b.Health, 100.f);
    EXPECT_EQ(TextStrings(), std::vector<std::string>{"25"});
}

struct MaxCase {
    float health;
    int num;
    float expected;
};

class BrainMaxHealthTest : public BrainTest, public ::testing::WithParamInterface<MaxCase> {};

// A change of 0 shows no number but still cuts the fraction from the maximum, so 10.75 becomes 10.
TEST_P(BrainMaxHealthTest, HealthMaximumIsClampedAndTruncated) {
    const MaxCase& c = GetParam();
    Brain& b = Custom(c.health);
    Step();
    b.ChangeMaxHealth(c.num);
    EXPECT_FLOAT_EQ(b.Health, c.expected);
    EXPECT_EQ(Texts().size(), c.num != 0 ? 1u : 0u);
}

// 10.75 + 1 is 11.75 and is cut to 11. 2e9 + 2000000000 exceeds the int range and stops at its
// maximum, which as a float reads 2147483648. The lowest int is written as a subtraction because
// 2147483648 does not fit in an int literal.
INSTANTIATE_TEST_SUITE_P(Values, BrainMaxHealthTest,
                         ::testing::Values(MaxCase{100, 50, 150}, MaxCase{10.75f, 1, 11},
                                           MaxCase{10.75f, 0, 10}, MaxCase{2e9f, 2000000000, 2147483648.f},
                                           MaxCase{5, -2147483647 - 1, -2147483648.f}));

TEST_F(BrainTest, NoMaximumLeftChangesNothingButStillKills) {
    Brain& b = Custom(0.f);  // not yet activated: its first frame tick would already kill it
    // The maximum stays at 0 instead of rising to 5, so an enemy with no maximum cannot be revived
    // this way.
    b.ChangeMaxHealth(5);
    EXPECT_FLOAT_EQ(b.Health, 0.f);
    EXPECT_EQ(Played(sfx::EnemyDeath), 1);
}

TEST_F(BrainTest, LosingTheWholeMaximumKills) {
    Brain& b = Custom(100);
    Step();
    b.ChangeMaxHealth(-100);
    EXPECT_EQ(Played(sfx::EnemyDeath), 1);
    // Death by losing the maximum pays like a kill, and does so within the call, before the object
    // is removed.
    EXPECT_GT(GameManager::Sun, 0u);
    Step();
    EXPECT_FALSE(Alive(b));
}

// ---- contacts -------------------------------------------------------------------------------------

class BrainContactTest : public BrainTest {
protected:
    // Makes a bare tagged object with a collider; the caller adds Player, House or a plant before
    // the next Step, when the contact is handled. The default position overlaps an enemy spawned
    // without a position.
    SceneObject& Target(const std::string& tag, Vec3 at = {0, 0, 0}) {
        SceneObject& g = world.CreateObject(tag);
        g.SetTag(tag);
        g.transform().SetPosition(at);
        g.AddComponent<engine::BoxCollider2D>();
        return g;
    }
};

TEST_F(BrainContactTest, PlayerAndCloneLoseTheEnemysDamage) {
    for (const char* tag : {"Player", "PlayerClone"}) {
        Brain& b = Custom(100, [](Brain& e) { e.Damage = 12; });
        // Activates the enemy before a target exists, so the contact falls in the second Step.
        Step();
        Player& p = Target(tag).AddComponent<Player>();
        Step();
        // A clone starts with 200 health of its own before the enemy reaches it.
        EXPECT_FLOAT_EQ(p.currentHealth, tag == std::string("Player") ? 88.f : 188.f) << tag;
        EXPECT_FALSE(Alive(b)) << tag;
        // Clears the first target and lets time pass, so the clone's round is not disturbed by a
        // leftover player.
        engine::Destroy(&p.sceneObject());
        Wait(0.2f);
    }
    EXPECT_EQ(Played(sfx::BitePlayer), 2);
    EXPECT_EQ(GameManager::Sun, 0u);
    EXPECT_EQ(Player::CurExp, 0u);
}

TEST_F(BrainContactTest, PlayerTagWithoutTheComponentOnlyCostsTheEnemy) {
    Brain& b = Custom(100);
    Step();
    Target("Player");
    // The missing component must be tolerated: no health is lost, but the bite still sounds and
    // the enemy is still used up.
    Step();
    EXPECT_FALSE(Alive(b));
    EXPECT_EQ(Played(sfx::BitePlayer), 1);
}

TEST_F(BrainContactTest, HouseTakesExactlyTheDamageAndPaysNothing) {
    Brain& b = Custom(100);
    Step();
    House& h = Target("House").AddComponent<House>();
    Step();
    // The house starts at 200 and loses the enemy's default Damage of 10. Reaching it is not a
    // kill, so there is neither a reward nor a death sound.
    EXPECT_FLOAT_EQ(h.currentHealth, 190.f);
    EXPECT_FALSE(Alive(b));
    EXPECT_EQ(Played(sfx::Thud), 1);
    EXPECT_EQ(GameManager::Sun, 0u);
    EXPECT_EQ(Played(sfx::EnemyDeath), 0);
}

TEST_F(BrainContactTest, PlantsAreChewedTallnutFirst) {
    Brain& first = Custom(100, [](Brain& e) { e.Damage = 30; });
    Step();
    SceneObject& both = Target("Plant");
    auto& tall = both.AddComponent<Tallnut>();
    // Both plant components sit on one object, so a single contact could hurt either. Only the
    // Tallnut may lose health, 1000 - 30 = 970.
    auto& puffOnSame = both.AddComponent<PuffShroom>();
    tall.Health = 1000, tall.currentHealth = 1000;
    puffOnSame.Health = 200, puffOnSame.currentHealth = 200;
    Step();
    EXPECT_FLOAT_EQ(tall.currentHealth, 970.f);
    EXPECT_FLOAT_EQ(puffOnSame.currentHealth, 200.f);
    EXPECT_FALSE(Alive(first));

    // Placed at x = 5, away from the first plant, to show that a PuffShroom alone does take the
    // damage.
    Brain& second = Custom(100, {}, {5, 0, 0});
    Step();
    auto& puff = Target("Plant", {5, 0, 0}).AddComponent<PuffShroom>();
    puff.Health = 200, puff.currentHealth = 200;
    Step();
    EXPECT_FLOAT_EQ(puff.currentHealth, 190.f);
    EXPECT_FALSE(Alive(second));
}

TEST_F(BrainContactTest, PlantChewedToNothingIsRemoved) {
    Brain& b = Custom(100, [](Brain& e) { e.Damage = 5000; });
    Step();
    SceneObject& plant = Target("Plant");
    auto& tall = plant.AddComponent<Tallnut>();
    tall.Health = 1000, tall.currentHealth = 1000;
    // The id is saved first because the reference to the plant may no longer be used once the
    // object has been destroyed.
    const engine::ObjectId plantId = plant.id();
    Step();
    EXPECT_FALSE(Alive(b));
    EXPECT_FALSE(world.IsAlive(plantId));
}

TEST_F(BrainContactTest, UntaggedObjectsAreIgnored) {
    Brain& b = Custom(100);
    Step();
    Target("Untagged");
    Target("Bullet");
    Step();
    EXPECT_TRUE(Alive(b));
    EXPECT_FLOAT_EQ(b.currentHealth, 100.f);
}

TEST_F(BrainContactTest, HypnotisedEnemyStrikesTenfoldAndTakesTheOthersDamage) {
    Brain& friendly = Custom(100, [](Brain& e) {
        e.isHypnotized = true;
        e.Damage = 10;
    });
    Brain& foe = Custom(500, [](Brain& e) { e.Damage = 7; }, {4, 0, 0});
    Step();
    // The foe starts 4 units away so both enemies activate before they touch; moving it here makes
    // the contact fall in the next Step.
    foe.transform().SetPosition({0, 0, 0});
    Step();
    // The hypnotized enemy deals ten times its Damage, 10 × 10 = 100 from 500, while the foe's 7
    // is taken from the friend unmultiplied.
    EXPECT_FLOAT_EQ(foe.currentHealth, 400.f);
    EXPECT_FLOAT_EQ(friendly.currentHealth, 93.f);
    EXPECT_EQ(Played(sfx::Thud), 1);
    EXPECT_EQ(Played(sfx::SoftHit), 1);  // the foe's hit is muted, the friend's own is not
    EXPECT_TRUE(Alive(friendly));
    EXPECT_TRUE(Alive(foe));
}

TEST_F(BrainContactTest, SpentHypnotisedEnemyLeavesWithoutReward) {
    Brain& friendly = Custom(100, [](Brain& e) { e.isHypnotized = true; });
    Brain& foe = Custom(500, {}, {4, 0, 0});
    Step();
    // Emptied just before the contact: the spent friend still deals its 100 to the foe, then
    // leaves without paying sun.
    friendly.currentHealth = 0.f;
    foe.transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_FALSE(Alive(friendly));
    EXPECT_EQ(GameManager::Sun, 0u);
    EXPECT_FLOAT_EQ(foe.currentHealth, 400.f);
}

TEST_F(BrainContactTest, HypnotisedEnemySparesTheHouseAndThePlayer) {
    // A hypnotized enemy overlaps both targets here but neither damages them nor is used up
    // itself.
    Brain& friendly = Custom(100, [](Brain& e) { e.isHypnotized = true; });
    Step();
    House& h = Target("House").AddComponent<House>();
    Player& p = Target("Player").AddComponent<Player>();
    Step();
    EXPECT_TRUE(Alive(friendly));
    EXPECT_FLOAT_EQ(h.currentHealth, 200.f);
    EXPECT_FLOAT_EQ(p.currentHealth, 100.f);
}

// ---- population cap -------------------------------------------------------------------------------

TEST_F(BrainTest, WaveEnemyBeyondTheCapRemovesItselfUnpaid) {
    // Fills the default cap of 1024 with custom enemies, spaced one unit apart and far above the
    // origin so they touch neither each other nor the newcomer.
    for (int i = 0; i < 1024; ++i) Custom(100, {}, {0, 100.f + static_cast<float>(i), 0});
    Brain& capped = Enemy();
    Step();
    EXPECT_FALSE(Alive(capped));
    // Custom enemies are exempt from the cap: this one also arrives with 1024 already present and
    // stays.
    Brain& custom = Custom(100);
    Step();
    EXPECT_TRUE(Alive(custom));
    EXPECT_EQ(Played(sfx::EnemyDeath), 0);
    EXPECT_EQ(GameManager::Sun, 0u);
}

TEST_F(BrainTest, CapCountsTheNewcomerItself) {
    // The count includes the enemy being checked, and only a count above the cap removes it: the
    // third of 3 stays and the fourth goes.
    Brain::maxCount = 3;
    Custom(100);
    Custom(100);
    Brain& third = Enemy();
    Step();
    EXPECT_TRUE(Alive(third));
    Brain& fourth = Enemy();
    Step();
    EXPECT_FALSE(Alive(fourth));
}

// ---- frame tick -----------------------------------------------------------------------------------

TEST_F(BrainTest, WalksAlongItsDirectionOrBackMirrored) {
    GameManager::isMove_Enemy = true;
    Brain& ahead = Custom(100, [](Brain& e) { e.Speed = 2.f; });
    Brain& back = Custom(100, [](Brain& e) { e.Speed = 2.f; }, {0, 1, 0});
    // Cleared after spawning; with isBack set the enemy walks towards negative x, without it
    // towards positive x with the sprite mirrored.
    back.isBack = false;
    // An explicit frame time makes the distance exact: speed 2 × 0.05 s = 0.1. The same step that
    // activates the enemy also moves it.
    world.Step(0.05f);
    EXPECT_FLOAT_EQ(ahead.transform().position().x, -0.1f);
    EXPECT_FALSE(ahead.GetComponent<engine::SpriteRenderer>()->flipX);
    EXPECT_FLOAT_EQ(back.transform().position().x, 0.1f);
    EXPECT_TRUE(back.GetComponent<engine::SpriteRenderer>()->flipX);
    GameManager::isMove_Enemy = false;
    world.Step(0.05f);
    EXPECT_FLOAT_EQ(ahead.transform().position().x, -0.1f);
}

TEST_F(BrainTest, LeavingAcrossTheBoundaryRemovesUnpaid) {
    // The x limit is pinned between -8.31, which stays, and -8.32, which goes. Either axis alone
    // is enough for removal.
    Brain& edge = Custom(100, {}, {-8.31f, 0, 0});
    Brain& pastX = Custom(100, {}, {-8.32f, 0, 0});
    Brain& pastY = Custom(100, {}, {0, -4.33f, 0});
    Step();
    EXPECT_TRUE(Alive(edge));
    EXPECT_FALSE(Alive(pastX));
    EXPECT_FALSE(Alive(pastY));
    EXPECT_EQ(GameManager::Sun, 0u);
}

TEST_F(BrainTest, FrameTickPublishesHealthAndKeepsItWithinTheMaximum) {
    Brain& b = Custom(100);
    b.currentHealth = 130.f;
    Step();
    EXPECT_FLOAT_EQ(Brain::NowHealth, 130.f);  // published before the clamp
    EXPECT_FLOAT_EQ(b.currentHealth, 100.f);
    b.currentHealth = 60.f;
    b.ArmorHealth = 10.f;
    // Armour health is clamped to its own maximum in the same tick, so 25 drops to 10, while the
    // body's 60 is already in range.
    b.ArmorcurrentHealth = 25.f;
    Step();
    EXPECT_FLOAT_EQ(Brain::NowHealth, 60.f);
    EXPECT_FLOAT_EQ(b.ArmorcurrentHealth, 10.f);
}

TEST_F(BrainTest, HealthBarShowsThePercentageAndEmptiesForDust) {
    SceneObject& barObject = world.CreateObject("HpBar");
    auto& bar = barObject.AddComponent<engine::Slider>();
    // The bar receives a percentage, not points, so its range must reach 100: 50 of 200 health
    // shows as 25.
    bar.SetMaxValue(100.f);
    Brain& b = Custom(200, [&](Brain& e) { e.HpBar = &bar; });
    b.currentHealth = 50.f;
    Step();
    EXPECT_FLOAT_EQ(bar.value(), 25.f);
    b.ChangeDisintegration(true);
    Step();
    EXPECT_FLOAT_EQ(bar.value(), 0.f);
}

struct LabelCase {
    float current, max;
    bool show;
    const char* text;
};

class BrainLabelTest : public BrainTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(BrainLabelTest, PercentageLabelRoundsHalvesToEven) {
    const LabelCase& c = GetParam();
    SceneObject& labelObject = world.CreateObject("HpText");
    auto& label = labelObject.AddComponent<engine::Text>();
    // Leftover text makes the hidden case meaningful: with isShowHp off the label has to be
    // emptied, not just left untouched.
    label.text = "stale";
    Brain& b = Custom(c.max, [&](Brain& e) {
        e.ShowHpText = &label;
        e.isShowHp = c.show;
    });
    b.currentHealth = c.current;
    Step();
    EXPECT_EQ(label.text, c.text);
}

// 1 of 400 is 0.25 % and 3 of 400 is 0.75 %, both exact in binary and so true ties at one decimal.
// Rounding to even gives 0.2 and 0.8, where rounding halves up would give 0.3 for the first.
INSTANTIATE_TEST_SUITE_P(Texts, BrainLabelTest,
                         ::testing::Values(LabelCase{100, 100, true, "100.0%"},
                                           LabelCase{1, 3, true, "33.3%"}, LabelCase{1, 400, true, "0.2%"},
                                           LabelCase{3, 400, true, "0.8%"}, LabelCase{50, 100, false, ""}));

}  // namespace

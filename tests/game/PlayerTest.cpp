// The player character: levels and thresholds, health clamps and flashes, the bars and their
// skins, clones, deaths and the game-over panel they open, and the character's templates.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "GameOverFixture.h"
#include "GameRegistry.h"
#include "SoundIds.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Slider.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using ProjectileType = GameManager::ProjectileType;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kLabelLow{0.235f, 0.235f, 0.117f, 1};
constexpr Color kLabelHigh{1, 1, 0.5f, 1};

void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

// Tests work on two levels: the fields of one Player object, and the static values such as CurExp
// and MaxHp that the character shares with the rest of the game. A player activates at the first
// Step, and most tests set the shared pool after that, so that the next tick is the one that
// reacts.
class PlayerTest : public gameover::Fixture {
protected:
    // Plain pointers into objects the world owns; they are good only while the player they hang
    // from is alive.
    struct Hud {
        engine::Slider* hp = nullptr;
        engine::Image* hpBackground = nullptr;
        engine::Image* hpFill = nullptr;
        engine::Slider* exp = nullptr;
        engine::Text* level = nullptr;
        engine::Image* levelBackground = nullptr;
    };

    // The character (or a clone) as a template leaves it: not yet activated.
    Player& MakePlayer(const std::string& tag = "Player", Vec3 at = {0, 0, 0}) {
        SceneObject& g = world.CreateObject(tag);
        g.SetTag(tag);
        g.transform().SetPosition(at);
        g.AddComponent<engine::SpriteRenderer>();
        Player& p = g.AddComponent<Player>();
        ids.push_back(g.id());
        return p;
    }
    bool Alive(const Player& p) const {
        // Looks the player up through the recorded ids and only compares addresses, so it can be
        // asked about a player that has already been destroyed without reading from it.
        for (engine::ObjectId id : ids)
            if (SceneObject* g = world.Get(id); g && g->GetComponent<Player>() == &p) return true;
        return false;
    }
    SceneObject& Child(engine::Transform& parent, const char* name) {
        SceneObject& g = world.CreateObject(name);
        g.transform().SetParent(&parent);
        return g;
    }
    // Bars laid out as the character's template lays them out: percentages 0..100.
    Hud AttachHud(Player& p) {
        Hud h;
        SceneObject& bar = Child(p.transform(), "HpBar");
        h.hp = &bar.AddComponent<engine::Slider>();
        h.hp->SetMaxValue(100);
        // The player is handed only the slider. It reaches the background and the fill through the
        // bar's children, so these names and this nesting have to match the template's.
        h.hpBackground = &Child(bar.transform(), "Background").AddComponent<engine::Image>();
        SceneObject& area = Child(bar.transform(), "Fill Area");
        h.hpFill = &Child(area.transform(), "Fill").AddComponent<engine::Image>();
        h.exp = &Child(p.transform(), "ExpBar").AddComponent<engine::Slider>();
        h.exp->SetMaxValue(100);
        h.level = &Child(p.transform(), "LevelText").AddComponent<engine::Text>();
        h.levelBackground = &Child(p.transform(), "LevelTextBG").AddComponent<engine::Image>();
        p.HpBar = h.hp;
        p.ExpBar = h.exp;
        p.LevelText = h.level;
        p.LevelTextBG = h.levelBackground;
        return h;
    }

    std::vector<engine::ObjectId> ids;
};

// ---- levels -----------------------------------------------------------------------------------

struct LevelRowCase {
    uint32_t level;
    uint32_t exp, ultraHealth;
};

void PrintTo(const LevelRowCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class PlayerLevelTableTest : public PlayerTest, public ::testing::WithParamInterface<LevelRowCase> {};

TEST_P(PlayerLevelTableTest, ReachingALevelSetsItsThresholdAndCapAndCelebrates) {
    const LevelRowCase& c = GetParam();
    Player& p = MakePlayer("Player", {1.5f, -2, 0});
    // One level short, with an arbitrary threshold that the pool then meets exactly, so each row
    // is tested without climbing through the ones before it.
    p.Level = c.level - 1;
    p.Exp = 777;
    Step();
    // Filled after activation, so that the level-up falls in the next Step and its effects can be
    // checked right after that tick.
    Player::CurExp = 777;
    Step();

    EXPECT_EQ(p.Level, c.level);
    EXPECT_EQ(p.Exp, c.exp);
    EXPECT_EQ(p.UltraHealth, c.ultraHealth);
    // The pool is emptied and not just reduced. The player's own copy is cleared in the same tick.
    EXPECT_EQ(Player::CurExp, 0u);
    EXPECT_EQ(p.currentExp, 0u);
    EXPECT_FLOAT_EQ(p.Health, 100.f);  // only the cap rises
    EXPECT_FLOAT_EQ(p.currentHealth, 100.f);
    EXPECT_EQ(Played(sfx::LevelUp), 1);
    auto& played = static_cast<engine::HeadlessAudio&>(world.audio()).played();
    EXPECT_FLOAT_EQ(played.back().volume, 1.f);
    // Counts how often the effect's template was built: one celebration for one level.
    ASSERT_EQ(levelUpEffect.builds, 1);
    SceneObject* effect = world.Find("LevelUp Effect");
    ASSERT_NE(effect, nullptr);
    // The player stands away from the origin so that an effect left at a default position would be
    // noticed.
    EXPECT_EQ(effect->transform().position(), (Vec3{1.5f, -2, 0}));
    EXPECT_EQ(effect->transform().eulerAngles(), (Vec3{0, 0, 0}));

    Step();  // published one tick after the level-up
    EXPECT_EQ(Player::CurLevel, c.level);
    EXPECT_EQ(Player::CurMaxExp, c.exp);
    EXPECT_EQ(Player::CurUltraHealth, c.ultraHealth);
}

// Each row gives the threshold for leaving that level and the cap that comes with reaching it. The
// largest, 1000000000, still fits an unsigned 32-bit number.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerLevelTableTest,
    ::testing::Values(
        LevelRowCase{1, 500, 300}, LevelRowCase{2, 1200, 600}, LevelRowCase{3, 2400, 900},
        LevelRowCase{4, 4400, 1200}, LevelRowCase{5, 7500, 1666}, LevelRowCase{6, 10000, 2000},
        LevelRowCase{7, 13555, 2888}, LevelRowCase{8, 17777, 3666}, LevelRowCase{9, 24000, 5000},
        LevelRowCase{10, 30000, 6666}, LevelRowCase{11, 38888, 8000}, LevelRowCase{12, 46666, 11500},
        LevelRowCase{13, 60000, 14500}, LevelRowCase{14, 78000, 19500}, LevelRowCase{15, 95555, 23333},
        LevelRowCase{16, 111111, 28888}, LevelRowCase{17, 135790, 36666}, LevelRowCase{18, 155555, 49999},
        LevelRowCase{19, 177777, 66666}, LevelRowCase{20, 200000, 79999}, LevelRowCase{21, 300000, 99999},
        LevelRowCase{22, 500000, 129999}, LevelRowCase{23, 750000, 159999}, LevelRowCase{24, 1000000, 179999},
        LevelRowCase{25, 1600000, 199999}, LevelRowCase{26, 2400000, 299999},
        LevelRowCase{27, 4500000, 399999}, LevelRowCase{28, 8000000, 599999},
        LevelRowCase{29, 15000000, 799999}, LevelRowCase{30, 30000000, 1000000},
        LevelRowCase{31, 50000000, 10000000}, LevelRowCase{32, 100000000, 100000000},
        LevelRowCase{33, 1000000000, 1000000000}));

TEST_F(PlayerTest, BelowTheThresholdNothingHappens) {
    Player& p = MakePlayer();
    Step();
    // One short of the starting threshold of 200. The template test shows the same threshold from
    // another side, where a pool of 50 fills a quarter of the bar.
    Player::CurExp = 199;
    Step(3);
    EXPECT_EQ(p.Level, 0u);
    EXPECT_EQ(p.currentExp, 199u);
    EXPECT_EQ(Player::CurExp, 199u);
    EXPECT_EQ(Played(sfx::LevelUp), 0);
}

TEST_F(PlayerTest, OneLevelPerTickAndTheSurplusIsLost) {
    Player& p = MakePlayer();
    Step();
    Player::CurExp = 5000;  // past the thresholds of levels 1, 2 and 3
    Step();
    EXPECT_EQ(p.Level, 1u);
    EXPECT_EQ(p.Exp, 500u);
    EXPECT_EQ(Player::CurExp, 0u);
    // If the surplus were carried over, 5000 - 200 = 4800 would be enough for the next level at
    // once; five more ticks show that it is gone.
    Step(5);
    EXPECT_EQ(p.Level, 1u);
    EXPECT_EQ(Played(sfx::LevelUp), 1);
}

TEST_F(PlayerTest, LevelThirtyThreeIsTheLast) {
    Player& p = MakePlayer();
    // A tiny threshold makes the last step cheap to reach, as the real one for level 32 is
    // 100000000.
    p.Level = 32;
    p.Exp = 10;
    Step();
    Player::CurExp = 10;
    Step();
    ASSERT_EQ(p.Level, 33u);

    // Four times the last threshold, and beyond the signed 32-bit range, so a signed comparison
    // somewhere on the way would show up.
    Player::CurExp = 4000000000u;
    Step(3);
    EXPECT_EQ(p.Level, 33u);
    EXPECT_EQ(p.Exp, 1000000000u);
    EXPECT_EQ(p.UltraHealth, 1000000000u);
    EXPECT_EQ(Player::CurExp, 4000000000u);  // nothing takes the pool any more
    EXPECT_EQ(Played(sfx::LevelUp), 1);
}

TEST_F(PlayerTest, AtLevelThirtyThreeBothThresholdsBecomeOneBillion) {
    Player& p = MakePlayer();
    p.Level = 33;
    // Values far below the final ones. The pool of 60 passes this threshold, yet the level stays
    // at 33 and only the two limits are corrected, without sound or effect.
    p.Exp = 50;
    p.UltraHealth = 50;
    Step();
    Player::CurExp = 60;
    Step();
    EXPECT_EQ(p.Level, 33u);
    EXPECT_EQ(p.Exp, 1000000000u);
    EXPECT_EQ(p.UltraHealth, 1000000000u);
    EXPECT_EQ(Played(sfx::LevelUp), 0);
    EXPECT_EQ(levelUpEffect.builds, 0);
}

struct SnowPeaCase {
    uint32_t from;
    uint32_t to;
    // False means that the weapon chosen before the level-up is left alone.
    bool snowPea;
};

void PrintTo(const SnowPeaCase& c, std::ostream* os) {
    *os << "level " << c.from << " with a full pool";
}

class PlayerSnowPeaTest : public PlayerTest, public ::testing::WithParamInterface<SnowPeaCase> {};

TEST_P(PlayerSnowPeaTest, FromLevelFiveTheBasicShotIsTheSnowPea) {
    const SnowPeaCase& c = GetParam();
    Player& p = MakePlayer();
    p.Level = c.from;
    p.Exp = 100;
    Step();
    // Neither the snow pea nor a shot the level-up is known to give, so either outcome can be told
    // apart: it is replaced or it is still there.
    WeaponSwitcher::currentProjectileType = ProjectileType::Star;
    Player::CurExp = 100;
    Step();
    EXPECT_EQ(p.Level, c.to);
    EXPECT_EQ(WeaponSwitcher::currentProjectileType,
              c.snowPea ? ProjectileType::SnowPea : ProjectileType::Star);
}

// Rows 3 and 4 sit on either side of the boundary. The last two show that the shot is reset even
// where the level itself can't rise any more.
INSTANTIATE_TEST_SUITE_P(Levels, PlayerSnowPeaTest,
                         ::testing::Values(SnowPeaCase{0, 1, false}, SnowPeaCase{3, 4, false},
                                           SnowPeaCase{4, 5, true}, SnowPeaCase{12, 13, true},
                                           SnowPeaCase{32, 33, true}, SnowPeaCase{33, 33, true},
                                           SnowPeaCase{40, 40, true}));

TEST_F(PlayerTest, ALevelAboveTheLastOnlyResetsTheShot) {
    Player& p = MakePlayer();
    // Beyond the table: the full pool is neither spent nor answered with new limits, unlike at
    // level 33, where both limits are rewritten.
    p.Level = 40;
    p.Exp = 100;
    p.UltraHealth = 300;
    Step();
    Player::CurExp = 100;
    Step();
    EXPECT_EQ(p.Exp, 100u);
    EXPECT_EQ(p.UltraHealth, 300u);
    EXPECT_EQ(Player::CurExp, 100u);
    EXPECT_EQ(Played(sfx::LevelUp), 0);
}

TEST_F(PlayerTest, ClonesNeitherLevelNorTakeThePool) {
    Player& clone = MakePlayer("PlayerClone");
    // So low a threshold would level the character at once with a pool of 1000, which makes the
    // clone's inaction meaningful.
    clone.Exp = 10;
    Step();
    Player::CurExp = 1000;
    Step(2);
    EXPECT_EQ(clone.Level, 0u);
    // The clone doesn't even copy the pool into its own counter.
    EXPECT_EQ(clone.currentExp, 0u);
    EXPECT_EQ(Player::CurExp, 1000u);
}

// ---- published values, bars and label -------------------------------------------------------------

TEST_F(PlayerTest, TheCharacterPublishesItsValuesAndClonesDoNot) {
    Player& p = MakePlayer();
    p.Level = 7;
    p.Exp = 13555;
    p.UltraHealth = 2888;
    p.Health = 400;
    p.currentHealth = 250;
    Step();
    EXPECT_FLOAT_EQ(Player::CurHp, 250.f);
    EXPECT_FLOAT_EQ(Player::MaxHp, 400.f);
    EXPECT_EQ(Player::CurLevel, 7u);
    EXPECT_EQ(Player::CurMaxExp, 13555u);
    EXPECT_EQ(Player::CurUltraHealth, 2888u);

    Player& clone = MakePlayer("PlayerClone");
    Step();
    // Set after the clone's activation, so that it survives to the next tick; had the clone
    // published, CurHp would read 3 and MaxHp 200.
    clone.currentHealth = 3;
    Step();
    EXPECT_FLOAT_EQ(Player::CurHp, 250.f);
    EXPECT_FLOAT_EQ(Player::MaxHp, 400.f);
}

TEST_F(PlayerTest, BarsAndLabelShowTheValues) {
    Player& p = MakePlayer();
    Hud h = AttachHud(p);
    p.Level = 3;
    p.Exp = 2400;
    // The cap must be above the maximum of 400, or the tick would lower the maximum and change the
    // percentage.
    p.UltraHealth = 900;
    p.Health = 400;
    p.currentHealth = 100;
    Step();
    Player::CurExp = 600;
    Step();
    // 100 of 400 health and 600 of 2400 experience both make 25 percent.
    EXPECT_FLOAT_EQ(h.hp->value(), 25.f);
    EXPECT_FLOAT_EQ(h.exp->value(), 25.f);
    EXPECT_EQ(h.level->text, "3");
    ExpectColor(h.levelBackground->color, kLabelHigh);
}

TEST_F(PlayerTest, ACloneShowsItsHealthOnItsOwnBar) {
    Player& clone = MakePlayer("PlayerClone");
    Hud h = AttachHud(clone);
    Step();
    clone.currentHealth = 50;
    Step();
    EXPECT_FLOAT_EQ(h.hp->value(), 25.f);  // of its 200
    // The label and the experience bar stay as they were built, because a clone drives only its
    // health bar.
    EXPECT_EQ(h.level->text, "");
    EXPECT_FLOAT_EQ(h.exp->value(), 0.f);
}

struct LabelCase {
    uint32_t exp, pool;
    // True expects the low colour, false the high one.
    bool dim;
};

class PlayerLabelTest : public PlayerTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(PlayerLabelTest, TheLabelStaysDimBelowSixPointThreePercent) {
    const LabelCase& c = GetParam();
    Player& p = MakePlayer();
    Hud h = AttachHud(p);
    p.Exp = c.exp;
    Step();
    Player::CurExp = c.pool;
    Step();
    ExpectColor(h.levelBackground->color, c.dim ? kLabelLow : kLabelHigh);
}

// The boundary belongs to the bright side: 126 of 2000 is 6.3 percent and already bright, while
// 125 makes 6.25 and stays dim. With a threshold of 200 the switch falls between 12 (6 percent)
// and 13 (6.5).
INSTANTIATE_TEST_SUITE_P(Bounds, PlayerLabelTest,
                         ::testing::Values(LabelCase{200, 0, true}, LabelCase{200, 12, true},
                                           LabelCase{2000, 125, true},   // 6.25 %
                                           LabelCase{2000, 126, false},  // 6.3 %
                                           LabelCase{200, 13, false}, LabelCase{200, 199, false}));

struct SkinCase {
    uint32_t revives;
    const char* background;  // null: left as designed
    const char* fill;
};

void PrintTo(const SkinCase& c, std::ostream* os) {
    *os << c.revives << " revives";
}

class PlayerSkinTest : public PlayerTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(PlayerSkinTest, TheHealthBarTakesTheSkinOfTheRevivesLeft) {
    const SkinCase& c = GetParam();
    // The sprites are loaded when the player activates, so the database has to be in place before
    // the first Step.
    world.SetAssets(&engine::AssetDatabase::Default());
    Player& p = MakePlayer();
    Hud h = AttachHud(p);
    const engine::Sprite designed{"designed", "", {}, {0.5f, 0.5f}, 100.f};
    // A recognisable sprite on both images shows the difference between a skin that was applied
    // and one that was left out.
    h.hpBackground->sprite = &designed;
    h.hpFill->sprite = &designed;
    GameManager::reviveCount = c.revives;
    Step();

    ASSERT_EQ(p.spritebars.size(), 14u);
    ASSERT_NE(h.hpBackground->sprite, nullptr);
    ASSERT_NE(h.hpFill->sprite, nullptr);
    EXPECT_EQ(h.hpBackground->sprite->name, c.background ? c.background : "designed");
    EXPECT_EQ(h.hpFill->sprite->name, c.fill ? c.fill : "designed");
}

// The sprite numbers don't rise with the revives: 3 revives use bars_2 and bars_3, while 1 uses
// bars_8 and bars_9. With none, or with more than five, the bar keeps its design.
INSTANTIATE_TEST_SUITE_P(Revives, PlayerSkinTest,
                         ::testing::Values(SkinCase{0, nullptr, nullptr}, SkinCase{1, "bars_8", "bars_9"},
                                           SkinCase{2, "bars_6", "bars_7"}, SkinCase{3, "bars_2", "bars_3"},
                                           SkinCase{4, "bars_10", "bars_11"},
                                           SkinCase{5, "bars_12", "bars_13"}, SkinCase{6, nullptr, nullptr}));

TEST_F(PlayerTest, ASkinSpriteMissingFromTheSheetLeavesTheImageEmpty) {
    Player& p = MakePlayer();
    Hud h = AttachHud(p);
    const engine::Sprite designed{"designed", "", {}, {0.5f, 0.5f}, 100.f};
    const engine::Sprite onlyBackground{"bars_8", "", {}, {0.5f, 0.5f}, 100.f};
    h.hpFill->sprite = &designed;
    Step();
    EXPECT_TRUE(p.spritebars.empty());  // no asset database in this world
    // One revive asks for bars_8 and bars_9, and only the first is in the list. The fill is then
    // cleared and doesn't keep the sprite it had.
    p.spritebars = {&onlyBackground};
    GameManager::reviveCount = 1;
    Step();
    EXPECT_EQ(h.hpBackground->sprite, &onlyBackground);
    EXPECT_EQ(h.hpFill->sprite, nullptr);
}

// ---- health ---------------------------------------------------------------------------------------

TEST_F(PlayerTest, TheTickClampsHealthToTheMaximumThenTheMaximumToTheCap) {
    Player& p = MakePlayer();
    p.currentHealth = 500;
    p.Health = 400;
    p.UltraHealth = 300;
    Step();
    // The order shows in the numbers. Health is first cut to the old maximum of 400, and only then
    // does the maximum fall to the cap of 300; health follows one tick later. Capping first would
    // give 300 at once.
    EXPECT_FLOAT_EQ(p.currentHealth, 400.f);
    EXPECT_FLOAT_EQ(p.Health, 300.f);
    Step();
    EXPECT_FLOAT_EQ(p.currentHealth, 300.f);
}

struct HealCase {
    const char* name;
    float current, health;
    uint32_t ultra;
    float num;
    // Widens the lower bound to minus the maximum, so health may go below zero.
    bool negative;
    float expected;
};

class PlayerChangeHealthTest : public PlayerTest, public ::testing::WithParamInterface<HealCase> {};

TEST_P(PlayerChangeHealthTest, HealthChangesWithinItsBounds) {
    const HealCase& c = GetParam();
    Player& p = MakePlayer();
    p.Health = c.health;
    p.UltraHealth = c.ultra;
    Step();
    // Set after the Step, which would have trimmed it. That Step also applies the cap to the
    // maximum, so the row with 300 and a cap of 200 continues with a maximum of 200.
    p.currentHealth = c.current;
    p.ChangeHealth(c.num, c.negative);
    EXPECT_FLOAT_EQ(p.currentHealth, c.expected);
}

// At or above the cap a heal puts health on the cap: 250 + 5 gives 200, not 255. With the widened
// clamp 30 - 50 = -20 is kept, and 30 - 500 = -470 stops at -100.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerChangeHealthTest,
    ::testing::Values(HealCase{"heal", 50, 100, 200, 30, false, 80},
                      HealCase{"healStopsAtTheMaximum", 90, 100, 200, 30, false, 100},
                      HealCase{"healAtTheCapSetsTheCap", 250, 300, 200, 5, false, 200},
                      HealCase{"hit", 100, 100, 200, -0.5f, false, 99.5f},
                      HealCase{"widenedClampGoesBelowZero", 30, 100, 200, -50, true, -20},
                      HealCase{"widenedClampStopsAtMinusMaximum", 30, 100, 200, -500, true, -100}),
    [](const ::testing::TestParamInfo<HealCase>& p) { return std::string(p.param.name); });

TEST_F(PlayerTest, AHitOfOnePointFlashesRedForASecondThenFadesBack) {
    Player& p = MakePlayer();
    Step();
    auto* sprite = p.GetComponent<engine::SpriteRenderer>();
    p.ChangeHealth(-1, false);
    ExpectColor(sprite->color, kRed);
    Wait(0.9f);
    ExpectColor(sprite->color, kRed);
    // At 1.5 s the fade is under way, so green has left 0 but hasn't reached 1; checking only the
    // ends would miss a sudden jump.
    Wait(0.6f);
    EXPECT_GT(sprite->color.g, 0.f);
    EXPECT_LT(sprite->color.g, 1.f);
    Wait(1.6f);  // the fade and the follow-up fade of transitionDuration
    ExpectColor(sprite->color, kWhite);
}

TEST_F(PlayerTest, AHalfPointHitNeitherFlashesNorShowsANumber) {
    Player& p = MakePlayer();
    Step();
    // Too small for the flash, though the health itself does change by the full half point.
    p.ChangeHealth(-0.5f, false);
    EXPECT_FLOAT_EQ(p.currentHealth, 99.5f);
    ExpectColor(p.GetComponent<engine::SpriteRenderer>()->color, kWhite);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(PlayerTest, ANumberOnlyForChangesOfOnePercentOfTheNewHealth) {
    Player& p = MakePlayer();
    Step();
    // The measure is the health left after the hit: one percent of 99.1 is 0.991, just above 0.9.
    p.ChangeHealth(-0.9f, false);  // 99.1 left: 0.9 is below one percent of it
    EXPECT_TRUE(Texts().empty());
    p.ChangeHealth(-7.6f, false);
    // The number is cut, not rounded: 7.6 is shown as 7.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"-7"}));

    Player& clone = MakePlayer("PlayerClone", {3, 0, 0});
    Step();
    // A quarter of the clone's health would be well over one percent, so the missing number is due
    // to its being a clone. The count of 1 is the character's number from before.
    clone.ChangeHealth(-50, false);
    EXPECT_EQ(Texts().size(), 1u);  // clones show no numbers
    ExpectColor(clone.GetComponent<engine::SpriteRenderer>()->color, kRed);
}

// ---- clones -------------------------------------------------------------------------------------

TEST_F(PlayerTest, AClonesActivationGivesItTwoHundredHealthAndTenSeconds) {
    // Raised first, so that finding it lowered shows that the clone's activation resets the
    // direction flag.
    Move::isOverturn = true;
    Player& clone = MakePlayer("PlayerClone");
    Step();
    EXPECT_FALSE(Move::isOverturn);
    EXPECT_FLOAT_EQ(clone.Health, 200.f);
    EXPECT_FLOAT_EQ(clone.currentHealth, 200.f);
    Wait(9.9f);
    EXPECT_TRUE(Alive(clone));
    Wait(0.2f);
    EXPECT_FALSE(Alive(clone));
    // Running out of time is not a death: the clone goes and the game isn't stopped.
    EXPECT_TRUE(Running());
}

TEST_F(PlayerTest, ACloneFallingToZeroEndsTheGameLikeTheCharacter) {
    ReStart& panel = MakePanel();
    Player& clone = MakePlayer("PlayerClone");
    Step();
    // More than its 200, so health ends below zero. The game freezes within this call, whereas the
    // object itself is gone only after the next Step.
    clone.ChangeHealth(-250, false);
    EXPECT_TRUE(Frozen());
    EXPECT_TRUE(panel.ReStartUI->activeSelf());
    EXPECT_EQ(panel.ReStartImage->sprite, &phonograph);
    Step();
    EXPECT_FALSE(Alive(clone));
}

// ---- maximum health, setting health, death --------------------------------------------------------

struct MaxCase {
    const char* name;
    float health;
    uint32_t ultra;
    float num;
    float expected;
};

class PlayerMaxHealthTest : public PlayerTest, public ::testing::WithParamInterface<MaxCase> {};

TEST_P(PlayerMaxHealthTest, TheMaximumGrowsToTheCapAndIsTruncated) {
    const MaxCase& c = GetParam();
    Player& p = MakePlayer();
    p.UltraHealth = c.ultra;
    Step();
    // Set after the Step and checked before another one, since the tick would cut the maximum to
    // the cap and hide what ChangeMaxHealth does by itself.
    p.Health = c.health;
    p.ChangeMaxHealth(c.num);
    EXPECT_FLOAT_EQ(p.Health, c.expected);
    EXPECT_TRUE(Running());
}

// The cap is looked at before adding: 150 is below 200, so 150 + 100 = 250 gets through, while 260
// is pulled down to 200. Results lose their fraction, as in 100 - 30.7 = 69.3 becoming 69. The
// last row is held at 2147483647, which as a float is 2147483648.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerMaxHealthTest,
    ::testing::Values(MaxCase{"grows", 100, 200, 50, 150}, MaxCase{"mayPassTheCapOnce", 150, 200, 100, 250},
                      MaxCase{"atTheCapStaysThere", 200, 200, 10, 200},
                      MaxCase{"aboveTheCapFallsToIt", 260, 200, 1, 200},
                      MaxCase{"truncatedTowardZero", 100, 200, -30.7f, 69},
                      MaxCase{"fractionsAreDropped", 100, 200, 0.9f, 100},
                      MaxCase{"loweringIsAllowedAtTheCap", 200, 200, -50, 150},
                      MaxCase{"heldToTheIntRange", 100, 4000000000u, 3e9f, 2147483648.f}),
    [](const ::testing::TestParamInfo<MaxCase>& p) { return std::string(p.param.name); });

TEST_F(PlayerTest, AMaximumAboveTheCapIsClampedByTheNextTick) {
    Player& p = MakePlayer();
    Step();
    p.Health = 150;
    p.ChangeMaxHealth(100);
    // The overshoot lasts only until the tick, so code reading Health in between can see more than
    // the cap.
    EXPECT_FLOAT_EQ(p.Health, 250.f);
    Step();
    EXPECT_FLOAT_EQ(p.Health, 200.f);
}

TEST_F(PlayerTest, LosingTheWholeMaximumEndsTheGame) {
    ReStart& panel = MakePanel();
    Player& p = MakePlayer();
    Step();
    // Here the call itself ends the game when the maximum reaches zero; the next test gets to zero
    // by another way and the game goes on.
    p.ChangeMaxHealth(-100);
    EXPECT_FLOAT_EQ(p.Health, 0.f);
    EXPECT_TRUE(Frozen());
    EXPECT_TRUE(panel.ReStartUI->activeSelf());
    Step();
    EXPECT_FALSE(Alive(p));
}

TEST_F(PlayerTest, AMaximumOfZeroSetOtherwiseRemovesTheCharacterQuietly) {
    ReStart& panel = MakePanel();
    Player& p = MakePlayer();
    Step();
    // SettingHealth only stores the values. The tick then finds no maximum left and removes the
    // character without freezing the game or opening the panel.
    p.SettingHealth(100, 0);
    EXPECT_FLOAT_EQ(p.Health, 0.f);
    EXPECT_FLOAT_EQ(p.currentHealth, 0.f);
    Step();
    EXPECT_FALSE(Alive(p));
    EXPECT_TRUE(Running());
    EXPECT_FALSE(panel.ReStartUI->activeSelf());
}

struct SettingCase {
    float ch;
    // May be negative: the last row turns -7 into a maximum of 0, and the current health goes to 0
    // with it.
    int32_t maxh;
    float health, current;
};

class PlayerSettingHealthTest : public PlayerTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(PlayerSettingHealthTest, SetsBothWithTheCurrentInsideTheMaximum) {
    const SettingCase& c = GetParam();
    Player& p = MakePlayer();
    Step();
    // Old values larger than any in the table. Clamping 150 against this 900 instead of the new
    // 100 would leave it at 150, so the new maximum has to count.
    p.Health = 900;
    p.currentHealth = 700;
    p.SettingHealth(c.ch, c.maxh);
    EXPECT_FLOAT_EQ(p.Health, c.health);
    EXPECT_FLOAT_EQ(p.currentHealth, c.current);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerSettingHealthTest,
                         ::testing::Values(SettingCase{100, 100, 100, 100}, SettingCase{40, 100, 100, 40},
                                           SettingCase{150, 100, 100, 100}, SettingCase{-5, 100, 100, 0},
                                           SettingCase{50, -7, 0, 0}));

TEST_F(PlayerTest, DeathRemovesTheCharacterAndOpensThePanel) {
    ReStart& panel = MakePanel();
    Player& p = MakePlayer();
    Step();
    p.ChangeHealth(-100, false);
    EXPECT_FLOAT_EQ(p.currentHealth, 0.f);
    EXPECT_TRUE(Frozen());
    EXPECT_TRUE(panel.ReStartUI->activeSelf());
    EXPECT_EQ(panel.ReStartImage->sprite, &phonograph);
    // The picture is mirrored from left to right, which the negative x scale does without a second
    // sprite.
    EXPECT_EQ(panel.ReStartImage->transform().localScale(), (Vec3{-1, 1, 1}));
    Step();
    EXPECT_FALSE(Alive(p));
}

TEST_F(PlayerTest, InVideoModeDeathRemovesTheCharacterAndTheGameGoesOn) {
    ReStart& panel = MakePanel();
    // Only this flag differs from the test above: the character still dies, but neither the freeze
    // nor the panel follows.
    GameManager::VideoMode = true;
    Player& p = MakePlayer();
    Step();
    p.ChangeHealth(-100, false);
    Step();
    EXPECT_FALSE(Alive(p));
    EXPECT_TRUE(Running());
    EXPECT_FALSE(panel.ReStartUI->activeSelf());
}

// ---- templates ----------------------------------------------------------------------------------

class PlayerTemplateTest : public PlayerTest {
protected:
    void SetUp() override {
        // The component types are registered before any template is loaded, as templates have to
        // create components such as Move and Player.
        game::RegisterComponents();
        PlayerTest::SetUp();
        world.SetAssets(&Db());
    }
    static engine::AssetDatabase& Db() { return engine::AssetDatabase::Default(); }
};

TEST_F(PlayerTemplateTest, TheCharacterTemplateCarriesItsBodyBarsAndControls) {
    const engine::Template* t = Db().LoadTemplate("Player");
    ASSERT_NE(t, nullptr);
    SceneObject* g = engine::Instantiate(t, Vec3{-5.75f, -0.25f, 0}, Vec3{});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->tag(), "Player");
    EXPECT_EQ(g->layer(), Db().LayerByName("Player").value());
    auto* sprite = g->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sprite, Db().LoadSprite("Images/Player"));
    EXPECT_EQ(sprite->sortingLayerName, "Player");
    EXPECT_NE(g->GetComponent<engine::BoxCollider2D>(), nullptr);
    EXPECT_NE(g->GetComponent<Move>(), nullptr);
    Player* p = g->GetComponent<Player>();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->HpBar.get(), nullptr);
    ASSERT_NE(p->ExpBar.get(), nullptr);
    ASSERT_NE(p->LevelText.get(), nullptr);
    ASSERT_NE(p->LevelTextBG.get(), nullptr);

    // Both values are set ahead of the first tick, so that a single Step has to bring the skin,
    // the bars and the label up to date.
    GameManager::reviveCount = 3;
    Player::CurExp = 50;
    Step();
    // Looked at only after the Step: the four fields checked earlier come with the template, while
    // these two images belong to the bar's children.
    ASSERT_NE(p->HpBarBGImage.get(), nullptr);
    ASSERT_NE(p->HpBarFillAreaFillImage.get(), nullptr);
    ASSERT_NE(p->HpBarBGImage->sprite, nullptr);
    EXPECT_EQ(p->HpBarBGImage->sprite->name, "bars_2");
    EXPECT_EQ(p->HpBarFillAreaFillImage->sprite->name, "bars_3");
    EXPECT_FLOAT_EQ(p->HpBar->value(), 100.f);
    // A pool of 50 against the starting threshold of 200.
    EXPECT_FLOAT_EQ(p->ExpBar->value(), 25.f);
    EXPECT_EQ(p->LevelText->text, "0");
    EXPECT_EQ(Player::CurLevel, 0u);
}

TEST_F(PlayerTemplateTest, TheCloneTemplateIsAShortLivedCharacterWithABar) {
    const engine::Template* t = Db().LoadTemplate("PlayerClone");
    ASSERT_NE(t, nullptr);
    SceneObject* g = engine::Instantiate(t, Vec3{0, 1.5f, 0}, Vec3{});
    ASSERT_NE(g, nullptr);
    // Kept because the object is gone by the end of the test; the id can still be asked about, the
    // pointer can't be used.
    const engine::ObjectId id = g->id();
    EXPECT_EQ(g->tag(), "PlayerClone");
    EXPECT_EQ(g->layer(), Db().LayerByName("Player").value());
    auto* sprite = g->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sprite, Db().LoadSprite("Images/PlayerClone"));
    EXPECT_NE(g->GetComponent<engine::BoxCollider2D>(), nullptr);
    EXPECT_NE(g->GetComponent<Move>(), nullptr);
    Player* p = g->GetComponent<Player>();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->HpBar.get(), nullptr);
    Step();
    EXPECT_FLOAT_EQ(p->currentHealth, 200.f);
    p->ChangeHealth(-50, false);
    Step();
    // 150 left of 200, which also shows that the template's bar is wired to the clone's own
    // health.
    EXPECT_FLOAT_EQ(p->HpBar->value(), 75.f);
    // Longer than the clone's ten seconds even if counted only from here.
    Wait(10.1f);
    EXPECT_FALSE(world.IsAlive(id));
}

}  // namespace

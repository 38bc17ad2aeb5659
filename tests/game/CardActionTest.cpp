// What each card does when it is used, and how and when it lets go of its lock.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "Script/Bullet/Hammer.h"
#include "Script/Bullet/StarBullet.h"
#include "Script/Enemy/Brain.h"
#include "Script/FrostStorm.h"
#include "Script/GamepadScript.h"
#include "Script/Player/Fire.h"
#include "Script/Prop/PuffShroom.h"
#include "Script/Prop/Tallnut.h"
#include "Script/Spawn.h"
#include "Script/UI/BarrettCollimator.h"
#include "Script/UI/Card0.h"
#include "Script/UI/Card1.h"
#include "Script/UI/Card2.h"
#include "Script/UI/Card3.h"
#include "Script/UI/Card4.h"
#include "Script/UI/Card5.h"
#include "Script/UI/Card6.h"
#include "Script/UI/Card7.h"
#include "Script/UI/Card8.h"
#include "Script/UI/Card9.h"
#include "engine/time/Time.h"

namespace {

using cardfixture::TinyTemplate;
using cardfixture::With;
using engine::KeyCode;
using engine::SceneObject;
using engine::Vec3;

class CardActionTest : public cardfixture::Fixture {
protected:
    // A use that the card refused: the buzz and no sun taken.
    bool Refused(engine::Component& card, const char* method) {
        // The sun is noted and earlier sounds are dropped before the click, so the result
        // describes this click alone. Exactly one buzz is required. A use that fails for want of
        // sun looks the same, so tests of the lock must leave enough sun to pay.
        const uint32_t sun = GameManager::Sun;
        ForgetSounds();
        Click(card, method);
        return GameManager::Sun == sun && Played(sfx::RefuseBuzz) == 1;
    }
    // Looks at root objects only and skips those already marked for destruction, which can still
    // be listed until the frame ends. The pointers are good only as long as the objects live.
    std::vector<SceneObject*> Named(const std::string& name) {
        std::vector<SceneObject*> out;
        for (SceneObject* g : world.RootObjects())
            if (g->name() == name && !g->destroying()) out.push_back(g);
        return out;
    }
};

// ---- sprint -------------------------------------------------------------------------------------

TEST_F(CardActionTest, TheSprintCardIsReadyAgainOnceTheMovementEndsTheSprint) {
    // The character is needed because it is the movement, not the card, that counts the sprint
    // down.
    MakeCharacter();
    Card0& card = MakeCard<Card0>("Card0");
    Step();
    GameManager::Sun = 1000;
    Press(KeyCode::Alpha1);
    ASSERT_TRUE(Move::Accelerating);
    EXPECT_FLOAT_EQ(Move::accelerationMultiplier, 2.f);
    EXPECT_FLOAT_EQ(Card0::waitTime, 10.f);
    EXPECT_EQ(GameManager::Sun, 900u);

    // Enough sun remains for a second sprint, so the refusal comes from the one still running. It
    // must not restart the countdown either: 9.5 + 1 s is past the ten seconds of the first use.
    Wait(9.5f);
    EXPECT_TRUE(Refused(card, "sprint")) << "a second sprint while the first runs";
    Wait(1.f);  // the movement has counted its ten seconds
    ASSERT_FALSE(Move::Accelerating);
    EXPECT_FLOAT_EQ(Move::accelerationMultiplier, 1.f);
    // The wait time returns to zero together with the sprint, and the card can be used again
    // straight away for another 100 sun.
    EXPECT_FLOAT_EQ(Card0::waitTime, 0.f);
    Press(KeyCode::Alpha1);
    EXPECT_TRUE(Move::Accelerating) << "the second sprint of the battle";
    EXPECT_EQ(GameManager::Sun, 800u);
}

TEST_F(CardActionTest, TheSprintKeysOfTheMovementReachTheCardThroughTheManager) {
    MakeCharacter();
    Card0& card = MakeCard<Card0>("Card0");
    // The movement reaches the card through this pointer, so the shift key has no card to ask
    // until it is set.
    GameManager::instance->card0Script = &card;
    // Raised above the movement's own threshold, so that a sun amount between the two shows which
    // of the checks said no.
    card.Price = 200;
    Step();

    // 150 sun pass the movement's fixed threshold of 100 but not the card's price.
    GameManager::Sun = 150;
    Press(KeyCode::LeftShift);
    EXPECT_TRUE(PlayedAt(sfx::RefuseBuzz, 0.5f));
    EXPECT_FALSE(Move::Accelerating);

    GameManager::Sun = 500;
    Step(10);
    Press(KeyCode::LeftShift);
    ASSERT_TRUE(Move::Accelerating);
    // 500 - 200 = 300: the card's price is taken, once, and the movement charges nothing of its
    // own.
    EXPECT_EQ(GameManager::Sun, 300u);
    // While the sprint runs the movement does not even ask the card.
    ForgetSounds();
    Step(10);
    Press(KeyCode::LeftShift);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(CardActionTest, ASprintAskedForAfterGameOverDoesNothingAndIsSilent) {
    MakeCharacter();
    Card0& card = MakeCard<Card0>("Card0");
    GameManager::instance->card0Script = &card;
    Step();
    GameManager::Sun = 1000;
    // The state changes after the card has started and with plenty of sun on hand, so neither the
    // start-up nor the price can explain why nothing happens.
    GameManager::gameState = GameManager::GameStateType::Dead;
    Press(KeyCode::LeftShift);
    // The two keys take different routes: shift goes through the movement, the number key straight
    // to the card. Both must stay silent.
    Press(KeyCode::Alpha1);
    EXPECT_FALSE(Move::Accelerating);
    EXPECT_EQ(GameManager::Sun, 1000u);
    EXPECT_TRUE(Sounds().empty());
    // Unaffordable it buzzes, game over or not.
    GameManager::Sun = 50;
    // 50 sun is below the price of 100, and that is noticed even though the game is over. The
    // silence above therefore holds only for a sprint that could have been paid for.
    Click(card, "sprint");
    EXPECT_TRUE(PlayedAt(sfx::RefuseBuzz, 0.5f));
}

// The sprint's fields are static and outlive a scene, so the card resets them when it starts. A
// leftover true would otherwise make the first use look like a second one.
TEST_F(CardActionTest, TheSprintCardClearsALeftoverSprintWhenItStarts) {
    Move::Accelerating = true;
    Move::accelerationMultiplier = 2.f;
    MakeCard<Card0>("Card0");
    Step();
    EXPECT_FALSE(Move::Accelerating);
    EXPECT_FLOAT_EQ(Move::accelerationMultiplier, 1.f);
}

// ---- sniper -------------------------------------------------------------------------------------

class SniperTest : public CardActionTest {
protected:
    // The template is assigned before the card's first step, and the sun is given after it, so the
    // tests begin with a started card and a known amount.
    void SetUp() override {
        CardActionTest::SetUp();
        card = &MakeCard<Card1>("Card1");
        card->CherryBulllet = &cherry;
        Step();
        GameManager::Sun = 1000;
    }
    Card1* card = nullptr;
    // Kept in the fixture because the card only holds a pointer to it and needs it ten seconds
    // after the click.
    TinyTemplate cherry = With<engine::SpriteRenderer>("Cherry");
};

TEST_F(SniperTest, TenSecondsOfSniperModeThenACherryAtTheMousePointer) {
    Press(KeyCode::Alpha2);
    ASSERT_TRUE(Fire::BarrettMode);
    EXPECT_EQ(GameManager::Sun, 800u);
    // Spend grows by the same 200 that leave the sun.
    EXPECT_EQ(GameManager::Spend, 200);
    // The camera's screen is 1920 x 1080 over a view 10 units high: 108 pixels a unit.
    world.input().QueueMouseMove({1440, 810});
    Wait(9.5f);
    EXPECT_TRUE(Fire::BarrettMode);
    EXPECT_TRUE(Named("Cherry").empty());
    // There are still 800 sun, so the lock is the reason for the refusal. The refused click must
    // not extend the mode, which ends half a second later as planned.
    EXPECT_TRUE(Refused(*card, "Barrett"));

    ForgetSounds();
    Wait(0.5f);
    EXPECT_FALSE(Fire::BarrettMode);
    const std::vector<SceneObject*> cherries = Named("Cherry");
    ASSERT_EQ(cherries.size(), 1u);
    const Vec3 at = cherries[0]->transform().position();
    // Measured from the middle of the screen: (1440 - 960) / 108 = 4.44 units to the right and
    // (810 - 540) / 108 = 2.5 units up. The depth must be exactly zero.
    EXPECT_NEAR(at.x, 480.f / 108.f, 1e-4f);
    EXPECT_NEAR(at.y, 2.5f, 1e-4f);
    EXPECT_EQ(at.z, 0.f);
    EXPECT_TRUE(PlayedAt(sfx::CobLaunch, 0.75f));

    // Unlocked: the next use goes through at once.
    Click(*card, "Barrett");
    EXPECT_TRUE(Fire::BarrettMode);
}

TEST_F(SniperTest, WithAGamepadTheCherryLandsAtTheCrosshairNotAtThePointer) {
    GamepadScript::IsControllerConnected = true;
    Click(*card, "Barrett");
    // The pointer is moved well away from the crosshair, so a cherry placed by the mouse would
    // clearly miss the expected position.
    world.input().QueueMouseMove({100, 100});
    Wait(5);
    // Changed halfway through the mode. The cherry has to appear at this value, which shows that
    // the position is read when the mode ends and not when the card is used.
    BarrettCollimator::tp = {3, -2, 0};
    Wait(5);
    const std::vector<SceneObject*> cherries = Named("Cherry");
    ASSERT_EQ(cherries.size(), 1u);
    EXPECT_EQ(cherries[0]->transform().position(), (Vec3{3, -2, 0}));
}

TEST_F(SniperTest, APauseHoldsTheTenSeconds) {
    Click(*card, "Barrett");
    Wait(5);
    engine::Time::SetTimeScale(0.f);
    // Twenty seconds at time scale zero count for nothing. Only the five before and the five after
    // the pause make up the ten.
    Wait(20);
    EXPECT_TRUE(Fire::BarrettMode);
    engine::Time::SetTimeScale(1.f);
    Wait(5);
    EXPECT_FALSE(Fire::BarrettMode);
    EXPECT_EQ(Named("Cherry").size(), 1u);
}

TEST_F(SniperTest, WithoutACherryTemplateTheModeStillEndsAndUnlocks) {
    // Taking the template away leaves nothing to drop, but the end of the mode must still be
    // reached, or the card would remain locked for good.
    card->CherryBulllet = nullptr;
    Click(*card, "Barrett");
    Wait(10);
    EXPECT_FALSE(Fire::BarrettMode);
    Click(*card, "Barrett");
    EXPECT_TRUE(Fire::BarrettMode);
}

// ---- clone --------------------------------------------------------------------------------------

TEST_F(CardActionTest, TheCloneCardPutsTwoClonesAboveAndBelowTheCharacterAtItsSpeeds) {
    SceneObject& hero = MakeCharacter({-2, 0.5f, 0});
    Card2& card = MakeCard<Card2>("Card2");
    TinyTemplate clone = With<Move>("Clone", "PlayerClone");
    // The template is local to the test and the card keeps its address, so it has to live until
    // the last use below.
    card.CloneObject = &clone;
    Step();
    Move* heroMove = hero.GetComponent<Move>();
    // One use costs 500, so 600 leaves 100.
    GameManager::Sun = 600;
    Press(KeyCode::Alpha3);
    EXPECT_EQ(GameManager::Sun, 100u);

    const std::vector<SceneObject*> clones = Named("Clone");
    ASSERT_EQ(clones.size(), 2u);
    // A set, because the order in which the two clones are made does not matter. Both heights must
    // be present: 0.5 - 1.5 = -1 and 0.5 + 1.5 = 2.
    std::set<float> heights;
    for (SceneObject* c : clones) {
        EXPECT_EQ(c->tag(), "PlayerClone");
        heights.insert(c->transform().position().y);
        EXPECT_EQ(c->transform().position().x, -2.f);
        // Copied at the use, before the clone's own tick draws new ones.
        EXPECT_EQ(c->GetComponent<Move>()->speedx, heroMove->speedx);
        EXPECT_EQ(c->GetComponent<Move>()->speedy, heroMove->speedy);
    }
    EXPECT_EQ(heights, (std::set<float>{0.5f - 1.5f, 0.5f + 1.5f}));

    // The sun is filled up again so that the refusal at 9.9 s is due to the lock. At ten seconds
    // the same click goes through.
    GameManager::Sun = 600;
    Wait(9.9f);
    EXPECT_TRUE(Refused(card, "Clone"));
    Wait(0.1f);
    Click(card, "Clone");
    EXPECT_EQ(GameManager::Sun, 100u);
}

TEST_F(CardActionTest, TheCloneCardWithoutACharacterTakesThePriceAndLocks) {
    Card2& card = MakeCard<Card2>("Card2");
    TinyTemplate clone = With<Move>("Clone", "PlayerClone");
    card.CloneObject = &clone;
    Step();
    GameManager::Sun = 1000;
    // With no character to copy, the use still counts as one: 500 sun are gone, no clone appears
    // and the card is locked. Compare the hammer card, which charges nothing in that case.
    Click(card, "Clone");
    EXPECT_EQ(GameManager::Sun, 500u);
    EXPECT_TRUE(Named("Clone").empty());
    Wait(5);
    EXPECT_TRUE(Refused(card, "Clone"));
}

// ---- sound wave ---------------------------------------------------------------------------------

TEST_F(CardActionTest, SoundWaveModeLastsFifteenSecondsAndEachUseCostsFiftyMore) {
    Card3& card = MakeCard<Card3>("Card3");
    Step();
    // Enough for both uses: the first costs 400 and the second 450, so 2000 becomes 1600 and then
    // 1150.
    GameManager::Sun = 2000;
    Press(KeyCode::Alpha4);
    ASSERT_TRUE(Fire::SoundWaveMode);
    EXPECT_EQ(GameManager::Sun, 1600u);
    Wait(14.9f);
    EXPECT_TRUE(Fire::SoundWaveMode);
    // The refused use must not raise the price. If it did, the second real use would cost 500 and
    // not 450.
    EXPECT_TRUE(Refused(card, "SoundWave"));
    Wait(0.1f);
    EXPECT_FALSE(Fire::SoundWaveMode);
    Press(KeyCode::Alpha4);
    EXPECT_TRUE(Fire::SoundWaveMode);
    EXPECT_EQ(GameManager::Sun, 1150u);
    // 400 + 450, the sum of the two paid uses.
    EXPECT_EQ(GameManager::Spend, 850);
}

TEST_F(CardActionTest, TheSoundWaveCardStartsEachBattleWithTheModeOff) {
    // Static, so it can still be on from an earlier battle. The card switches it off when it
    // starts.
    Fire::SoundWaveMode = true;
    MakeCard<Card3>("Card3");
    Step();
    EXPECT_FALSE(Fire::SoundWaveMode);
}

// ---- frost storm card ------------------------------------------------------------------------------

TEST_F(CardActionTest, TheFrostStormRunsFifteenSecondsAndTheCardStaysLockedThirty) {
    FrostStorm::FrostStormMode = true;  // left over from an earlier battle
    Card4& card = MakeCard<Card4>("Card4");
    Step();
    EXPECT_FALSE(FrostStorm::FrostStormMode);
    // 1500 pays for two uses at 600 each, with 900 left after the first. The refusal near the end
    // therefore cannot come from a lack of sun.
    GameManager::Sun = 1500;
    Press(KeyCode::Alpha5);
    ASSERT_TRUE(FrostStorm::FrostStormMode);
    EXPECT_EQ(GameManager::Sun, 900u);
    Wait(14.9f);
    EXPECT_TRUE(FrostStorm::FrostStormMode);
    Wait(0.1f);
    EXPECT_FALSE(FrostStorm::FrostStormMode);
    Wait(14.9f);
    // At 29.9 s the storm itself has been over for almost fifteen seconds, yet the card still
    // refuses. The lock has a length of its own and does not end with the mode.
    EXPECT_TRUE(Refused(card, "FrostStorm"));
    Wait(0.1f);
    Click(card, "FrostStorm");
    EXPECT_TRUE(FrostStorm::FrostStormMode);
}

// ---- tall-nut column -------------------------------------------------------------------------------

class TallnutColumnTest : public CardActionTest {
protected:
    // The sun is given after the first step, as in the sniper set-up. The price is 350, which
    // leaves 650 after one use.
    void SetUp() override {
        CardActionTest::SetUp();
        card = &MakeCard<Card5>("Card5");
        card->PlantTallnut = &tallnut;
        Step();
        GameManager::Sun = 1000;
    }
    Card5* card = nullptr;
    // Both health values start at 1000, so whatever is above that in the checks is the bonus added
    // by the card.
    TinyTemplate tallnut = With<Tallnut>("Tallnut", "Plant", [](Tallnut& t) {
        t.Health = 1000;
        t.currentHealth = 1000;
    });
};

TEST_F(TallnutColumnTest, FiveTallnutsSpanTheFieldAtTheCharactersColumn) {
    // The character's height of -2.7 lies on none of the five rows, so a column placed relative to
    // the character would fail the height checks.
    MakeCharacter({1.5f, -2.7f, 0});
    Step();
    Press(KeyCode::Alpha6);
    EXPECT_EQ(GameManager::Sun, 650u);
    const std::vector<Tallnut*> column = world.FindComponents<Tallnut>();
    ASSERT_EQ(column.size(), 5u);
    // In creation order: the heights are the field's, not offsets from the character.
    const float heights[] = {0.f, 1.8f, 3.6f, -1.8f, -3.6f};
    // The lower a tall-nut stands, the higher its sorting order, so it is drawn in front of the
    // one above it. The numbers belong to the heights in the array before, position by position.
    const int orders[] = {5, 4, 2, 6, 7};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Vec3 at = column[i]->transform().position();
        EXPECT_EQ(at.x, 1.5f);
        EXPECT_FLOAT_EQ(at.y, heights[i]);
        EXPECT_EQ(column[i]->GetComponent<engine::SpriteRenderer>()->sortingOrder, orders[i]);
        EXPECT_EQ(column[i]->Health, 1001);  // the bonus of the first seconds: 1
        EXPECT_FLOAT_EQ(column[i]->currentHealth, 1001.f);
    }
}

TEST_F(TallnutColumnTest, AboutOneTallnutInFourIsAStar) {
    MakeCharacter();
    // Tall-nuts leave the field after their lifetime, so each column is counted as it stands.
    int stars = 0;
    size_t placed = 0;
    // Forty uses of five make 200 tall-nuts, of which about 50 should be stars. The limits of 30
    // and 75 are more than three standard deviations away, and the fixed seed keeps the result the
    // same from run to run.
    for (int use = 0; use < 40; ++use) {
        // Exactly the price, set anew for each use, so the loop never runs out of sun.
        GameManager::Sun = 350;
        Click(*card, "Gigantic");
        const std::vector<Tallnut*> column = world.FindComponents<Tallnut>();
        placed += column.size();
        for (const Tallnut* t : column) stars += t->Star ? 1 : 0;
        // Covers the card's 45 second lock and gives the old column time to leave. If a click were
        // refused or old tall-nuts were still standing, the total of 200 would not come out.
        Wait(45);
    }
    ASSERT_EQ(placed, 200u);
    EXPECT_GT(stars, 30);
    EXPECT_LT(stars, 75);
}

struct BonusCase {
    double totalTimer;
    int32_t bonus;
};

class TallnutBonusTest : public TallnutColumnTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(TallnutBonusTest, TheBonusIsATenthOfTheBattlesSecondsWithinOneAndNinetyNineThousand) {
    MakeCharacter();
    // Set directly before the click, with no step in between that could move the clock on.
    Spawn::TotalTimer = GetParam().totalTimer;
    Click(*card, "Gigantic");
    // The formula is checked by itself and again through the planted tall-nuts, so an error in
    // applying the bonus shows up apart from an error in working it out.
    EXPECT_EQ(Card5::HealthBonus(GetParam().totalTimer), GetParam().bonus);
    for (const Tallnut* t : world.FindComponents<Tallnut>()) EXPECT_EQ(t->Health, 1000 + GetParam().bonus);
}

// The tenth is cut down to a whole number: 25 s give 2 and 1234.5 s give 123. The lower limit of 1
// covers the start, where 0 and 19.9 s land, and 5,000,000 s would give 500,000 but stop at
// 99,999.
INSTANTIATE_TEST_SUITE_P(Clock, TallnutBonusTest,
                         ::testing::Values(BonusCase{0, 1}, BonusCase{19.9, 1}, BonusCase{25, 2},
                                           BonusCase{300, 30}, BonusCase{1234.5, 123},
                                           BonusCase{5e6, 99999}));

TEST_F(TallnutColumnTest, WithoutACharacterThePriceIsTakenAndTheCooldownRunsButNothingGrows) {
    // The price goes and the lock begins before it matters whether there is a column to plant in.
    // The later clicks are held to the same 45 seconds as a successful use.
    Click(*card, "Gigantic");
    EXPECT_EQ(GameManager::Sun, 650u);
    EXPECT_TRUE(world.FindComponents<Tallnut>().empty());
    Wait(44.9f);
    // 650 sun would pay for another use, so only the lock can refuse here.
    EXPECT_TRUE(Refused(*card, "Gigantic"));
    Wait(0.1f);
    Click(*card, "Gigantic");
    EXPECT_EQ(GameManager::Sun, 300u);
}

// ---- puff-shroom column ----------------------------------------------------------------------------

TEST_F(CardActionTest, FivePuffShroomsStandHalfAUnitBelowTheRowsAndFireOnTheirOwn) {
    MakeCharacter({-4, 1, 0});
    Card6& card = MakeCard<Card6>("Card6");
    TinyTemplate puff = With<PuffShroom>("PuffShroom", "Plant");
    // This card takes its plant from the manager's table and not from a field of its own, so the
    // slot has to be filled before the card is used.
    GameManager::Plants[static_cast<size_t>(GameManager::PlantType::GatlingPuffShroom)] = &puff;
    Step();
    GameManager::Sun = 1200;
    Step();
    Press(KeyCode::Alpha7);
    EXPECT_EQ(GameManager::Sun, 600u) << "half the sun on hand";
    const std::vector<PuffShroom*> column = world.FindComponents<PuffShroom>();
    ASSERT_EQ(column.size(), 5u);
    // The rows of the field are 0, 1.8, 3.6, -1.8 and -3.6. Taking half a unit off each gives
    // these values, for example 1.8 - 0.5 = 1.3. The character's height of 1 plays no part.
    const float heights[] = {-0.5f, 1.3f, 3.1f, -2.3f, -4.1f};
    const int orders[] = {6, 5, 4, 7, 8};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Vec3 at = column[i]->transform().position();
        EXPECT_EQ(at.x, -4.f);
        EXPECT_FLOAT_EQ(at.y, heights[i]);
        EXPECT_EQ(column[i]->GetComponent<engine::SpriteRenderer>()->sortingOrder, orders[i]);
        EXPECT_TRUE(column[i]->ContinuousAttack);
        // The interval is drawn at random for each plant, so only its range can be checked.
        EXPECT_GE(column[i]->AttackInterval, 2.f);
        EXPECT_LE(column[i]->AttackInterval, 3.5f);
    }
    GameManager::Sun = 5000;
    Wait(59.9f);
    EXPECT_TRUE(Refused(card, "Gigantic"));
    Wait(0.1f);
    // Counted just before the second use, because this test does not rely on how many of the first
    // five are still there. Only the increase of five matters.
    const size_t standing = world.FindComponents<PuffShroom>().size();
    Click(card, "Gigantic");
    EXPECT_EQ(world.FindComponents<PuffShroom>().size(), standing + 5);
}

// ---- hammer ring ----------------------------------------------------------------------------------

struct RingCase {
    uint32_t level;
    int hammers;
};

class HammerRingTest : public CardActionTest, public ::testing::WithParamInterface<RingCase> {
protected:
    // The hammer template goes into the manager's projectile table, where the card looks it up.
    // The character is left to the single tests, since one of them needs it to be absent.
    void SetUp() override {
        CardActionTest::SetUp();
        GameManager::Projectiles[static_cast<size_t>(GameManager::ProjectileType::Hammer)] = &hammer;
        card = &MakeCard<Card7>("Card7");
    }
    Card7* card = nullptr;
    TinyTemplate hammer = With<::Hammer>("Hammer", "Bullet");
};

TEST_P(HammerRingTest, TheRingGrowsTwelveAStageFromTenToSixty) {
    SceneObject& hero = MakeCharacter({-1, 2, 0});
    Step();
    Spawn::TotalLevel = GetParam().level;
    GameManager::Sun = 1000;
    Step();
    Click(*card, "Hammer");
    // A quarter of the 1000 sun on hand.
    EXPECT_EQ(GameManager::Sun, 750u);
    const std::vector<::Hammer*> ring = world.FindComponents<::Hammer>();
    ASSERT_EQ(ring.size(), static_cast<size_t>(GetParam().hammers));
    EXPECT_EQ(Card7::HammerCount(GetParam().level), GetParam().hammers);
    const Vec3 centre = hero.transform().position();
    // The hammers stand on a circle of radius 2 around the character, so dividing the offset by 2
    // gives the outward direction with length 1. A hammer at offset (0, 2) must fly along (0, 1).
    for (const ::Hammer* h : ring) {
        // The template carries the tag "Bullet", so this tag was given by the card after creation.
        EXPECT_EQ(h->sceneObject().tag(), "Custom-Bullet");
        const Vec3 off = h->transform().position() - centre;
        EXPECT_NEAR(std::hypot(off.x, off.y), 2.f, 1e-4f);
        // Each flies straight outward.
        EXPECT_NEAR(h->direction.x, off.x / 2.f, 1e-4f);
        EXPECT_NEAR(h->direction.y, off.y / 2.f, 1e-4f);
    }
    // The first one straight to the right of the character.
    EXPECT_NEAR(ring[0]->transform().position().x, centre.x + 2.f, 1e-4f);
    EXPECT_NEAR(ring[0]->transform().position().y, centre.y, 1e-4f);
}

// Twelve times the stage, kept between 10 and 60: stage 0 would give 0 and is raised to 10, stage
// 5 gives exactly 60, and stage 9 would give 108 and is cut to 60.
INSTANTIATE_TEST_SUITE_P(Stages, HammerRingTest,
                         ::testing::Values(RingCase{0, 10}, RingCase{1, 12}, RingCase{2, 24}, RingCase{3, 36},
                                           RingCase{4, 48}, RingCase{5, 60}, RingCase{9, 60}));

// Takes over the ring's set-up for tests without a parameter. These must not call GetParam, as
// none is set for a TEST_F.
class HammerCardTest : public HammerRingTest {};

TEST_F(HammerCardTest, EnemiesAreSlowedAndTheCardLocksSixtySeconds) {
    MakeCharacter();
    engine::SceneObject& walker = world.CreateObject("Brain");
    walker.SetTag("Enemy");
    walker.AddComponent<engine::SpriteRenderer>();
    Brain& enemy = walker.AddComponent<Brain>();
    // The enemy's health is set by hand and movement is switched off, so it simply stands there
    // and only the slowdown is observed.
    enemy.isCustom = true;
    enemy.Health = enemy.currentHealth = 100;
    GameManager::isMove_Enemy = false;
    Step();
    GameManager::Sun = 100000;
    Press(KeyCode::Alpha8);
    EXPECT_TRUE(enemy.slowingDown());
    EXPECT_EQ(GameManager::Sun, 75000u) << "a quarter of the sun on hand";
    EXPECT_TRUE(card->cooling());
    Wait(59.9f);
    EXPECT_TRUE(Refused(*card, "Hammer"));
    // 59.9 + 0.2 s goes just past the sixty, so the check does not hang on the exact frame in
    // which the lock opens.
    Wait(0.2f);
    EXPECT_FALSE(card->cooling());
    Press(KeyCode::Alpha8);
    // Two uses at stage 0 throw ten hammers each, and the first ten are still in the world.
    EXPECT_EQ(world.FindComponents<::Hammer>().size(), 20u);
}

// The slowdown does not depend on the character, but everything else does. The card also stays
// unlocked, so it can be used as soon as there is a character again.
TEST_F(HammerCardTest, WithoutTheCharacterEnemiesAreSlowedButNothingIsThrownPaidOrLocked) {
    engine::SceneObject& walker = world.CreateObject("Brain");
    walker.SetTag("Enemy");
    Brain& enemy = walker.AddComponent<Brain>();
    enemy.isCustom = true;
    enemy.Health = enemy.currentHealth = 100;
    GameManager::isMove_Enemy = false;
    Step();
    GameManager::Sun = 1000;
    Click(*card, "Hammer");
    EXPECT_TRUE(enemy.slowingDown());
    EXPECT_TRUE(world.FindComponents<::Hammer>().empty());
    EXPECT_EQ(GameManager::Sun, 1000u);
    EXPECT_FALSE(card->cooling());
    // The chime and not the refusal buzz: for the player's ear the use has gone through.
    EXPECT_TRUE(PlayedAt(sfx::CardChime, 0.5f));
}

// ---- satellites -----------------------------------------------------------------------------------

class SatelliteTest : public CardActionTest {
protected:
    void SetUp() override {
        CardActionTest::SetUp();
        GameManager::Projectiles[static_cast<size_t>(GameManager::ProjectileType::Satellite)] = &satellite;
        MakeCharacter();
        card = &MakeCard<Card8>("Card8");
        // An unusual place for the card, so that a satellite made at the origin or at the
        // character would be noticed.
        card->transform().SetPosition({4, -4, 0});
    }
    // A use a little later than the last, so each plays its chime.
    void Use() {
        Step(10);
        Click(*card, "CreateSatellite");
    }
    // Counts every StarBullet in the world, guard or not. It gives the number of guards only in
    // tests that create no plain stars.
    size_t Guards() { return world.FindComponents<StarBullet>().size(); }
    Card8* card = nullptr;
    // The template marks its star as a guard, and only guards count towards the card's limit.
    TinyTemplate satellite =
        With<StarBullet>("Satellite", "Satellite", [](StarBullet& s) { s.isGuard = true; });
};

// The limit is the stage plus one. At stage 0 a single satellite reaches it, so the lock of 45
// seconds begins with the first use.
TEST_F(SatelliteTest, AtStageZeroTheFirstSatelliteStartsTheCooldown) {
    Step();
    GameManager::Sun = 2000;
    Use();
    EXPECT_EQ(GameManager::Sun, 1500u);
    ASSERT_EQ(Guards(), 1u);
    EXPECT_EQ(world.FindComponents<StarBullet>()[0]->transform().position(), (Vec3{4, -4, 0}))
        << "made where the card is";
    EXPECT_TRUE(card->cooling());
    EXPECT_FLOAT_EQ(card->cooldownLength(), 45.f);
    EXPECT_TRUE(Refused(*card, "CreateSatellite"));
}

// At stage 6 the limit is 7. Uses one to six leave the card free, and the seventh, which fills the
// limit, starts the cooldown.
TEST_F(SatelliteTest, AtStageSixSixUsesBuildUpWithoutCooldownAndTheSeventhStartsIt) {
    Spawn::TotalLevel = 6;
    Step();
    GameManager::Sun = 100000;
    for (int i = 0; i < 6; ++i) {
        Use();
        EXPECT_FALSE(card->cooling()) << "use " << i + 1;
    }
    Use();
    EXPECT_EQ(Guards(), 7u);
    EXPECT_TRUE(card->cooling());
    // Each newer satellite is drawn above the older ones.
    std::vector<int> orders;
    for (const StarBullet* s : world.FindComponents<StarBullet>())
        orders.push_back(s->GetComponent<engine::SpriteRenderer>()->sortingOrder);
    // A new satellite's sorting order is the number that existed before it, so seven uses give 0
    // to 6.
    EXPECT_EQ(orders, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(SatelliteTest, AUseWithTheLimitAlreadyReachedIsPaidMakesNothingAndCoolsAgain) {
    Step();
    GameManager::Sun = 5000;
    Use();
    ASSERT_EQ(Guards(), 1u);
    // Just past the 45 seconds. The satellite is still in place, so the limit is still reached
    // when the card is used again.
    Wait(45.5f);
    ASSERT_FALSE(card->cooling());
    // Read again after the wait, so the difference below is the price of this use alone.
    const uint32_t sun = GameManager::Sun;
    Use();
    EXPECT_EQ(Guards(), 1u);
    EXPECT_EQ(GameManager::Sun, sun - card->Price);
    EXPECT_TRUE(card->cooling());
}

TEST_F(SatelliteTest, StarsThatAreNotGuardsDoNotCount) {
    TinyTemplate star = With<StarBullet>("Star", "Bullet");
    // If plain stars counted, these two would already fill the limit of 2 and the first use would
    // start the cooldown.
    engine::Instantiate(&star);
    engine::Instantiate(&star);
    Spawn::TotalLevel = 1;  // a limit of 2
    Step();
    GameManager::Sun = 5000;
    Use();
    EXPECT_FALSE(card->cooling()) << "one guard of two";
    Use();
    EXPECT_TRUE(card->cooling());
}

// ---- shrink -----------------------------------------------------------------------------------------

class ShrinkTest : public CardActionTest {
protected:
    void SetUp() override {
        CardActionTest::SetUp();
        // The boost and the scale are set to wrong values before the card's first tick, so the
        // first test can see that the card itself puts them right.
        Move::Speedboost = 0.f;
        hero = &MakeCharacter({0, 0, 0});
        hero->transform().SetLocalScale({1, 1, 1});
        card = &MakeCard<Card9>("Card9");
        // Runs that first tick. The tests therefore begin with a character of normal size and with
        // the restore already done once.
        Step();
    }
    float Alpha() const { return hero->GetComponent<engine::SpriteRenderer>()->color.a; }
    bool Touchable() const { return hero->GetComponent<engine::BoxCollider2D>()->enabled(); }
    SceneObject* hero = nullptr;
    Card9* card = nullptr;
};

// Coming back from a use and starting a battle lead to the same state: scale 2, full colour,
// collider on and a boost of 1.
TEST_F(ShrinkTest, TheFirstTickGivesTheCharacterItsNormalSizeAndSpeed) {
    EXPECT_EQ(hero->transform().localScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(Move::originalScale, (Vec3{2, 2, 1}));
    EXPECT_FLOAT_EQ(Move::Speedboost, 1.f);
    EXPECT_FLOAT_EQ(Alpha(), 1.f);
    EXPECT_TRUE(Touchable());
    EXPECT_EQ(card->checkCount, 1);
}

TEST_F(ShrinkTest, ShrunkHalfSeenAndUntouchableForFifteenSecondsLockedForThirty) {
    // Switched on beforehand so that the reset of the facing by the shrink can be seen.
    Move::isOverturn = true;
    GameManager::Sun = 1000;
    Click(*card, "ShrinkStealth");
    EXPECT_EQ(GameManager::Sun, 300u);
    EXPECT_EQ(hero->transform().localScale(), (Vec3{1, 1, 1}));
    // The remembered scale changes along with the visible one, so code that goes back to the
    // remembered value does not undo the shrink.
    EXPECT_EQ(Move::originalScale, (Vec3{1, 1, 1}));
    EXPECT_FALSE(Move::isOverturn);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    EXPECT_FALSE(Touchable());
    EXPECT_FLOAT_EQ(Move::Speedboost, 1.5f);

    Wait(14.9f);
    EXPECT_FALSE(Touchable());
    // 14.9 + 0.2 s is just past fifteen. Size, colour, collider and speed all come back together.
    Wait(0.2f);
    EXPECT_EQ(hero->transform().localScale(), (Vec3{2, 2, 1}));
    EXPECT_FLOAT_EQ(Alpha(), 1.f);
    EXPECT_TRUE(Touchable());
    EXPECT_FLOAT_EQ(Move::Speedboost, 1.f);

    // Only 300 were left after the price of 700. Without new sun the refusal below would prove
    // nothing about the lock.
    GameManager::Sun = 1000;
    Wait(14.5f);
    EXPECT_TRUE(Refused(*card, "ShrinkStealth"));
    // 15.1 + 14.5 + 0.6 = 30.2 s after the use, just past the thirty of the lock. The refusal
    // before it came at 29.6 s.
    Wait(0.6f);
    Click(*card, "ShrinkStealth");
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
}

TEST_F(ShrinkTest, ClonesAreNotCountedSoTheRestoreStillComesOnce) {
    // A bare object with just the tag is enough, since the point is that the tag keeps it out of
    // the count.
    SceneObject& clone = world.CreateObject("Clone");
    clone.SetTag("PlayerClone");
    GameManager::Sun = 1000;
    Click(*card, "ShrinkStealth");
    Wait(15.5f);
    EXPECT_EQ(card->checkCount, 1);
    EXPECT_TRUE(Touchable());
    // Shrunk again by hand, it stays so: the restore has been spent for this use.
    hero->transform().SetLocalScale({1, 1, 1});
    // Five more seconds of ticks. A restore that ran on every tick would have brought the scale
    // back to 2.
    Wait(5);
    EXPECT_EQ(hero->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(ShrinkTest, WithoutTheCharacterOnlyTheRememberedScaleChanges) {
    // The step lets the destruction finish, so the card finds no character when it is clicked.
    engine::Destroy(hero);
    Step();
    GameManager::Sun = 1000;
    Click(*card, "ShrinkStealth");
    // The remembered scale is written even without a character, while the price, the lock and the
    // boost are left alone.
    EXPECT_EQ(Move::originalScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(GameManager::Sun, 1000u);
    EXPECT_FALSE(card->cooling());
    EXPECT_FLOAT_EQ(Move::Speedboost, 1.f);
}

}  // namespace

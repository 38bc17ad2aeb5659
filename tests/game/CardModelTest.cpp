// What every ability card shares: the guard at the price and one below it, the game-over state,
// the keys (ignored in debug mode and while paused; the buttons are not), the price rules, the
// cooldown fill and the dark cover.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CardFixture.h"
#include "Script/FrostStorm.h"
#include "Script/Player/Fire.h"
#include "Script/Spawn.h"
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

using engine::KeyCode;
using Fixture = cardfixture::Fixture;

// One card of the bar: how to make it, the operation its button calls, its key, and the price
// it asks when the sun on hand equals that price (the rule-priced cards ask their minimum).
struct CardCase {
    const char* name;
    std::function<engine::Component&(Fixture&)> make;
    const char* method;
    KeyCode key;  // KeyCode::None: no key
    uint32_t price;
    float cooldown;
};

void PrintTo(const CardCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<CardCase> AllCards() {
    return {
        {"Card0", [](Fixture& f) -> engine::Component& { return f.MakeCard<Card0>("Card0"); }, "sprint",
         KeyCode::Alpha1, 100, 10},
        {"Card1", [](Fixture& f) -> engine::Component& { return f.MakeCard<Card1>("Card1"); }, "Barrett",
         KeyCode::Alpha2, 200, 10},
        {"Card2", [](Fixture& f) -> engine::Component& { return f.MakeCard<Card2>("Card2"); }, "Clone",
         KeyCode::Alpha3, 500, 10},
        {"Card3", [](Fixture& f) -> engine::Component& { return f.MakeCard<Card3>("Card3"); }, "SoundWave",
         KeyCode::Alpha4, 400, 15},
        {"Card4", [](Fixture& f) -> engine::Component& { return f.MakeCard<Card4>("Card4"); }, "FrostStorm",
         KeyCode::Alpha5, 600, 30},
        {"Card5", [](Fixture& f) -> engine::Component& { return f.MakeCard<Card5>("Card5"); }, "Gigantic",
         KeyCode::Alpha6, 350, 45},
        {"Card6", [](Fixture& f) -> engine::Component& { return f.MakeCard<Card6>("Card6"); }, "Gigantic",
         KeyCode::Alpha7, 500, 60},
        {"Card7", [](Fixture& f) -> engine::Component& { return f.MakeCard<Card7>("Card7"); }, "Hammer",
         KeyCode::Alpha8, 250, 60},
        {"Card8", [](Fixture& f) -> engine::Component& { return f.MakeCard<Card8>("Card8"); },
         "CreateSatellite", KeyCode::Alpha9, 500, 45},
        {"Card9", [](Fixture& f) -> engine::Component& { return f.MakeCard<Card9>("Card9"); },
         "ShrinkStealth", KeyCode::None, 700, 30},
    };
}

std::vector<CardCase> CardsWithKeys() {
    std::vector<CardCase> out;
    for (const CardCase& c : AllCards())
        if (c.key != KeyCode::None) out.push_back(c);
    return out;
}

class CardModelTest : public Fixture {};

std::string CaseName(const ::testing::TestParamInfo<CardCase>& info) {
    return info.param.name;
}

class CardGuardTest : public Fixture, public ::testing::WithParamInterface<CardCase> {
protected:
    // The card after its first tick, beside the character that the hammer and shrink cards need.
    engine::Component& Ready() {
        MakeCharacter({-3, 0, 0});
        engine::Component& card = GetParam().make(*this);
        Step();
        return card;
    }
    // No ability of any card was switched on.
    static bool NoAbilityOn() {
        return !Move::Accelerating && !Fire::BarrettMode && !Fire::SoundWaveMode &&
               !FrostStorm::FrostStormMode && Move::Speedboost == 1.f;
    }
};

TEST_P(CardGuardTest, SunEqualToThePriceIsEnoughAndLeavesNone) {
    engine::Component& card = Ready();
    GameManager::Sun = GetParam().price;
    Click(card, GetParam().method);
    EXPECT_EQ(GameManager::Sun, 0u);
    EXPECT_EQ(GameManager::Spend, static_cast<int64_t>(GetParam().price));
    EXPECT_TRUE(PlayedAt(sfx::CardChime, 0.5f));
    EXPECT_EQ(Played(sfx::RefuseBuzz), 0);
}

TEST_P(CardGuardTest, OneSunShortIsRefusedWithTheBuzzAndChangesNothing) {
    engine::Component& card = Ready();
    GameManager::Sun = GetParam().price - 1;
    Click(card, GetParam().method);
    EXPECT_EQ(GameManager::Sun, GetParam().price - 1);
    EXPECT_EQ(GameManager::Spend, 0);
    EXPECT_TRUE(PlayedAt(sfx::RefuseBuzz, 0.5f));
    EXPECT_EQ(Played(sfx::CardChime), 0);
    EXPECT_TRUE(NoAbilityOn());

    // Nothing was locked either: with the sun there, the next use goes through.
    Step(10);
    GameManager::Sun = GetParam().price;
    Click(card, GetParam().method);
    EXPECT_EQ(GameManager::Sun, 0u);
}

TEST_P(CardGuardTest, AfterGameOverTheCardRefuses) {
    engine::Component& card = Ready();
    GameManager::gameState = GameManager::GameStateType::Dead;
    GameManager::Sun = 10000;
    Click(card, GetParam().method);
    EXPECT_EQ(GameManager::Sun, 10000u);
    EXPECT_EQ(GameManager::Spend, 0);
    EXPECT_TRUE(NoAbilityOn());
    if (std::string(GetParam().name) == "Card0") {
        EXPECT_TRUE(Sounds().empty()) << "an affordable, ready sprint card is silent after game over";
    } else {
        EXPECT_TRUE(PlayedAt(sfx::RefuseBuzz, 0.5f));
        EXPECT_EQ(Played(sfx::CardChime), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCard, CardGuardTest, ::testing::ValuesIn(AllCards()), CaseName);

// ---- keys and buttons ---------------------------------------------------------------------------

class CardKeyTest : public CardGuardTest {};

TEST_P(CardKeyTest, TheKeyUsesTheCard) {
    Ready();
    GameManager::Sun = 5000;
    Press(GetParam().key);
    EXPECT_LT(GameManager::Sun, 5000u);
    EXPECT_TRUE(PlayedAt(sfx::CardChime, 0.5f));
}

TEST_P(CardKeyTest, TheKeyIsIgnoredInDebugModeButTheButtonIsNot) {
    engine::Component& card = Ready();
    GameManager::DebugMode = true;
    GameManager::Sun = 5000;
    Press(GetParam().key);
    EXPECT_EQ(GameManager::Sun, 5000u);
    EXPECT_TRUE(Sounds().empty());
    Click(card, GetParam().method);
    EXPECT_LT(GameManager::Sun, 5000u);
}

TEST_P(CardKeyTest, TheKeyIsIgnoredWhilePausedButTheButtonIsNot) {
    engine::Component& card = Ready();
    engine::Time::SetTimeScale(0.f);
    GameManager::Sun = 5000;
    Press(GetParam().key);
    EXPECT_EQ(GameManager::Sun, 5000u);
    EXPECT_TRUE(Sounds().empty());
    Click(card, GetParam().method);
    EXPECT_LT(GameManager::Sun, 5000u);
}

INSTANTIATE_TEST_SUITE_P(CardsWithKeys, CardKeyTest, ::testing::ValuesIn(CardsWithKeys()), CaseName);

TEST_F(CardModelTest, TheShrinkCardHasNoKey) {
    MakeCharacter();
    MakeCard<Card9>("Card9");
    Step();
    GameManager::Sun = 5000;
    for (KeyCode key : {KeyCode::Alpha0, KeyCode::Alpha1, KeyCode::Alpha5, KeyCode::Alpha9,
                        KeyCode::BackQuote, KeyCode::Keypad0})
        Press(key);
    EXPECT_EQ(GameManager::Sun, 5000u);
}

// ---- prices -------------------------------------------------------------------------------------

struct UsesCase {
    uint32_t uses;
    uint32_t price;
};

class SoundWavePriceTest : public Fixture, public ::testing::WithParamInterface<UsesCase> {};

TEST_P(SoundWavePriceTest, RisesFiftyAUseUpToNineThousandSixHundredMore) {
    Card3& card = MakeCard<Card3>("Card3");
    card.UsageCount = GetParam().uses;
    Step();
    EXPECT_EQ(card.Price, GetParam().price);
    EXPECT_EQ(PriceShown(card), std::to_string(GetParam().price));
    EXPECT_EQ(Card3::PriceAfter(400, GetParam().uses), GetParam().price);
}

INSTANTIATE_TEST_SUITE_P(Uses, SoundWavePriceTest,
                         ::testing::Values(UsesCase{0, 400}, UsesCase{1, 450}, UsesCase{2, 500},
                                           UsesCase{192, 10000}, UsesCase{193, 10000},
                                           UsesCase{100000, 10000}));

TEST_F(CardModelTest, TheSoundWaveKeyPaysThePriceShownAndTheLabelThenShowsTheNextOne) {
    Card3& card = MakeCard<Card3>("Card3");
    Step();
    ASSERT_EQ(PriceShown(card), "400");
    GameManager::Sun = 1000;
    Press(KeyCode::Alpha4);
    EXPECT_EQ(GameManager::Sun, 600u);
    EXPECT_EQ(card.UsageCount, 1u);
    EXPECT_EQ(card.Price, 450u);
    EXPECT_EQ(PriceShown(card), "450");
}

struct SunCase {
    uint32_t sun;
    uint32_t card6, card7, card8;
};

class SunPriceTest : public Fixture, public ::testing::WithParamInterface<SunCase> {};

TEST_P(SunPriceTest, PuffShroomHammerAndSatellitePricesFollowTheSun) {
    Card6& puff = MakeCard<Card6>("Card6");
    Card7& hammer = MakeCard<Card7>("Card7");
    Card8& satellite = MakeCard<Card8>("Card8");
    Step();
    GameManager::Sun = GetParam().sun;
    Step();
    EXPECT_EQ(puff.Price, GetParam().card6);
    EXPECT_EQ(hammer.Price, GetParam().card7);
    EXPECT_EQ(satellite.Price, GetParam().card8);
    // The puff-shroom card shows its rule's price at once; the other two show it a tick later,
    // because their base tick writes the label before the rule runs.
    EXPECT_EQ(PriceShown(puff), std::to_string(GetParam().card6));
    Step();
    EXPECT_EQ(PriceShown(hammer), std::to_string(GetParam().card7));
    EXPECT_EQ(PriceShown(satellite), std::to_string(GetParam().card8));
}

INSTANTIATE_TEST_SUITE_P(Sun, SunPriceTest,
                         ::testing::Values(SunCase{0, 500, 250, 500}, SunCase{900, 500, 250, 500},
                                           SunCase{1200, 600, 300, 500}, SunCase{3000, 1500, 750, 500},
                                           SunCase{6001, 3000, 1500, 600}, SunCase{10009, 5004, 2502, 1000}));

TEST_F(CardModelTest, TheHammerAndShrinkCardsStartAtTheirOwnPrices) {
    Card7& hammer = MakeCard<Card7>("Card7");
    Card9& shrink = MakeCard<Card9>("Card9");
    Step();
    // The first label is written before the hammer's rule has run.
    EXPECT_EQ(PriceShown(hammer), "500");
    EXPECT_EQ(hammer.Price, 250u);
    EXPECT_EQ(shrink.Price, 700u);
    EXPECT_EQ(PriceShown(shrink), "700");
    Step();
    EXPECT_EQ(PriceShown(hammer), "250");
}

TEST_F(CardModelTest, TheSatelliteLimitFollowsTheStage) {
    Card8& card = MakeCard<Card8>("Card8");
    for (auto [level, limit] : {std::pair{0u, 1}, {1u, 2}, {5u, 6}, {6u, 7}, {20u, 7}}) {
        Spawn::TotalLevel = level;
        Step();
        EXPECT_EQ(card.MaxNum, limit) << "stage " << level;
    }
}

// ---- the cooldown fill and the cover --------------------------------------------------------------

class CardFillTest : public CardGuardTest {};

TEST_P(CardFillTest, UnaffordableIsFullyCoveredAndAffordableIsClear) {
    engine::Component& card = Ready();
    EXPECT_FLOAT_EQ(Fill(card), 1.f);
    EXPECT_TRUE(DarkShown(card));
    GameManager::Sun = 10000;
    Step();
    EXPECT_FLOAT_EQ(Fill(card), 0.f);
    EXPECT_FALSE(DarkShown(card));
}

// A use that spends every sun: half-way through the cooldown the fill shows the cooldown, even
// though the card is now unaffordable; only the sprint card shows the full cover instead.
TEST_P(CardFillTest, HalfWayThroughTheCooldownTheFillIsHalfAndTheCoverShows) {
    engine::Component& card = Ready();
    GameManager::Sun = GetParam().price;
    Click(card, GetParam().method);
    ASSERT_EQ(GameManager::Sun, 0u);
    Wait(GetParam().cooldown / 2);
    const float expected = std::string(GetParam().name) == "Card0" ? 1.f : 0.5f;
    EXPECT_NEAR(Fill(card), expected, 0.01f);
    EXPECT_TRUE(DarkShown(card));

    // Once the cooldown is over and the sun is back, the card is clear again.
    Wait(GetParam().cooldown / 2 + 0.5f);
    GameManager::Sun = 10000;
    Step();
    EXPECT_FLOAT_EQ(Fill(card), 0.f);
    EXPECT_FALSE(DarkShown(card));
}

INSTANTIATE_TEST_SUITE_P(EveryCard, CardFillTest, ::testing::ValuesIn(AllCards()), CaseName);

TEST_F(CardModelTest, TheSprintCardStaysCoveredWhileUnaffordableEvenDuringTheSprint) {
    Card0& card = MakeCard<Card0>("Card0");
    Step();
    GameManager::Sun = 150;
    Click(card, "sprint");
    ASSERT_TRUE(Move::Accelerating);
    Step();
    EXPECT_FLOAT_EQ(Fill(card), 1.f);
    // With the sun back the sprint's own cooldown shows: almost all of it still to run.
    GameManager::Sun = 500;
    Step();
    EXPECT_NEAR(Fill(card), 1.f - 2 * cardfixture::kFrame / 10.f, 1e-4f);
}

// The derived cards hide the cover below a fill of 0.001; the standalone ones only at 0.
TEST_F(CardModelTest, TheCoverOfABaseCardGoesAtATenthOfAPercentAndAStandaloneOneOnlyAtZero) {
    MakeCharacter();
    Card7& hammer = MakeCard<Card7>("Card7");
    Card2& clone = MakeCard<Card2>("Card2");
    Step();
    GameManager::Sun = 100000;
    Click(hammer, "Hammer");
    world.Step(59.97f);  // the hammer card: 0.0005 of its 60 seconds left
    EXPECT_NEAR(Fill(hammer), 0.0005f, 1e-4f);
    EXPECT_FALSE(DarkShown(hammer));

    Click(clone, "Clone");
    world.Step(9.995f);  // the clone card: 0.0005 of its 10 seconds left
    EXPECT_NEAR(Fill(clone), 0.0005f, 1e-4f);
    EXPECT_TRUE(DarkShown(clone));
}

}  // namespace

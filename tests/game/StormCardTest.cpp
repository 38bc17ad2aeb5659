// The storm card, the storm starter and the storm controller on a small lawn: the card's guard,
// price label and cooldown fill, its key, and the storm's timeline of sky, strikes and dust.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EnemyFixture.h"
#include "GameRegistry.h"
#include "Script/Prop/Thundering.h"
#include "Script/Prop/ThunderingParticleController.h"
#include "Script/UI/Card_minus_one.h"
#include "SoundIds.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using engine::Color;
using engine::KeyCode;
using engine::SceneObject;

namespace {

using enemyfixture::kFrame;
using GameStateType = GameManager::GameStateType;

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr int kFramesPerSecond = 60;

// Adds to the shared fixture what a storm needs: a sky, the starter, the controller and a card
// button with its children. The tests call the card's InRain or press its key, then step 60 frames
// to the second and read sky, sounds, flags and enemies through the helpers. Names and parents
// matter, since DarkShown finds its object by path.
class StormCardTest : public enemyfixture::Fixture {
protected:
    void SetUp() override {
        // Runs first, because everything below is created in the world it prepares.
        Fixture::SetUp();
        game::RegisterComponents();  // the effect template names the game's components
        GameManager::Effects[static_cast<size_t>(GameManager::EffectType::lightning)] =
            engine::AssetDatabase::Default().LoadTemplate("Effects/lightning Effect");

        // Points at a material the fixture keeps, so a test can compare the asset's own colour
        // with the tint the scene shows.
        world.CreateObject("RenderSettings").AddComponent<engine::RenderSettings>().skybox = &skyAsset;
        world.CreateObject("Thundering").AddComponent<Thundering>();
        world.CreateObject("ThunderingParticleController").AddComponent<ThunderingParticleController>();

        SceneObject& button = world.CreateObject("Card_minus_one");
        world.CreateObject("Dark").transform().SetParent(&button.transform(), false);
        SceneObject& progress = world.CreateObject("Progress");
        progress.transform().SetParent(&button.transform(), false);
        fill = &progress.AddComponent<engine::Image>();
        SceneObject& label = world.CreateObject("Card_minus_oneText");
        label.transform().SetParent(&button.transform(), false);
        // Added once its children are in place; the label is then assigned before a test's first
        // Step activates the card.
        card = &button.AddComponent<Card_minus_one>();
        card->PriceText = &label.AddComponent<engine::Text>();
    }

    void Frames(int n) { Step(n); }
    // Rounds to whole frames, so 1.45 s is exactly 87 frames and a run of short waits does not
    // drift.
    void Seconds(float s) { Step(static_cast<int>(std::lround(s * kFramesPerSecond))); }
    // Takes two frames, one with the key down and one with it up, so that a later Press counts as
    // a new key-down and not as a held key.
    void Press(KeyCode key) {
        world.input().QueueKey(key, true);
        Step();
        world.input().QueueKey(key, false);
        Step();
    }

    const std::string& Label() const { return card->PriceText->text; }
    bool DarkShown() const { return world.Find("Card_minus_one/Dark")->activeSelf(); }
    Color Sky() const { return engine::RenderSettings::SkyTint(world); }
    // Counts the objects tagged Effect in the world, which here are the lightning effects.
    size_t Storms() const { return world.FindAllWithTag("Effect").size(); }
    // Counts strikes by their sound, so a strike that finds no enemy is missing from the number.
    int Strikes() { return Played(sfx::Lightning); }

    engine::Material skyAsset{"BattleSky", engine::MaterialKind::Plain, kWhite};
    Card_minus_one* card = nullptr;
    engine::Image* fill = nullptr;
};

// Compares each channel with a small tolerance, since the sky gets to its colour through a fade
// and may not land on the exact value.
bool Near(Color a, Color b, float eps = 1e-3f) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
           std::fabs(a.a - b.a) < eps;
}

// ---- the storm's timeline -------------------------------------------------------------------------

TEST_F(StormCardTest, AStormStrikesFourTimesDarkensTheSkyAndLocksTheCardForThirtySeconds) {
    Brain& walker = Custom(100);
    const engine::ObjectId walkerId = walker.objectId();  // later enemies may reuse its memory
    Step();
    GameManager::Sun = 40;
    card->InRain();

    // t = 0: the storm sound, the lightning effect, strikes enabled, the card locked and free.
    EXPECT_TRUE(PlayedAt(sfx::Storm, 1.f));
    EXPECT_EQ(Storms(), 1u);
    EXPECT_TRUE(ThunderingParticleController::isStart);
    EXPECT_TRUE(Thundering::isThundering);
    EXPECT_TRUE(card->locked());
    EXPECT_FLOAT_EQ(card->waitTime, 30.f);
    EXPECT_EQ(GameManager::Sun, 40u);
    EXPECT_EQ(GameManager::Spend, 0);

    // The first strike waits one second and one frame.
    Frames(kFramesPerSecond - 1);
    EXPECT_FLOAT_EQ(walker.Speed, 2.f);
    EXPECT_EQ(Strikes(), 0);
    // Together with the 59 frames above this is frame 62, just past the first strike.
    Frames(3);
    EXPECT_FLOAT_EQ(walker.Speed, 0.f);
    EXPECT_EQ(Strikes(), 1);
    EXPECT_TRUE(PlayedAt(sfx::Lightning, 0.5f));

    // Fresh walkers keep every later strike audible.
    Seconds(2.5f - 62.f / kFramesPerSecond);
    // Placed at t = 2.5: 150 frames less the 62 already run leaves 88. It is struck at about 3,
    // when the first walker is crumbling.
    Brain& second = Custom(100);
    Seconds(1.f);
    Brain& third = Custom(100);

    // t = 3.5: the sky went black at 3 and is brightening; the first walker was black at 2 and
    // is dust now.
    EXPECT_GT(Sky().r, 0.f);
    EXPECT_LT(Sky().r, 0.5f);
    EXPECT_FALSE(world.IsAlive(walkerId));
    EXPECT_EQ(GameManager::Sun, 41u) << "an ordinary enemy's dust pays one sun";
    EXPECT_FLOAT_EQ(second.Speed, 0.f);

    // t = 5: the card's own routine ends the strikes; four were heard.
    Seconds(1.45f);
    // t = 4.95, just before the end; the next 0.1 s crosses the five-second mark.
    EXPECT_TRUE(Thundering::isThundering);
    EXPECT_TRUE(ThunderingParticleController::isStart);
    Seconds(0.1f);
    EXPECT_FALSE(Thundering::isThundering);
    EXPECT_FALSE(ThunderingParticleController::isStart);
    // The fourth strike finds both the second and the third walker, so a total of four means one
    // sound for each strike, not one for each enemy hit.
    EXPECT_EQ(Strikes(), 4);
    EXPECT_FLOAT_EQ(third.Speed, 0.f);

    // t = 6: the sky is white again; no fifth strike came for a walker arriving after the storm.
    Brain& after = Custom(100);
    Seconds(1.f);
    EXPECT_TRUE(Near(Sky(), kWhite)) << Sky().r;
    EXPECT_EQ(skyAsset.color, kWhite) << "only the scene's copy of the sky changes";
    EXPECT_EQ(Strikes(), 4);
    EXPECT_FLOAT_EQ(after.Speed, 2.f);

    // t = 30: released.
    Seconds(23.85f);
    // t = 29.9. The refused call that follows must not restart the wait, because the card has to
    // be free at 30.1.
    EXPECT_TRUE(card->locked());
    card->InRain();
    EXPECT_TRUE(PlayedAt(sfx::RefuseBuzz, 0.5f));
    Seconds(0.2f);
    EXPECT_FALSE(card->locked());
    card->InRain();
    EXPECT_EQ(Played(sfx::Storm), 2);
}

TEST_F(StormCardTest, StrikesReachEnemiesThatArriveDuringTheStormAndSkipThoseWithoutARenderer) {
    Step();
    card->InRain();
    Seconds(1.5f);  // the first strike found nobody
    EXPECT_EQ(Strikes(), 0);

    Brain& late = Custom(100);
    SceneObject& shadow = world.CreateObject("Shadow");
    // Carries the enemy tag and a Brain, so the renderer is what sets it apart from the walker
    // beside it. Its fields are filled in by hand because Custom is not used here.
    shadow.SetTag("Enemy");
    Brain& unseen = shadow.AddComponent<Brain>();
    unseen.isCustom = true;
    unseen.Health = unseen.currentHealth = 100;
    unseen.Speed = 2.f;
    // t = 2.1, just past the second strike, the first one with an enemy to hit.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(late.Speed, 0.f);
    EXPECT_EQ(Strikes(), 1);
    EXPECT_FLOAT_EQ(unseen.Speed, 2.f) << "an enemy without a renderer is not struck";

    // The late one blackens over a second and then turns to dust.
    Seconds(0.9f);
    // t = 3.0. Struck just after 2, it is still blackening; the dust starts when that second is
    // over, so the flag must still be clear here.
    EXPECT_TRUE(Alive(late));
    EXPECT_FALSE(late.isDisintegration);
    Seconds(0.2f);
    EXPECT_TRUE(late.isDisintegration);
    EXPECT_EQ(late.GetComponent<engine::SpriteRenderer>()->material().color, kBlack);
}

TEST_F(StormCardTest, AnEnemyStruckTwiceTurnsToDustOnceAndPaysOnce) {
    Brain& walker = Custom(100);
    Step();
    GameManager::Sun = 0;
    card->InRain();
    // Struck at about 1 and again at about 2, while it is black and disintegrating.
    Seconds(2.5f);
    EXPECT_EQ(Strikes(), 2);
    EXPECT_TRUE(walker.isDisintegration);
    // t = 4.5, after both hits have run out: the first turns the walker black at about 2 and to
    // dust at about 3. If the second hit started its own dust, sun and death sounds would both
    // come to 2.
    Seconds(2.f);
    EXPECT_FALSE(Alive(walker));
    EXPECT_EQ(GameManager::Sun, 1u);
    EXPECT_EQ(Played(sfx::EnemyDeath), 1);
}

TEST_F(StormCardTest, WithEffectsOffTheSkyAndTheStrikesStillCome) {
    // Off before the card is used, so no lightning effect is created; the fade and the strikes do
    // not depend on that object.
    Setting::EffectsEnabled = false;
    Brain& walker = Custom(100);
    Step();
    card->InRain();
    EXPECT_EQ(Storms(), 0u);
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(walker.Speed, 0.f);
    EXPECT_LT(Sky().r, 0.9f);
}

TEST_F(StormCardTest, TheStrikeTimerCarriesOverIntoTheNextStorm) {
    Step();
    card->InRain();
    Seconds(5.5f);
    auto* controller = world.FindComponent<ThunderingParticleController>();
    const float left = controller->strikeTimer();
    // The fourth strike falls at about 4 and the storm ends at 5, so nearly a second has built up.
    // Still counting at 5.5, the timer would be past 1; a value below 1 shows that it stopped with
    // the storm.
    EXPECT_GT(left, 0.5f) << "counted since the fourth strike";
    EXPECT_LT(left, 1.f);

    // Brings the clock to 30.5, past the card's thirty-second lock.
    Seconds(25.f);
    Brain& walker = Custom(100);
    Step();
    card->InRain();
    // What the first storm left shortens the wait for the first strike of the second.
    const int framesToFirst = static_cast<int>(std::ceil((1.f - left) * kFramesPerSecond)) + 2;
    // A remainder of 0.75, for example, leaves 0.25 * 60 = 15 frames, plus two to spare: 17 in
    // place of the usual 62.
    Frames(framesToFirst);
    EXPECT_FLOAT_EQ(walker.Speed, 0.f);
    EXPECT_LT(framesToFirst, kFramesPerSecond / 2);
}

// ---- the card ----------------------------------------------------------------------------------

struct GuardCase {
    // Each refused row breaks a single condition: 49 sun against a price of 50, a lost game with a
    // free card, or a lock with a free card. Sun equal to the price is accepted and leaves 0.
    const char* name;
    uint32_t price;
    uint32_t sun;
    bool dead;
    bool locked;
    bool accepted;
};

class StormGuardTest : public StormCardTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(StormGuardTest, RefusalPlaysTheBuzzAndChangesNothing) {
    const GuardCase& c = GetParam();
    card->Price = c.price;
    Step();
    if (c.locked) {
        // Exactly the price, so this first use is accepted and sets the lock. After six seconds
        // the strikes are over, and a refusal can come from the lock alone.
        GameManager::Sun = c.price;
        card->InRain();
        Seconds(6.f);  // the storm is over, the card still locked
    }
    GameManager::Sun = c.sun;
    GameManager::Spend = 7;
    GameManager::gameState = c.dead ? GameStateType::Dead : GameStateType::Playing;
    // A value that neither outcome would write: acceptance resets it to 0 and a refusal must leave
    // 12. The 7 in Spend serves the same way.
    card->timer = 12.f;
    const float wait = card->waitTime;
    const int storms = Played(sfx::Storm);

    card->InRain();

    // No Step runs after the call, so payment, sound, lock and flags all have to be done within
    // InRain itself.
    EXPECT_EQ(GameManager::Spend, 7) << "the storm never counts as spent";
    if (c.accepted) {
        EXPECT_EQ(Played(sfx::Storm), storms + 1);
        EXPECT_EQ(GameManager::Sun, c.sun - c.price);
        EXPECT_FLOAT_EQ(card->timer, 0.f);
        EXPECT_FLOAT_EQ(card->waitTime, 30.f);
        EXPECT_TRUE(card->locked());
        EXPECT_TRUE(Thundering::isThundering);
    } else {
        EXPECT_EQ(Played(sfx::Storm), storms);
        EXPECT_TRUE(PlayedAt(sfx::RefuseBuzz, 0.5f));
        EXPECT_EQ(Played(sfx::RefuseBuzz), 1);
        EXPECT_EQ(GameManager::Sun, c.sun);
        EXPECT_FLOAT_EQ(card->timer, 12.f);
        EXPECT_FLOAT_EQ(card->waitTime, wait);
        EXPECT_FALSE(Thundering::isThundering);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StormGuardTest,
                         ::testing::Values(GuardCase{"FreeWithNoSun", 0, 0, false, false, true},
                                           GuardCase{"SunEqualToThePrice", 50, 50, false, false, true},
                                           GuardCase{"SunOneShort", 50, 49, false, false, false},
                                           GuardCase{"GameOver", 0, 100, true, false, false},
                                           GuardCase{"Locked", 0, 100, false, true, false}),
                         [](const ::testing::TestParamInfo<GuardCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(StormCardTest, TheLabelSaysFreeAtPriceZeroAndTheNumberOtherwise) {
    Step();
    EXPECT_EQ(Label(), "免费");
    card->Price = 120;
    // The text is refreshed by the card's tick, so a new price shows only after a Step.
    Step();
    EXPECT_EQ(Label(), "120");
    GameManager::Sun = 500;
    card->InRain();
    EXPECT_EQ(GameManager::Sun, 380u);
    EXPECT_EQ(GameManager::Spend, 0);
}

struct FillCase {
    const char* name;
    uint32_t price;
    uint32_t sun;
    bool thundering;
    // The expected fill follows 1 - timer / waitTime, held between 0 and 1: 6 of 30 gives 0.8, 31
    // of 30 falls below zero and gives 0, and 5 with a wait of -1 gives 6, cut to 1. Too little
    // sun forces 1 unless a storm runs.
    float timer;
    float waitTime;
    float fill;
};

class StormFillTest : public StormCardTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(StormFillTest, TheCoverIsFullOnlyWhileUnaffordableAndNoStormRuns) {
    const FillCase& c = GetParam();
    Step();
    // Comes after the activating Step. At normal speed the next tick would add 1/60 s, and a timer
    // of 6 would give about 0.7994 where 0.8 is expected.
    engine::Time::SetTimeScale(0.f);  // the timer holds still through the tick
    card->Price = c.price;
    GameManager::Sun = c.sun;
    Thundering::isThundering = c.thundering;
    card->timer = c.timer;
    card->waitTime = c.waitTime;
    Step();
    EXPECT_FLOAT_EQ(fill->fillAmount, c.fill);
    // The dark cover follows the fill and is hidden exactly when the fill is zero.
    EXPECT_EQ(DarkShown(), c.fill != 0.f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StormFillTest,
    ::testing::Values(FillCase{"ReadyAndFree", 0, 0, false, 3, 0, 0},
                      FillCase{"Unaffordable", 100, 99, false, 40, 30, 1},
                      FillCase{"UnaffordableDuringAStormShowsTheCooldown", 100, 99, true, 6, 30, 0.8f},
                      FillCase{"HalfwayThroughTheCooldown", 0, 0, false, 15, 30, 0.5f},
                      FillCase{"CooldownOver", 0, 0, false, 31, 30, 0},
                      FillCase{"NegativeWaitCoversAll", 0, 0, false, 5, -1, 1}),
    [](const ::testing::TestParamInfo<FillCase>& p) { return std::string(p.param.name); });

TEST_F(StormCardTest, TheFillFallsFromFullToNothingOverTheCooldown) {
    Step();
    card->InRain();
    Step();
    // One frame in, the fill is about 1 - (1/60) / 30 = 0.9994, hence the tolerance.
    EXPECT_NEAR(fill->fillAmount, 1.f, 0.01f);
    EXPECT_TRUE(DarkShown());
    Seconds(15.f);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.01f);
    // Slightly past thirty seconds, where the fill must stop at exactly 0 and the cover go away.
    Seconds(15.1f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.f);
    EXPECT_FALSE(DarkShown());
}

TEST_F(StormCardTest, TheBackQuoteKeyUsesTheCardExceptInDebugModeOrWhileTimeStandsStill) {
    Step();
    GameManager::DebugMode = true;
    Press(KeyCode::BackQuote);
    EXPECT_EQ(Played(sfx::Storm), 0);

    GameManager::DebugMode = false;
    engine::Time::SetTimeScale(0.f);
    // Frames and key events still run at time scale 0, so the key does arrive and it is the card
    // that ignores it.
    Press(KeyCode::BackQuote);
    EXPECT_EQ(Played(sfx::Storm), 0);

    // The operation itself does not look at the time scale: the storm starts and waits for time.
    card->InRain();
    EXPECT_EQ(Played(sfx::Storm), 1);
    // 600 frames in which no game time passes, so the strikes stay enabled and the fade does not
    // begin.
    Seconds(10.f);
    EXPECT_TRUE(Thundering::isThundering);
    EXPECT_TRUE(Near(Sky(), kWhite));

    engine::Time::SetTimeScale(1.f);
    // Once time runs, six seconds outlast the storm's five; the next 25 make 31, past the lock, so
    // the key works again.
    Seconds(6.f);
    EXPECT_FALSE(Thundering::isThundering);
    Seconds(25.f);
    Press(KeyCode::BackQuote);
    EXPECT_EQ(Played(sfx::Storm), 2);
}

TEST_F(StormCardTest, ActivationClearsAStormLeftOverFromAnEarlierBattle) {
    // Both flags are static and outlive a scene. If the first Step did not clear them,
    // StartThundering would take the old storm for a running one and do nothing.
    ThunderingParticleController::isStart = true;
    Thundering::isThundering = true;
    Step();
    EXPECT_FALSE(ThunderingParticleController::isStart);
    EXPECT_FALSE(Thundering::isThundering);
    EXPECT_FALSE(card->locked());
}

TEST_F(StormCardTest, StartThunderingDoesNothingWhileAStormRuns) {
    Step();
    // Called without the card, so neither price nor lock plays a part. The effect and the flag are
    // there at once, and the repeated call must not add a second effect.
    Thundering::StartThundering();
    EXPECT_EQ(Storms(), 1u);
    EXPECT_TRUE(Thundering::isThundering);
    Thundering::StartThundering();
    EXPECT_EQ(Storms(), 1u);
    EXPECT_EQ(Thundering::Instance(), world.FindComponent<Thundering>());
}

}  // namespace

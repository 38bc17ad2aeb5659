// The built-in player on the real battle scene: everything it does goes through the input queue,
// so each of its habits shows as the battle's own response to keys and clicks.
#include <gtest/gtest.h>

#include "BattleSceneFixture.h"
#include "Bot/PlayBot.h"
#include "Script/Player/Move.h"
#include "Script/Player/Player.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/RunTally.h"
#include "Script/UI/Pause.h"
#include "Title/Script/UI/ClickStart.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

// Each round lets the bot think first and then runs a frame, so the input it queues is there for
// that frame to act on. Tests set up a situation in the loaded battle, play some frames and read
// the game's state.
class PlayBotTest : public battlescene::Fixture {
protected:
    PlayBotTest() : battlescene::Fixture(11) {}

    void SetUp() override {
        battlescene::Fixture::SetUp();
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
        // One frame with no bot lets the freshly loaded scene get going before a test looks into
        // it.
        Frame();
    }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            bot.Think(world);
            Frame();
        }
    }
    engine::Vec3 PlayerAt() { return world.FindWithTag("Player")->transform().position(); }

    PlayBot bot;
};

TEST_F(PlayBotTest, ItHoldsFireAndKillsWhatComes) {
    Play(60 * 60);
    EXPECT_TRUE(world.input().KeyHeld(engine::KeyCode::J));
    EXPECT_GT(RunTally::totalKills(), 0u);
    EXPECT_EQ(GameManager::gameState, GameManager::GameStateType::Playing);
    EXPECT_FALSE(Move::isOverturn) << "with nothing behind it, it faces the enemies";
}

TEST_F(PlayBotTest, ItMovesToTheLaneOfAnEnemyToShootIt) {
    Play(1);
    const Spawn* spawn = world.FindComponent<Spawn>();
    ASSERT_NE(spawn, nullptr);
    // Placed in a high lane, away from the player, so that standing within half a unit of its
    // height takes a deliberate move.
    engine::SceneObject& e = *engine::Instantiate(spawn->Brain, engine::Vec3{6.f, 3.f, 0.f}, {});
    ASSERT_NE(e.GetComponent<Brain>(), nullptr);
    Play(90);
    EXPECT_NEAR(PlayerAt().y, e.transform().position().y, 0.5f);
}

TEST_F(PlayBotTest, AgainstACrowdWithSunToSpareItPicksDiamondsFromTheMenu) {
    const Spawn* spawn = world.FindComponent<Spawn>();
    ASSERT_NE(spawn, nullptr);
    for (float y : {-3.f, -1.f, 1.f, 3.f}) engine::Instantiate(spawn->Brain, engine::Vec3{7.f, y, 0.f}, {});
    GameManager::Sun = 50000;
    int frames = 0;
    // The loop stops as soon as the choice is made, and gives up after 90 frames so that a bot
    // that never chooses fails the check below.
    while (WeaponSwitcher::currentProjectileType != GameManager::ProjectileType::Diamond && frames < 90) {
        Play(1);
        ++frames;
    }
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, GameManager::ProjectileType::Diamond);
    // Choosing and closing need not fall in the same frame, hence a few more.
    Play(3);
    WeaponSwitcher* switcher = world.FindComponent<WeaponSwitcher>();
    ASSERT_NE(switcher, nullptr);
    ASSERT_NE(switcher->AlternativeProjectiles.get(), nullptr);
    EXPECT_FALSE(switcher->AlternativeProjectiles->activeSelf()) << "the menu closes after the choice";

    // With far less sun the bot has to go back to a cheaper choice, so the weapon isn't picked
    // once and kept.
    GameManager::Sun = 1000;
    Play(60);
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, GameManager::ProjectileType::Cactus);
}

TEST_F(PlayBotTest, OutOfSunItTradesHealthInThePauseMenuAndPlaysOn) {
    Player* player = world.FindComponent<Player>();
    ASSERT_NE(player, nullptr);
    // The trade costs maximum health, so the player gets some to spare. The two frames that follow
    // bring the published MaxHp up to date before it is noted.
    player->ChangeMaxHealth(300.f);
    player->ChangeHealth(300.f, false);
    Play(2);
    GameManager::Sun = 0;
    const float maxBefore = Player::MaxHp;
    ASSERT_GT(maxBefore, 100.f);
    Play(120);
    // Exactly one in 120 frames: once the trade has brought sun, the bot doesn't go on trading.
    EXPECT_EQ(bot.exchangesTried(), 1);
    EXPECT_LT(Player::MaxHp, maxBefore);
    EXPECT_GT(GameManager::Sun, 0u);
    EXPECT_FALSE(Pause::isPause) << "the trade resumes the game";
}

}  // namespace

namespace {

class PlayBotTitleTest : public battlescene::Fixture {
protected:
    PlayBotTitleTest() : battlescene::Fixture(12) {}
};

TEST_F(PlayBotTitleTest, OnTheTitleScreenItClicksStart) {
    ASSERT_TRUE(world.LoadSceneNow("Title"));
    PlayBot bot;
    // An object tagged Player exists only once the battle is loaded, so its appearance ends the
    // wait.
    for (int i = 0; i < 90 && !world.FindWithTag("Player"); ++i) {
        bot.Think(world);
        Frame();
    }
    EXPECT_NE(world.FindWithTag("Player"), nullptr) << "the battle did not start";
    EXPECT_EQ(world.FindComponent<ClickStart>(), nullptr) << "the title scene is still there";
}

}  // namespace

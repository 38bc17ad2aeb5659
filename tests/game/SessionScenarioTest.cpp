// A whole session as a player has it, through the real scenes and input alone (apart from the
// character's health, set once so the exchange has something to trade): the title screen, the
// battle, the pause menu with fast-forward and the health-for-sun exchange, the debug console,
// a defeat and the quick restart into a fresh battle.
#include <gtest/gtest.h>

#include <string>

#include "BattleSceneFixture.h"
#include "Script/DebugScript.h"
#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "Script/UI/Pause.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::KeyCode;

class SessionScenarioTest : public battlescene::Fixture {
protected:
    SessionScenarioTest() : battlescene::Fixture(11) {}

    // A left click in the middle of the named element, as the player makes it.
    void Click(const char* name) {
        engine::SceneObject* target = world.Find(name);
        ASSERT_NE(target, nullptr) << name;
        ASSERT_TRUE(target->activeInHierarchy()) << name << " is not shown";
        const engine::Rect r = target->GetComponent<engine::RectTransform>()->screenRect();
        world.input().QueueMouseMove({r.x + r.width / 2, r.y + r.height / 2});
        Frame();
        world.input().QueueMouseButton(0, true);
        Frame();
        world.input().QueueMouseButton(0, false);
        Frame();
    }
    void Tap(KeyCode key) {
        world.input().QueueKey(key, true);
        Frame();
        world.input().QueueKey(key, false);
        Frame();
    }
    void Command(const std::string& text) {
        world.input().QueueText(text);
        Frame();
        Tap(KeyCode::Return);
    }
    Player* Hero() {
        engine::SceneObject* hero = world.FindWithTag("Player");
        return hero ? hero->GetComponent<Player>() : nullptr;
    }
};

TEST_F(SessionScenarioTest, TitleBattlePauseConsoleDefeatAndQuickRestart) {
    // The title screen, then its start button.
    ASSERT_TRUE(world.LoadSceneNow("Title"));
    Frame();
    Click("StartButton");
    Frames(2);
    ASSERT_EQ(world.activeScene().name, "SampleScene");
    Run(3.f);
    ASSERT_NE(Hero(), nullptr);
    EXPECT_EQ(GameManager::gameState, GameManager::GameStateType::Playing);
    EXPECT_GT(engine::Time::timeScale(), 0.f);

    // The pause window by its button: time stops; fast-forward, then the exchange, which resumes.
    Hero()->UltraHealth = 1000;
    Hero()->Health = 400.f;
    Hero()->currentHealth = 300.f;
    Frame();
    Click("PauseButton");
    ASSERT_TRUE(Pause::isPause);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    Click("SpeedButton");
    EXPECT_TRUE(Pause::Speed);
    const uint32_t sunBefore = GameManager::Sun;
    Click("HPTOSUNButton");
    EXPECT_EQ(GameManager::Sun, sunBefore + 150u);
    EXPECT_FLOAT_EQ(Hero()->Health, 200.f);
    EXPECT_FALSE(Pause::isPause) << "a good exchange resumes";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), Pause::TargetSpeed);

    // Space pauses and resumes, still at the fast-forward speed.
    Tap(KeyCode::Space);
    EXPECT_TRUE(Pause::isPause);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    Tap(KeyCode::Space);
    EXPECT_FALSE(Pause::isPause);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), Pause::TargetSpeed);

    // The debug console: F1, Right Control, a typed command, then a defeat by command.
    Tap(KeyCode::F1);
    ASSERT_TRUE(GameManager::DebugMode);
    Tap(KeyCode::RightControl);
    ASSERT_TRUE(DebugScript::DebugUIActive);
    Click("DebugInputField");
    const uint32_t sunBeforeCommand = GameManager::Sun;
    Command("AddSun");
    EXPECT_EQ(GameManager::Sun, sunBeforeCommand + 123456u);
    if (!DebugScript::DebugUIActive) Tap(KeyCode::RightControl);  // a command closes the console
    ASSERT_TRUE(DebugScript::DebugUIActive);
    Click("DebugInputField");
    Command("kh");
    Frames(2);
    EXPECT_EQ(GameManager::gameState, GameManager::GameStateType::Dead);
    EXPECT_FALSE(DebugScript::DebugUIActive) << "submitting closes the console";
    EXPECT_EQ(engine::Time::timeScale(), 0.f) << "the game-over panel keeps time stopped";

    // The game-over panel's button starts a fresh battle.
    Click("RestartButton");
    Frames(3);
    EXPECT_EQ(world.activeScene().name, "SampleScene");
    EXPECT_EQ(GameManager::gameState, GameManager::GameStateType::Playing);
    EXPECT_GT(engine::Time::timeScale(), 0.f);
    // The fresh battle starts from its own sun (debug mode's 10000, since F1 is still on), not
    // from what the first battle held.
    EXPECT_EQ(GameManager::Sun, 10000u);
    Run(2.f);
    ASSERT_NE(Hero(), nullptr);
    EXPECT_FLOAT_EQ(Hero()->currentHealth, Hero()->Health);
}

}  // namespace

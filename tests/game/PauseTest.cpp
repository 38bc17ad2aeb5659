// The pause menu of the real battle scene: the time scale it owns, the target speed's steps, the
// statistics texts, the health-for-sun exchange and its refusals, Space under an open debug
// console, the sensitivity label, F11 and the pause on losing the window's focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PauseSceneFixture.h"
#include "Script/UI/BarrettCollimator.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WindowFocus.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace {

using engine::KeyCode;

// ---- statistics texts ---------------------------------------------------------------------------

struct StatCase {
    // Already formatted when the parameter is built, so the test body only compares two strings
    // and needs no scene.
    std::string shown;
    const char* expected;
};

class PauseStatisticsTest : public ::testing::TestWithParam<StatCase> {};

TEST_P(PauseStatisticsTest, TheTextIsAsTheWindowShowsIt) {
    EXPECT_EQ(GetParam().shown, GetParam().expected);
}

// The inputs sit where formatting could slip. 150 shows no decimals while 12.75 keeps both;
// 3599.999 seconds round up to 3600.00 and are not split into minutes; damage loses its sign, so
// -1234.5 reads 1234.5; and a spend of 9876543210 does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Labels, PauseStatisticsTest,
    ::testing::Values(StatCase{Pause::HpLabel(150.f), "血量:<color=red>150点</color>"},
                      StatCase{Pause::HpLabel(12.75f), "血量:<color=red>12.75点</color>"},
                      StatCase{Pause::MaxHpLabel(400.f), "上限:<color=yellow>400点</color>"},
                      StatCase{Pause::TimeLabel(12.5), "时间:<color=cyan>12.50秒</color>"},
                      StatCase{Pause::TimeLabel(0.0), "时间:<color=cyan>0.00秒</color>"},
                      StatCase{Pause::TimeLabel(3599.999), "时间:<color=cyan>3600.00秒</color>"},
                      StatCase{Pause::DamageLabel(-1234.5f), "伤害:<color=yellow>1234.5点</color>"},
                      StatCase{Pause::DamageLabel(0.f), "伤害:<color=yellow>0点</color>"},
                      StatCase{Pause::SpendLabel(9876543210LL), "消费:<color=green>9876543210阳光</color>"},
                      StatCase{Pause::ExchangeLabel(4), "血量换阳光(剩余4次)"}));

// ---- target speed ---------------------------------------------------------------------------------

enum class Step { Add, Sub };

// One start value and the presses made from it. The two lists must be equally long, because the
// test indexes the expected speeds by the step's number.
struct SpeedChain {
    float start;
    std::vector<Step> steps;
    std::vector<float> after;  // TargetSpeed after each step
};

class PauseSpeedStepTest : public ::testing::TestWithParam<SpeedChain> {
protected:
    // The target speed is static and outlives the test's local Pause, so without the reset a
    // chain's last speed would carry over into later tests.
    void TearDown() override { Pause::ResetClassState(); }
};

// The Pause here stands alone with no scene loaded, so the step methods have to work without the
// window's labels.
TEST_P(PauseSpeedStepTest, StepsFollowTheLadder) {
    Pause pause;
    Pause::TargetSpeed = GetParam().start;
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        GetParam().steps[i] == Step::Add ? pause.OnAdd() : pause.OnSub();
        EXPECT_FLOAT_EQ(Pause::TargetSpeed, GetParam().after[i]) << "step " << i;
    }
}

// Up and down are not mirror images. Adding gives 0.5 below 3 and 1 from there up to the cap of 6,
// while subtracting takes a whole 1 and is refused when that would fall under 0.5. So 2.5 goes
// down to 1.5 and 0.5 and stays there, then climbs to 1 and 1.5, and a start of 1 does not move at
// all.
INSTANTIATE_TEST_SUITE_P(
    Chains, PauseSpeedStepTest,
    ::testing::Values(SpeedChain{2.f,
                                 {Step::Add, Step::Add, Step::Add, Step::Add, Step::Add, Step::Add},
                                 {2.5f, 3.f, 4.f, 5.f, 6.f, 6.f}},
                      SpeedChain{2.5f,
                                 {Step::Sub, Step::Sub, Step::Sub, Step::Add, Step::Add},
                                 {1.5f, 0.5f, 0.5f, 1.f, 1.5f}},
                      SpeedChain{1.f, {Step::Sub}, {1.f}}, SpeedChain{1.5f, {Step::Sub}, {0.5f}},
                      SpeedChain{6.f, {Step::Sub, Step::Sub}, {5.f, 4.f}}));

// ---- in the battle scene ----------------------------------------------------------------------

class PauseTest : public pausescene::Fixture {
protected:
    // Looked up anew on each call and not checked for null, so the scene must hold a Player.
    Player* Hero() const { return world.FindComponent<Player>(); }
    // The character's health and maximum, published by its next frame tick.
    void SetHealth(float hp, float maxHp) {
        Player* p = Hero();
        // Set far above the largest health used in these tests, 6400, before the other two values
        // go in.
        p->UltraHealth = 100000;
        // Health is the maximum and currentHealth is what is left of it; swapping the two would
        // still compile.
        p->Health = maxHp;
        p->currentHealth = hp;
        Frame();
        // Confirms that the tick published both values unaltered. A failure here leaves this
        // helper but not the test that called it.
        ASSERT_FLOAT_EQ(Player::CurHp, hp);
        ASSERT_FLOAT_EQ(Player::MaxHp, maxHp);
    }
};

// A scale set from elsewhere lasts until the next frame: 0.3 is overwritten with 1, or with the
// target speed once fast-forward is on. That is why a frame follows each change before the scale
// is read.
TEST_F(PauseTest, WhileRunningTheMenuWritesTheTimeScaleEveryFrame) {
    engine::Time::SetTimeScale(0.3f);
    Frame();
    EXPECT_FLOAT_EQ(Scale(), 1.f);
    pause->OnSpeed();
    Frame();
    EXPECT_FLOAT_EQ(Scale(), 2.f);
    pause->OnAdd();
    Frame();
    EXPECT_FLOAT_EQ(Scale(), 2.5f);
    EXPECT_EQ(TextAt(std::string(pausescene::kPanel) + "/SpeedNumText"), "2.5x");
    // The button names what the next press will do, so it offers normal speed while fast-forward
    // is on.
    EXPECT_EQ(TextAt(std::string(pausescene::kPanel) + "/SpeedButton/Text"), "原速");
}

TEST_F(PauseTest, PausingFillsTheStatisticsAndStopsTime) {
    // The figures are set directly before the pause with no frame between, so the running battle
    // cannot move them, and the texts must be filled by OnPause itself.
    Spawn::SetTotalTimer(12.5);
    GameManager::BulletDamage = -321.f;
    GameManager::Spend = 40;
    pause->OnPause();
    EXPECT_TRUE(Pause::isPause);
    EXPECT_TRUE(WindowShown());
    EXPECT_FLOAT_EQ(Scale(), 0.f);
    EXPECT_EQ(Played("sfx09"), 1);
    const std::string p = pausescene::kPanel;
    EXPECT_EQ(TextAt(p + "/TimeText"), "时间:<color=cyan>12.50秒</color>");
    EXPECT_EQ(TextAt(p + "/DamageText"), "伤害:<color=yellow>321点</color>");
    EXPECT_EQ(TextAt(p + "/SpendText"), "消费:<color=green>40阳光</color>");
    EXPECT_EQ(TextAt(p + "/HpText"), Pause::HpLabel(Player::CurHp));
    EXPECT_EQ(TextAt(p + "/HPTOSUNButton/Text"), "血量换阳光(剩余5次)");
    pause->OnPause();  // already paused: nothing more
    // Played counts since the scene began, so a count still at 1 shows that the second call made
    // no sound.
    EXPECT_EQ(Played("sfx09"), 1);
    pause->Back();
    EXPECT_FALSE(Pause::isPause);
    EXPECT_FALSE(WindowShown());
    EXPECT_FLOAT_EQ(Scale(), 1.f);
    EXPECT_EQ(Played("sfx11"), 1);
}

// Health and maximum are both halved, 300 to 150 and 400 to 200. The sun gained equals the current
// health given up, not the maximum: 10 + 150 = 160.
TEST_F(PauseTest, AnExchangeTradesHalfTheHealthForSunAndResumes) {
    SetHealth(300, 400);
    GameManager::Sun = 10;
    pause->OnPause();
    pause->HPTOSUN();
    EXPECT_FLOAT_EQ(Hero()->currentHealth, 150.f);
    EXPECT_FLOAT_EQ(Hero()->Health, 200.f);
    EXPECT_EQ(GameManager::Sun, 160u);
    EXPECT_EQ(pause->Num, 4);
    EXPECT_FALSE(Pause::isPause);
    EXPECT_FLOAT_EQ(Scale(), 1.f);
    EXPECT_EQ(TextAt(std::string(pausescene::kPanel) + "/HPTOSUNButton/Text"), "血量换阳光(剩余4次)");
}

// Current health is too low at 80 but the maximum is above a hundred, and this mix is ignored
// silently, unlike the refusal with a buzz when both are low.
TEST_F(PauseTest, LowHealthWithAHighMaximumDoesNothingAtAll) {
    SetHealth(80, 400);
    const uint32_t sun = GameManager::Sun;
    pause->OnPause();
    // Opening the menu plays its own sound, which has to be dropped for the empty list below to
    // mean anything.
    ClearSounds();
    pause->HPTOSUN();
    EXPECT_FLOAT_EQ(Hero()->currentHealth, 80.f);
    EXPECT_FLOAT_EQ(Hero()->Health, 400.f);
    EXPECT_EQ(GameManager::Sun, sun);
    EXPECT_EQ(pause->Num, 5);
    EXPECT_TRUE(Pause::isPause);
    EXPECT_FLOAT_EQ(Scale(), 0.f);
    EXPECT_TRUE(static_cast<engine::HeadlessAudio&>(world.audio()).played().empty());
}

// Exactly 100 still counts as too low, so the limit is inclusive.
TEST_F(PauseTest, BothAtMostAHundredIsRefusedWithTheBuzzAndStaysPaused) {
    SetHealth(100, 100);
    pause->OnPause();
    pause->HPTOSUN();
    EXPECT_EQ(Played("sfx08"), 1);
    EXPECT_TRUE(Pause::isPause);
    EXPECT_FLOAT_EQ(Scale(), 0.f);
    EXPECT_EQ(pause->Num, 5);
}

// Five halvings take 6400 through 3200, 1600, 800 and 400 to 200. That is still above a hundred,
// so the sixth attempt can be refused only for the used-up count, not for low health.
TEST_F(PauseTest, TheSixthExchangeIsRefusedAndTheGameStaysPaused) {
    SetHealth(6400, 6400);
    for (int i = 0; i < 5; ++i) {
        // A successful exchange resumes the game, so each round has to pause again first.
        pause->OnPause();
        ASSERT_TRUE(Pause::isPause);
        pause->HPTOSUN();
        EXPECT_FALSE(Pause::isPause) << "exchange " << i + 1;
        Frame();  // the character publishes its new health
    }
    EXPECT_EQ(pause->Num, 0);
    EXPECT_FLOAT_EQ(Player::CurHp, 200.f);
    pause->OnPause();
    const uint32_t sun = GameManager::Sun;
    pause->HPTOSUN();
    EXPECT_EQ(Played("sfx08"), 1);
    EXPECT_EQ(GameManager::Sun, sun);
    EXPECT_FLOAT_EQ(Hero()->currentHealth, 200.f);
    EXPECT_TRUE(Pause::isPause);
    EXPECT_FLOAT_EQ(Scale(), 0.f);
}

TEST_F(PauseTest, SpaceUnderAnOpenConsoleLeavesTheGamePausedAndTheLabelUnrefreshed) {
    pause->OnPause();
    Frame();
    const std::string label = std::string(pausescene::kPanel) + "/SpeedButton/Text";
    ASSERT_EQ(TextAt(label), "加速");
    // Opened after the pause, since a pause is refused while the console is up.
    DebugScript::DebugUIActive = true;
    pause->OnSpeed();
    // Queued by hand because Press also runs the release frame, which would refresh the label
    // before it could be checked.
    world.input().QueueKey(KeyCode::Space, true);
    Frame();
    EXPECT_TRUE(Pause::isPause);
    EXPECT_FLOAT_EQ(Scale(), 0.f);
    EXPECT_EQ(TextAt(label), "加速") << "the frame tick ended before the label";
    world.input().QueueKey(KeyCode::Space, false);
    Frame();
    EXPECT_EQ(TextAt(label), "原速");
    pause->Back();
    EXPECT_TRUE(Pause::isPause) << "Back is refused under the console";
    DebugScript::DebugUIActive = false;
    Press(KeyCode::Space);
    EXPECT_FALSE(Pause::isPause);
    EXPECT_FALSE(WindowShown());
    // The fast-forward switched on under the console was kept, though its label lagged behind.
    EXPECT_FLOAT_EQ(Scale(), 2.f);
    EXPECT_EQ(Played("sfx10"), 1);
}

// With the console open the menu stops writing the scale: the 0 survives a frame although the game
// is not paused, where it would otherwise be put back to 1.
TEST_F(PauseTest, AnOpenConsoleKeepsItsOwnTimeScaleAndRefusesThePause) {
    DebugScript::DebugUIActive = true;
    engine::Time::SetTimeScale(0.f);
    Frame();
    EXPECT_FLOAT_EQ(Scale(), 0.f);
    engine::Time::SetTimeScale(1.f);
    pause->OnPause();
    EXPECT_FALSE(Pause::isPause);
}

TEST_F(PauseTest, LosingTheWindowsFocusPausesTheBattle) {
    // The pause takes effect inside the call, with no frame needed.
    engine::WindowFocus::Raise(false);
    EXPECT_TRUE(Pause::isPause);
    EXPECT_TRUE(WindowShown());
    EXPECT_FLOAT_EQ(Scale(), 0.f);
    engine::WindowFocus::Raise(true);
    Frame();
    EXPECT_TRUE(Pause::isPause) << "the game waits for the player to resume";
}

TEST_F(PauseTest, LosingFocusNeitherPausesAFallenGameNorUnderAnOpenConsole) {
    DebugScript::DebugUIActive = true;
    engine::WindowFocus::Raise(false);
    EXPECT_FALSE(Pause::isPause);
    // Closed again before the second case, so that the fallen game alone accounts for that
    // refusal.
    DebugScript::DebugUIActive = false;
    GameManager::gameState = GameManager::GameStateType::Dead;
    engine::WindowFocus::Raise(false);
    EXPECT_FALSE(Pause::isPause);
    EXPECT_FALSE(WindowShown());
}

TEST_F(PauseTest, SpaceAndThePadsButtonsPauseAndResume) {
    world.input().AddFakeGamepad();
    // Either button opens the menu. Space closes it at the end of each round, so the second button
    // also starts from a running game.
    for (int button : {6, 7}) {
        world.input().QueueGamepadButton(0, button, true);
        Frame();
        world.input().QueueGamepadButton(0, button, false);
        Frame();
        EXPECT_TRUE(Pause::isPause) << button;
        Press(KeyCode::Space);
        EXPECT_FALSE(Pause::isPause) << button;
    }
}

TEST_F(PauseTest, TheSensitivityLabelAndTheCrosshairFollowTheSlider) {
    const std::string p = pausescene::kPanel;
    EXPECT_EQ(TextAt(p + "/SensitivityText"), "准星灵敏度:1.00");
    pause->OnPause();
    // Each press moves the sensitivity by 0.25: E takes 1 to 1.25, then two presses of Q bring it
    // through 1 to 0.75.
    Press(KeyCode::E);
    EXPECT_FLOAT_EQ(BarrettCollimator::Sensitivity, 1.25f);
    EXPECT_EQ(TextAt(p + "/SensitivityText"), "准星灵敏度:1.25");
    Press(KeyCode::Q);
    Press(KeyCode::Q);
    EXPECT_FLOAT_EQ(BarrettCollimator::Sensitivity, 0.75f);
    EXPECT_EQ(TextAt(p + "/SensitivityText"), "准星灵敏度:0.75");
}

TEST_F(PauseTest, OnPhonesTheSliderSetsTheInterfaceSize) {
    // Switched before the slider moves, because the platform decides what its value means. Label,
    // range and canvases are then checked without running a frame.
    world.platform().SetPlatform(engine::PlatformKind::Android);
    pause->SensitivitySlider.get()->SetValue(0.5f);
    EXPECT_EQ(TextAt(std::string(pausescene::kPanel) + "/SensitivityText"), "界面大小:0.50");
    EXPECT_FLOAT_EQ(pause->SensitivitySlider.get()->maxValue(), 1.f);
    GameManager* manager = GameManager::instance.get();
    ASSERT_NE(manager, nullptr);
    int scaled = 0;
    for (const auto& canvas : manager->canvas) {
        auto* scaler = canvas.get() ? canvas.get()->GetComponent<engine::CanvasScaler>() : nullptr;
        if (!scaler) continue;
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f);
        ++scaled;
    }
    // Canvases without a scaler are skipped, so this keeps the loop from passing without having
    // checked one.
    EXPECT_GT(scaled, 0);
}

TEST_F(PauseTest, F11StepsThroughTheWindowSizes) {
    auto& screen = world.platform().screen();
    struct {
        int w, h;
        engine::FullScreenMode mode;
        int wantW, wantH;
        engine::FullScreenMode want;
    } cases[] = {
        {1280, 720, engine::FullScreenMode::Windowed, 854, 480, engine::FullScreenMode::Windowed},
        {854, 480, engine::FullScreenMode::Windowed, 1920, 1080, engine::FullScreenMode::FullScreenWindow},
        {1920, 1080, engine::FullScreenMode::FullScreenWindow, 1280, 720, engine::FullScreenMode::Windowed},
        {1920, 1080, engine::FullScreenMode::ExclusiveFullScreen, 1920, 1080,
         engine::FullScreenMode::FullScreenWindow},
    };
    for (const auto& c : cases) {
        // Each case reports its own starting window, so it does not depend on the previous request
        // having been carried out.
        screen.ReportWindow(c.w, c.h, c.mode);
        world.input().QueueKey(KeyCode::F11, true);
        Frame();
        // The release is queued now and handled by the frame that ends the round, so the next F11
        // counts as a new press.
        world.input().QueueKey(KeyCode::F11, false);
        ASSERT_TRUE(screen.hasPendingRequest()) << c.w << "x" << c.h;
        const engine::ResolutionRequest r = *screen.pendingRequest();
        EXPECT_EQ(r.width, c.wantW);
        EXPECT_EQ(r.height, c.wantH);
        EXPECT_EQ(r.mode, c.want);
        // Takes the request away, so the next case's pending check can be met only by a new one.
        screen.TakeRequest();
        Frame();
    }
}

}  // namespace

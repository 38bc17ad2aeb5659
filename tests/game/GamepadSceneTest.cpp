/*
 * Plays the battle scene with a fake gamepad and checks what its buttons, sticks and removal do to
 * the card bar, the weapon menu, the sniper crosshair, the game over panel and the pause state.
 * Input is queued on the world and takes effect when a frame runs, so the tests alternate between
 * queueing and stepping. The fixture loads the scene, plugs the pad in and waits until it has been
 * noticed; results are then read from scene objects and static game state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BattleSceneFixture.h"
#include "Script/GamepadScript.h"
#include "Script/Player/Move.h"
#include "Script/Prop/Thundering.h"
#include "Script/UI/ControllerInputManager.h"
#include "Script/UI/Pause.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

using engine::SceneObject;

namespace {

constexpr int kPrevious = 4;  // left shoulder
constexpr int kNext = 5;      // right shoulder
// The same button uses a card during battle and spends a revive on the game over panel.
constexpr int kPress = 0;

// The battle scene played with a pad: the shoulders walk the highlight over the card bar, turning
// its page, and button 0 uses the card under it.
class GamepadSceneTest : public battlescene::Fixture {
protected:
    GamepadSceneTest() : Fixture(8) {}

    void SetUp() override {
        Fixture::SetUp();
        // The platform and window size are set before the scene loads, because the game manager
        // reads both while it is being created.
        world.platform().SetPlatform(engine::PlatformKind::Linux);
        world.platform().screen().ReportWindow(1280, 720, engine::FullScreenMode::Windowed);
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
        Frame();
        // The pad is plugged in after the scene is running, so the tests also depend on its
        // detection during play.
        world.input().AddFakeGamepad("Arcade Pad");
        Frames(2);  // the highlight may tick before the detector has seen the pad
        manager = world.FindComponent<ControllerInputManager>();
        ASSERT_NE(manager, nullptr);
        frame = world.Find("Canvas/CardBar/SelectBox");
        ASSERT_NE(frame, nullptr);
    }

    // Press and release each get a frame of their own, so the game sees the button go down and
    // come up, and the next tap counts as a new press.
    void PadTap(int button) {
        world.input().QueueGamepadButton(0, button, true);
        Frame();
        world.input().QueueGamepadButton(0, button, false);
        Frame();
    }
    // The page in front is the one with the lower sibling index, which also places it at the start
    // of the bar.
    bool SecondPageInFront() const {
        return world.Find("Canvas/CardBar/Slots1")->transform().GetSiblingIndex() <
               world.Find("Canvas/CardBar/Slots0")->transform().GetSiblingIndex();
    }
    engine::Rect ScreenRect(const char* path) const {
        return world.Find(path)->GetComponent<engine::RectTransform>()->screenRect();
    }
    // Counts the chimes since the audio backend began recording, so a test has to compare two
    // readings. The cast relies on the world using the headless backend.
    int Chimes() {
        const auto& played = static_cast<engine::HeadlessAudio&>(world.audio()).played();
        return static_cast<int>(std::count_if(
            played.begin(), played.end(), [](const engine::PlayedSound& s) { return s.clip == "sfx07"; }));
    }
    // The highlight takes time to reach a card, so the scene runs for 0.3 seconds before the
    // positions are compared.
    void ExpectFrameOn(const char* path) {
        Run(0.3f);
        const engine::Vec3 target = world.Find(path)->transform().position();
        EXPECT_NEAR(frame->transform().position().x, target.x, 1e-3f) << path;
        EXPECT_NEAR(frame->transform().position().y, target.y, 1e-3f) << path;
    }

    ControllerInputManager* manager = nullptr;
    SceneObject* frame = nullptr;
};

TEST_F(GamepadSceneTest, ThePadShowsTheHighlightOnTheFirstCard) {
    EXPECT_TRUE(GamepadScript::IsControllerConnected);
    EXPECT_TRUE(frame->activeSelf());
    EXPECT_EQ(manager->focusedIndex(), 0);
    ExpectFrameOn("Canvas/CardBar/Slots0/Card0");
    EXPECT_FALSE(SecondPageInFront());
}

TEST_F(GamepadSceneTest, TheShouldersWalkTheBarAndTurnItsPagesAndButtonZeroUsesTheCards) {
    // Enough sun that no card in this walk is refused for its price.
    GameManager::Sun = 100000;
    // Seven steps from card 0 reach card 7, the last on the first page, so the page must not have
    // turned yet.
    for (int i = 0; i < 7; ++i) PadTap(kNext);
    EXPECT_EQ(manager->focusedIndex(), 7);
    EXPECT_FALSE(SecondPageInFront());
    const int chimes = Chimes();

    PadTap(kNext);  // onto the second page
    EXPECT_EQ(manager->focusedIndex(), 8);
    EXPECT_TRUE(SecondPageInFront());
    EXPECT_EQ(Chimes(), chimes + 1) << "the page turns with a chime";
    const engine::Rect bar = ScreenRect("Canvas/CardBar");
    EXPECT_NEAR(ScreenRect("Canvas/CardBar/Slots1/Card8").x, bar.x, 1.f) << "the front page starts the bar";
    ExpectFrameOn("Canvas/CardBar/Slots1/Card8");

    PadTap(kPrevious);  // back onto the first
    EXPECT_EQ(manager->focusedIndex(), 7);
    EXPECT_FALSE(SecondPageInFront());
    ExpectFrameOn("Canvas/CardBar/Slots0/Card7");

    PadTap(kNext);
    PadTap(kNext);
    PadTap(kNext);
    // The bar has eleven places, 0 to 10. Three steps from 7 reach the last, and one more wraps to
    // 0.
    EXPECT_EQ(manager->focusedIndex(), 10);
    ExpectFrameOn("Canvas/CardBar/Slots1/Card_minus_one");
    // The storm card under the highlight, pressed with button 0.
    PadTap(kPress);
    EXPECT_TRUE(Thundering::isThundering);

    PadTap(kNext);  // wraps to the sprint card on the first page
    EXPECT_EQ(manager->focusedIndex(), 0);
    EXPECT_FALSE(SecondPageInFront());
    // Read after the storm card was used, so the difference below is the sprint card's price of
    // 100 alone.
    const uint32_t sun = GameManager::Sun;
    PadTap(kPress);
    EXPECT_TRUE(Move::Accelerating);
    EXPECT_FLOAT_EQ(Move::accelerationMultiplier, 2.f);
    EXPECT_EQ(GameManager::Sun, sun - 100u);

    PadTap(kPrevious);  // wraps back to the storm card's page
    EXPECT_EQ(manager->focusedIndex(), 10);
    EXPECT_TRUE(SecondPageInFront());
}

TEST_F(GamepadSceneTest, TheDpadPicksAWeaponFromTheMenuOnceThePadIsSeen) {
    PadTap(1);  // opens the projectile menu
    world.input().QueueGamepadButton(0, engine::ButtonIndex(engine::GamepadButton::DpadRight), true);
    Frame();
    world.input().QueueGamepadButton(0, engine::ButtonIndex(engine::GamepadButton::DpadRight), false);
    Frame();
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, GameManager::ProjectileType::Star);
}

TEST_F(GamepadSceneTest, TheRightStickAimsTheSniperCrosshair) {
    Fire::BarrettMode = true;
    // The mode is switched on directly, and this frame lets the scene respond before the crosshair
    // is looked up.
    Frame();
    SceneObject* crosshair = world.Find("BarrettCollimator/Collimator");
    ASSERT_NE(crosshair, nullptr);
    const float x0 = crosshair->transform().position().x;
    // Queued once and not released, so the stick stays pushed for the whole half second.
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::RightX, 1.f);
    Run(0.5f);
    EXPECT_GT(crosshair->transform().position().x, x0 + 1.f);
    EXPECT_GT(BarrettCollimator::tp.x, x0 + 1.f) << "firing aims where the crosshair went";
}

TEST_F(GamepadSceneTest, ButtonZeroOnTheGameOverPanelSpendsARevive) {
    GameManager::reviveCount = 1;
    House* house = world.FindComponent<House>();
    ASSERT_NE(house, nullptr);
    // Far more damage than the house can take. The frame after it lets the game reach the Dead
    // state before the button is pressed.
    house->ChangeHealth(-100000.f);
    Frame();
    ASSERT_EQ(GameManager::gameState, GameManager::GameStateType::Dead);
    PadTap(kPress);
    EXPECT_EQ(GameManager::reviveCount, 0u);
    EXPECT_GT(house->currentHealth, 0.f);
    EXPECT_NE(engine::Time::timeScale(), 0.f) << "the battle goes on";
}

TEST_F(GamepadSceneTest, PullingThePadOutMidBattleOpensThePauseMenu) {
    // The pause menu comes with the menus; a bare one stands in for it here.
    if (!world.FindComponent<Pause>()) world.CreateObject("Pause").AddComponent<Pause>();
    // The pad is needed just for its device id and must not be used once the device has been
    // removed.
    engine::Gamepad* pad = world.input().connectedGamepads().front();
    world.input().RemoveDevice(pad->deviceId());
    Frame();
    EXPECT_TRUE(Pause::isPause);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

TEST_F(GamepadSceneTest, PullingThePadOutClearsTheFlagAndHidesTheHighlight) {
    engine::Gamepad* pad = world.input().connectedGamepads().front();
    world.input().RemoveDevice(pad->deviceId());
    // Two frames, as in SetUp, because the highlight may tick before the detector notices the
    // change.
    Frames(2);
    EXPECT_FALSE(GamepadScript::IsControllerConnected);
    EXPECT_FALSE(frame->activeSelf());
}

}  // namespace

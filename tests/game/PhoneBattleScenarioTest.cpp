// A whole session on a phone, headless and through scripted touches alone: the title screen,
// the joystick steering and firing, cards and the star button tapped by a second finger while the
// thumb steers, the projectile menu, the pause menu and its interface-size slider, a defeat and
// the restart into a fresh battle. Besides the touches only the sun (so the cards can be bought)
// and the game clock (so the defeat comes soon) are set, as arena-sim's --sun and --clock do.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "PhoneRunFixture.h"
#include "Script/Bullet/StarBullet.h"
#include "Script/GameManager.h"
#include "Script/GamepadScript.h"
#include "Script/Player/Fire.h"
#include "Script/Player/Move.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/ReStart.h"
#include "Script/Spawn.h"
#include "Script/UI/Card0.h"
#include "Script/UI/Card5.h"
#include "Script/UI/Pause.h"
#include "Script/UI/VirtualJoystick.h"
#include "Title/Script/UI/Setting.h"
#include "engine/core/Format.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

using engine::SceneObject;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

constexpr int kThumb = 0;   // the mouse's finger in a phone window
constexpr int kFinger = 1;  // a second finger

class PhoneBattleScenarioTest : public phonerun::Fixture {
protected:
    SceneObject* Hero() { return world().FindWithTag("Player"); }
    SceneObject* Stick() { return world().Find("Canvas/JoystickController"); }
    VirtualJoystick* Joystick() { return Stick() ? Stick()->GetComponent<VirtualJoystick>() : nullptr; }
    float HudMatch() {
        GameManager* manager = GameManager::instance.get();
        if (!manager || manager->canvas.empty() || !manager->canvas[0]) return -1;
        auto* scaler = manager->canvas[0]->GetComponent<engine::CanvasScaler>();
        return scaler ? scaler->matchWidthOrHeight : -1;
    }
    template <class CardType>
    int64_t PriceOf(const char* card) {
        SceneObject* g = world().Find(card);
        CardType* c = g ? g->GetComponent<CardType>() : nullptr;
        return c ? static_cast<int64_t>(c->Price) : -1;
    }
    size_t Stars() { return world().FindComponents<StarBullet>().size(); }

    // The thumb goes down right of the stick's centre and slides to the rim and beyond, so the
    // stick reads full right; the character then moves a step with the stick's speed bonus.
    void SteerRight() {
        const engine::Rect r = ScreenRectOf(*Stick());
        const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
        Touch(kThumb, TouchPhase::Began, {c.x + r.width / 4, c.y});
        Frames(1);
        EXPECT_NEAR(Joystick()->GetInputVector().x, 0.5f, 0.02f);
        Touch(kThumb, TouchPhase::Moved, {c.x + r.width, c.y});
        Frames(1);
        EXPECT_NEAR(Joystick()->GetInputVector().x, 1.f, 1e-4f);
        EXPECT_NEAR(Joystick()->GetInputVector().y, 0.f, 1e-4f);
    }
    void LiftThumb() {
        const engine::Rect r = ScreenRectOf(*Stick());
        Touch(kThumb, TouchPhase::Ended, {r.xMax(), r.y + r.height / 2});
        Frames(1);
    }
};

TEST_F(PhoneBattleScenarioTest, AWholeBattleByTouchAlone) {
    // The title screen, with no settings file: the phone's defaults.
    ASSERT_TRUE(Start(2400, 1080, "Title"));
    Frames(2);
    EXPECT_TRUE(Setting::UseAlternativeProjectileSelection);
    EXPECT_TRUE(Setting::EffectsEnabled);
    TapOn(kThumb, "StartButton");
    Frames(2);
    ASSERT_EQ(world().activeScene().name, "SampleScene");
    EXPECT_EQ(engine::Application::targetFrameRate(), 120);
    ASSERT_NE(Stick(), nullptr);
    EXPECT_TRUE(Stick()->activeInHierarchy());
    ASSERT_NE(Hero(), nullptr);
    Move* move = Hero()->GetComponent<Move>();
    ASSERT_EQ(move->virtualJoystick.get(), Joystick());
    // A pad plugged into the phone does not turn it into a gamepad game.
    world().input().AddFakeGamepad();
    Frames(2);
    EXPECT_FALSE(GamepadScript::IsControllerConnected);
    GameManager::Sun = 5000;

    // The thumb steers: each frame the character moves the stick's share of its speed, with the
    // bonus; and a thumb on the stick keeps the volley going.
    SteerRight();
    for (int i = 0; i < 5; ++i) {
        const float x0 = Hero()->transform().position().x;
        Frames(1);
        const float dx = Hero()->transform().position().x - x0;
        EXPECT_NEAR(dx,
                    move->speedx * 1.1f * Move::accelerationMultiplier * Move::Speedboost * phonerun::kStep,
                    1e-4f);
    }
    EXPECT_FLOAT_EQ(move->SpeedBonus, 1.1f);
    EXPECT_FALSE(Move::isOverturn);
    Run(0.3f);
    EXPECT_GT(world().CountWithTag("Bullet"), 2u) << "a thumb on the stick should still fire";

    // A second finger buys the sprint and the tall-nut column while the thumb keeps steering.
    float x0 = Hero()->transform().position().x;
    const int64_t spent = GameManager::Spend;
    TapOn(kFinger, "Canvas/CardBar/Slots0/Card0");
    EXPECT_EQ(GameManager::Spend, spent + PriceOf<Card0>("Canvas/CardBar/Slots0/Card0"));
    EXPECT_TRUE(Move::Accelerating) << "the sprint card did not start the sprint";
    TapOn(kFinger, "Canvas/CardBar/Slots0/Card5");
    EXPECT_EQ(GameManager::Spend, spent + PriceOf<Card0>("Canvas/CardBar/Slots0/Card0") +
                                      PriceOf<Card5>("Canvas/CardBar/Slots0/Card5"));
    Frames(2);
    EXPECT_GT(world().CountWithTag("Plant"), 0u) << "the tall-nut column did not come";
    EXPECT_NEAR(Joystick()->GetInputVector().x, 1.f, 1e-4f) << "the taps took the thumb's stick away";
    EXPECT_GT(Hero()->transform().position().x, x0 + 0.2f) << "the character stopped while the finger tapped";

    // The thumb lets go: the character stands.
    LiftThumb();
    EXPECT_EQ(Joystick()->GetInputVector(), (Vec2{0, 0}));
    const Vec3 stood = Hero()->transform().position();
    Frames(10);
    EXPECT_EQ(Hero()->transform().position(), stood);

    // The star button, then the projectile menu from the current-projectile icon.
    ASSERT_EQ(Stars(), 0u);
    TapOn(kFinger, "Canvas/StarButton");
    EXPECT_EQ(Stars(), 1u) << "the star button fired no star";
    const char* menuPath = "Canvas/ProgressBar/AlternativeProjectiles";
    SceneObject* menu = world().Find(menuPath);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->activeSelf());
    TapOn(kFinger, "Canvas/ProgressBar/CurrentProjectileBG");
    ASSERT_TRUE(menu->activeSelf()) << "a tap on the current projectile should open the menu";
    TapOn(kFinger, "Canvas/ProgressBar/AlternativeProjectiles/AlternativeProjectilesButton1");
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, GameManager::ProjectileType::Star);
    EXPECT_TRUE(menu->activeSelf()) << "the choosing tap should leave the menu up";
    Tap(kFinger, {1200, 540});  // the next tap, on the lawn, closes it
    EXPECT_FALSE(menu->activeSelf());

    // The pause button; on a phone the slider sizes the interface.
    TapOn(kFinger, "PauseMenu/PauseButton");
    ASSERT_TRUE(Pause::isPause);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    SceneObject* sliderObject = world().Find("PauseMenu/PauseWindow/Window/SensitivitySlider");
    ASSERT_NE(sliderObject, nullptr);
    engine::Slider* slider = sliderObject->GetComponent<engine::Slider>();
    ASSERT_NE(slider, nullptr);
    const engine::Rect track =
        ScreenRectOf(*world().Find("PauseMenu/PauseWindow/Window/SensitivitySlider/Handle Slide Area"));
    Touch(kFinger, TouchPhase::Began, {track.x + 0.2f * track.width, track.y + track.height / 2});
    Frames(1);
    Touch(kFinger, TouchPhase::Moved, {track.x + 0.8f * track.width, track.y + track.height / 2});
    Frames(1);
    Touch(kFinger, TouchPhase::Ended, {track.x + 0.8f * track.width, track.y + track.height / 2});
    Frames(2);
    EXPECT_FLOAT_EQ(slider->maxValue(), 1.f);
    EXPECT_NEAR(slider->value(), 0.8f, 0.02f);
    EXPECT_FLOAT_EQ(HudMatch(), slider->value());
    SceneObject* label = world().Find("PauseMenu/PauseWindow/Window/SensitivityText");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text,
              "界面大小:" + engine::fmtx::FormatFixed(slider->value(), 2));
    TapOn(kFinger, "PauseMenu/PauseWindow/Window/BackButton");
    EXPECT_FALSE(Pause::isPause);
    EXPECT_GT(engine::Time::timeScale(), 0.f);

    // Late waves overrun the house; nobody touches the screen.
    Spawn::SetTotalTimer(400);
    for (int i = 0; i < 60 * 240 && GameManager::gameState != GameManager::GameStateType::Dead; ++i)
        Frames(1);
    ASSERT_EQ(GameManager::gameState, GameManager::GameStateType::Dead) << "the house held for four minutes";
    Frames(2);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    ASSERT_EQ(GameManager::reviveCount, 0u);
    const engine::ObjectId before = GameManager::instance->sceneObject().id();

    // The panel's button, tapped: with no revive left the battle starts over.
    TapOn(kFinger, "RestartButton");
    Frames(3);
    EXPECT_EQ(world().activeScene().name, "SampleScene");
    EXPECT_EQ(GameManager::gameState, GameManager::GameStateType::Playing);
    EXPECT_GT(engine::Time::timeScale(), 0.f);
    ASSERT_NE(GameManager::instance.get(), nullptr);
    EXPECT_FALSE(GameManager::instance->sceneObject().id() == before)
        << "the restart kept the old game manager";
    EXPECT_LT(Spawn::TotalTimer, 1.0);

    // The fresh battle is a phone battle too: the new stick steers the new character.
    ASSERT_NE(Hero(), nullptr);
    ASSERT_NE(Stick(), nullptr);
    EXPECT_TRUE(Stick()->activeInHierarchy());
    const float start = Hero()->transform().position().x;
    SteerRight();
    Run(0.5f);
    EXPECT_GT(Hero()->transform().position().x, start + 0.5f);
    LiftThumb();
}

// The sniper card on a phone: the crosshair is where the finger is, not stuck where a mouse
// never went, and the shots land there.
TEST_F(PhoneBattleScenarioTest, TheSniperCrosshairFollowsTheFinger) {
    ASSERT_TRUE(Start(2400, 1080));
    Frames(2);
    GameManager::Sun = 5000;
    TapOn(kFinger, "Canvas/CardBar/Slots0/Card1");
    ASSERT_TRUE(Fire::BarrettMode) << "the sniper card did not start sniper mode";
    SceneObject* marker = world().Find("BarrettCollimator/Collimator");
    ASSERT_NE(marker, nullptr);
    engine::Camera* camera = engine::Camera::MainOf(world());
    ASSERT_NE(camera, nullptr);
    for (Vec2 at : {Vec2{1800, 700}, Vec2{1500, 300}}) {
        Touch(kFinger, TouchPhase::Began, at);
        Frames(2);
        EXPECT_TRUE(marker->activeSelf());
        const Vec3 want = camera->ScreenToWorldPoint({at.x, at.y, 0});
        EXPECT_NEAR(marker->transform().position().x, want.x, 1e-3f);
        EXPECT_NEAR(marker->transform().position().y, want.y, 1e-3f);
        Touch(kFinger, TouchPhase::Ended, at);
        Frames(1);
    }
}

}  // namespace

/*
 * Runs the pause window and the game speed, both through the engine's time scale. OnPause stops
 * time, opens the window and fills its figures; Back or the pause keys restore the running scale
 * and close it. While nothing is paused or blocked, OnTick sets the running scale again each tick,
 * so the speed controls need only change the shared static settings. Whether a pause may start is
 * judged from the current time scale, which must therefore be 1 or TargetSpeed while the game
 * runs.
 */
#include "Script/UI/Pause.h"

#include <utility>

#include "Script/DebugScript.h"
#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "Script/Spawn.h"
#include "Script/UI/BarrettCollimator.h"
#include "SoundIds.h"
#include "engine/core/ClassState.h"
#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WindowFocus.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

using engine::KeyCode;
using engine::input::KeyPressed;

// These are static, so the chosen speed outlives any single pause component until ResetClassState
// restores the same starting values.
bool Pause::Speed = false;
bool Pause::isPause = false;
float Pause::TargetSpeed = 2.f;

namespace {
const engine::Color kGold{1.f, 0.92156863f, 0.015686275f, 1.f};
const engine::Color kGreen{0.f, 1.f, 0.f, 1.f};
}  // namespace

void Pause::Describe(engine::TypeBuilder<Pause>& t) {
    t.Field("Num", &Pause::Num)
        .Field("HpText", &Pause::HpText)
        .Field("SpeedText", &Pause::SpeedText)
        .Field("SpendText", &Pause::SpendText)
        .Field("MaxHpText", &Pause::MaxHpText)
        .Field("TimeText", &Pause::TimeText)
        .Field("DamageText", &Pause::DamageText)
        .Field("HPTOSUNText", &Pause::HPTOSUNText)
        .Field("SpeedNumText", &Pause::SpeedNumText)
        .Field("PauseWindow", &Pause::PauseWindow)
        .Field("SensitivitySlider", &Pause::SensitivitySlider)
        .Field("SensitivityText", &Pause::SensitivityText)
        .Field("ModifierToggle", &Pause::ModifierToggle)
        .Field("ModifierUI", &Pause::ModifierUI);
    t.Method("OnPause", &Pause::OnPause)
        .Method("Back", &Pause::Back)
        .Method("OnSpeed", &Pause::OnSpeed)
        .Method("OnAdd", &Pause::OnAdd)
        .Method("OnSub", &Pause::OnSub)
        .Method("HPTOSUN", &Pause::HPTOSUN)
        .Method("OnSensitivityChanged", &Pause::OnSensitivityChanged)
        .Method("OnModifierToggleChanged", &Pause::OnModifierToggleChanged);
}

std::string Pause::HpLabel(float hp) {
    return engine::fmtx::Composite("血量:<color=red>{0}点</color>", hp);
}
std::string Pause::MaxHpLabel(float maxHp) {
    return engine::fmtx::Composite("上限:<color=yellow>{0}点</color>", maxHp);
}
std::string Pause::TimeLabel(double seconds) {
    return engine::fmtx::Composite("时间:<color=cyan>{0:F2}秒</color>", seconds);
}
// Damage dealt is accumulated as a negative number, so a total of -250 is shown as 250.
std::string Pause::DamageLabel(float bulletDamage) {
    // Adding zero turns the negated zero of a battle without hits into a plain 0.
    return engine::fmtx::Composite("伤害:<color=yellow>{0}点</color>", -bulletDamage + 0.f);
}
std::string Pause::SpendLabel(int64_t spend) {
    return engine::fmtx::Composite("消费:<color=green>{0}阳光</color>", spend);
}
std::string Pause::ExchangeLabel(int32_t left) {
    return engine::fmtx::Composite("血量换阳光(剩余{0}次)", left);
}

// Pausing is refused after death and while the debug console is open, and OnTick leaves the time
// scale alone in both cases.
bool Pause::Blocked() {
    return GameManager::gameState == GameManager::GameStateType::Dead || DebugScript::DebugUIActive;
}

void Pause::SetLabel(const engine::Handle<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->text = std::move(text);
}

void Pause::OnActivate() {
    // Only the label: on a phone the slider sizes the interface when it is moved, and doing so
    // here would undo the shape the game manager gave the canvases for this screen.
    if (engine::Slider* slider = SensitivitySlider.get())
        SetLabel(SensitivityText, SensitivityLabel(slider->value()));
    // The callbacks capture a handle instead of the raw pointer, so a call that arrives after this
    // component is gone finds it empty and does nothing.
    engine::Handle<Pause> self = this;
    focusListener_ = engine::WindowFocus::Subscribe([self](bool hasFocus) {
        if (Pause* pause = self.get(); pause && !hasFocus) pause->OnPause();
    });
    // A phone's game leaving the screen loses its focus just as a desktop window does.
    lifecycleListener_ = engine::AppLifecycle::Subscribe([self](engine::AppLifecycleEvent e) {
        if (Pause* pause = self.get(); pause && engine::AppLifecycle::IsLeaving(e)) pause->OnPause();
    });
}

// Both listeners are registered outside the scene, so they have to be removed by hand.
void Pause::OnDestroyed() {
    engine::WindowFocus::Unsubscribe(focusListener_);
    engine::AppLifecycle::Unsubscribe(lifecycleListener_);
}

void Pause::OnTick() {
    // The label is written before the keys are read, so a speed step made by key appears on the
    // next tick.
    SetLabel(SpeedNumText, engine::fmtx::FormatGeneral(TargetSpeed) + "x");
    // Skipped while paused or blocked, since it would otherwise set time running again behind the
    // open window.
    if (!isPause && !Blocked()) engine::Time::SetTimeScale(RunningScale());
    // Escape opens the window but doesn't close it: once the scale is 0, OnPause returns early.
    if (KeyPressed(KeyCode::Escape)) OnPause();
    // Comma raises the speed and period lowers it; if both are pressed in one tick, only the raise
    // happens.
    if (KeyPressed(KeyCode::Comma) || KeyPressed(KeyCode::JoystickButton9))
        OnAdd();
    else if (KeyPressed(KeyCode::Period) || KeyPressed(KeyCode::JoystickButton8))
        OnSub();
    // Sensitivity keys act only while the game is paused, in steps of 0.25, with the lowering keys
    // taking precedence.
    if (engine::Slider* slider = SensitivitySlider.get(); slider && isPause) {
        if (KeyPressed(KeyCode::JoystickButton4) || KeyPressed(KeyCode::Q))
            slider->SetValue(slider->value() - 0.25f);
        else if (KeyPressed(KeyCode::JoystickButton5) || KeyPressed(KeyCode::E))
            slider->SetValue(slider->value() + 0.25f);
    }
    if (KeyPressed(KeyCode::F11)) HandleFullScreenKey();
    if (GameManager::gameState != GameManager::GameStateType::Dead &&
        (KeyPressed(KeyCode::Space) || KeyPressed(KeyCode::JoystickButton6) ||
         KeyPressed(KeyCode::JoystickButton7))) {
        const float scale = engine::Time::timeScale();
        // A scale of 1 or TargetSpeed means the game is running, so these keys pause it. Otherwise
        // they resume it, which makes them a toggle, unlike Escape.
        if (scale == 1.f || scale == TargetSpeed) {
            OnPause();
        } else {
            if (DebugScript::DebugUIActive) return;  // the console keeps the game paused
            // Scale first, sound second: the resume sound is requested with time already running.
            engine::Time::SetTimeScale(RunningScale());
            isPause = false;
            GameManager::PlaySound(sfx::PauseClose, 1.f);
            if (engine::SceneObject* window = PauseWindow.get()) window->SetActive(false);
        }
    }
    if (engine::Text* label = SpeedText.get()) {
        label->text = Speed ? "原速" : "加速";
        label->color = Speed ? kGold : kGreen;
    }
}

void Pause::HandleFullScreenKey() {
    using engine::FullScreenMode;
    using engine::Screen;
    if (Screen::fullScreenMode() == FullScreenMode::ExclusiveFullScreen)
        Screen::SetFullScreenMode(FullScreenMode::FullScreenWindow);
    else if (Screen::fullScreenMode() == FullScreenMode::FullScreenWindow)
        Screen::SetFullScreenMode(FullScreenMode::ExclusiveFullScreen);
    // The switch above is a request the window takes at the next frame, so this reads the mode the
    // key was pressed in: a full-screen window steps down to 1280 x 720, that to 854 x 480, and
    // any other window goes to the display's own size.
    if (Screen::fullScreenMode() == FullScreenMode::FullScreenWindow) {
        Screen::SetResolution(1280, 720, FullScreenMode::Windowed);
    } else if (Screen::width() == 1280 && Screen::height() == 720) {
        // From a full-screen window the presses lead to 1280 x 720, then 854 x 480. That size
        // matches neither test, so the next press returns to the display's size.
        Screen::SetResolution(854, 480, FullScreenMode::Windowed);
    } else {
        const engine::Resolution display = Screen::currentResolution();
        Screen::SetResolution(display.width, display.height, FullScreenMode::FullScreenWindow);
    }
}

void Pause::OnPause() {
    const float scale = engine::Time::timeScale();
    // Also absorbs repeated calls: when a phone reports both lost focus and leaving the screen,
    // the second call finds scale 0 and plays no second sound. Exact comparison works because the
    // speed steps of 0.5 and 1 are held exactly by a float.
    if (Blocked() || (scale != 1.f && scale != TargetSpeed)) return;
    isPause = true;
    // Requested before time stops, for the same reason that RefusalFeedback lifts the scale around
    // its sound.
    GameManager::PlaySound(sfx::PauseOpen, 1.f);
    engine::Time::SetTimeScale(0.f);
    if (engine::SceneObject* window = PauseWindow.get()) window->SetActive(true);
    FillStatistics();
}

// Takes a snapshot at the moment of pausing. Nothing refreshes it per tick, so code that changes a
// figure while the window is open must update the label itself, as HPTOSUN does.
void Pause::FillStatistics() {
    SetLabel(HpText, HpLabel(Player::CurHp));
    SetLabel(MaxHpText, MaxHpLabel(Player::MaxHp));
    SetLabel(TimeText, TimeLabel(Spawn::TotalTimer));
    SetLabel(DamageText, DamageLabel(GameManager::BulletDamage));
    SetLabel(SpendText, SpendLabel(GameManager::Spend));
    SetLabel(HPTOSUNText, ExchangeLabel(Num));
}

void Pause::Back() {
    // The console holds the game paused, so the window can't restart time while it is open.
    if (DebugScript::DebugUIActive) return;
    engine::Time::SetTimeScale(RunningScale());
    isPause = false;
    GameManager::PlaySound(sfx::PauseBack, 1.f);
    if (engine::SceneObject* window = PauseWindow.get()) window->SetActive(false);
}

void Pause::OnSpeed() {
    // Flips the flag and nothing more. The scale follows on the next running tick, or in Back when
    // the game is paused.
    Speed = !Speed;
}

// From 2 the steps go 2.5, 3, 4, 5, 6 and stop there: half steps below 3, whole steps from 3 on.
void Pause::OnAdd() {
    if (TargetSpeed < 3.f)
        TargetSpeed += 0.5f;
    else if (TargetSpeed < 6.f)
        TargetSpeed += 1.f;
}

void Pause::OnSub() {
    // Whole steps down, so 2.5 leads to 1.5 and then 0.5. A speed of 1 or less stays as it is,
    // which keeps the result above zero.
    if (TargetSpeed > 1.f) TargetSpeed -= 1.f;
}

void Pause::RefusalFeedback() {
    // The refusal sounds at running speed; the game stays paused.
    engine::Time::SetTimeScale(1.f);
    GameManager::PlaySound(sfx::RefuseBuzz, 0.5f);
    engine::Time::SetTimeScale(0.f);
}

// Trades half of the current and maximum health for sun, a limited number of times. It needs both
// values above 100 and is refused with a sound when both are 100 or less; with one on each side,
// nothing happens.
void Pause::HPTOSUN() {
    Player* player = sceneObject().world().FindComponent<Player>();
    if (Num < 1) {
        RefusalFeedback();
        return;
    }
    if (player && Player::CurHp > 100.f && Player::MaxHp > 100.f) {
        Num -= 1;
        // Both amounts are half of the values published at the time of each call, passed as
        // negative changes.
        player->ChangeHealth(-0.5f * Player::CurHp, false);
        player->ChangeMaxHealth(-0.5f * Player::MaxHp);
        // The published health is still the one from before the trade: the sun is what was given.
        GameManager::Sun += static_cast<uint32_t>(Player::CurHp) >> 1;
        // The labels are rewritten before Back closes the window and lets time run again.
        SetLabel(HpText, HpLabel(Player::CurHp));
        SetLabel(MaxHpText, MaxHpLabel(Player::MaxHp));
        SetLabel(HPTOSUNText, ExchangeLabel(Num));
        Back();
    } else if (Player::CurHp <= 100.f && Player::MaxHp <= 100.f) {
        RefusalFeedback();
    }
}

// One slider serves two purposes: on Android it sets the scaling match of the game manager's
// canvases, elsewhere the aiming sensitivity. The value is read before the range is changed, so
// the same number reaches the canvases and the label.
void Pause::OnSensitivityChanged() {
    engine::Slider* slider = SensitivitySlider.get();
    if (!slider) return;
    const float v = slider->value();
    const bool phone = engine::Application::platform() == engine::PlatformKind::Android;
    if (phone) {
        slider->SetMinValue(0.f);
        slider->SetMaxValue(1.f);
        if (GameManager* manager = GameManager::instance.get())
            for (const auto& canvas : manager->canvas)
                if (engine::Canvas* c = canvas.get())
                    if (auto* scaler = c->GetComponent<engine::CanvasScaler>())
                        scaler->matchWidthOrHeight = v;
    } else {
        BarrettCollimator::Sensitivity = v;
    }
    SetLabel(SensitivityText, SensitivityLabel(v));
}

std::string Pause::SensitivityLabel(float v) {
    const bool phone = engine::Application::platform() == engine::PlatformKind::Android;
    return (phone ? "界面大小:" : "准星灵敏度:") + engine::fmtx::FormatFixed(v, 2);
}

void Pause::OnModifierToggleChanged() {
    engine::Toggle* toggle = ModifierToggle.get();
    // Without a toggle the panel is hidden.
    if (engine::SceneObject* panel = ModifierUI.get()) panel->SetActive(toggle && toggle->isOn());
}

// Must stay in step with the initial values at the top, so that a reset equals a fresh start.
void Pause::ResetClassState() {
    Speed = false;
    isPause = false;
    TargetSpeed = 2.f;
}

namespace {
// The constant exists for its initializer, which registers the reset during static initialization
// without anyone having to call it.
const bool kClassStateRegistered = engine::ClassState::Register(&Pause::ResetClassState);
}  // namespace

#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

// The pause menu. While the battle runs it owns the time scale: 1, or the target speed in
// fast-forward, and 0 while paused. Paused, it shows the statistics, trades health for sun a few
// times a battle, sets the crosshair's sensitivity (the interface size on phones) and opens the
// custom spawn panel. Losing the window's focus pauses the battle.
class Pause : public engine::Component {
    ENGINE_COMPONENT(Pause, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Pause>& t);

    // Back to the values a fresh run starts with.
    static void ResetClassState();

    static bool Speed;
    static bool isPause;
    static float TargetSpeed;

    int32_t Num = 5;
    engine::Handle<engine::Text> HpText;
    engine::Handle<engine::Text> SpeedText;
    engine::Handle<engine::Text> SpendText;
    engine::Handle<engine::Text> MaxHpText;
    engine::Handle<engine::Text> TimeText;
    engine::Handle<engine::Text> DamageText;
    engine::Handle<engine::Text> HPTOSUNText;
    engine::Handle<engine::Text> SpeedNumText;
    engine::Handle<engine::SceneObject> PauseWindow;
    engine::Handle<engine::Slider> SensitivitySlider;
    engine::Handle<engine::Text> SensitivityText;
    engine::Handle<engine::Toggle> ModifierToggle;
    engine::Handle<engine::SceneObject> ModifierUI;

    void OnActivate() override;
    void OnTick() override;
    void OnDestroyed() override;

    void OnPause();
    // Resumes the game.
    void Back();
    // Toggles fast-forward; the new time scale takes effect at the next frame tick or on resume.
    void OnSpeed();
    void OnAdd();
    void OnSub();
    // Trades half of the character's health and maximum health for sun, a few times a battle.
    void HPTOSUN();
    void OnSensitivityChanged();
    void OnModifierToggleChanged();

    // The statistics texts, as the window shows them.
    static std::string HpLabel(float hp);
    static std::string MaxHpLabel(float maxHp);
    static std::string TimeLabel(double seconds);
    static std::string DamageLabel(float bulletDamage);
    static std::string SpendLabel(int64_t spend);
    static std::string ExchangeLabel(int32_t left);

private:
    static bool Blocked();
    static float RunningScale() { return Speed ? TargetSpeed : 1.f; }
    void RefusalFeedback();
    void FillStatistics();
    void HandleFullScreenKey();
    void SetLabel(const engine::Handle<engine::Text>& label, std::string text);
    // The slider's label: interface size on a phone, crosshair sensitivity elsewhere.
    static std::string SensitivityLabel(float v);

    int focusListener_ = 0;
    int lifecycleListener_ = 0;
};

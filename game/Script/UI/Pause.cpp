#include "Script/UI/Pause.h"

#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "SoundIds.h"
#include "engine/core/ClassState.h"
#include "engine/core/Format.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

bool Pause::Speed = false;
bool Pause::isPause = false;
float Pause::TargetSpeed = 2.f;

void Pause::Describe(engine::TypeBuilder<Pause>& t) {
    t.Field("Num", &Pause::Num);
    t.Field("HpText", &Pause::HpText);
    t.Field("MaxHpText", &Pause::MaxHpText);
    t.Field("HPTOSUNText", &Pause::HPTOSUNText);
    t.Field("PauseWindow", &Pause::PauseWindow);
}

void Pause::OnPause() {
    const float scale = engine::Time::timeScale();
    if (GameManager::gameState == GameManager::GameStateType::Dead) return;
    if (scale != 1.f && scale != TargetSpeed) return;
    isPause = true;
    GameManager::PlaySound(sfx::PauseOpen, 1.f);
    engine::Time::SetTimeScale(0.f);
    if (engine::SceneObject* window = PauseWindow.get()) window->SetActive(true);
    if (engine::Text* t = HpText.get())
        t->text = engine::fmtx::Composite("血量:<color=red>{0}点</color>", Player::CurHp);
    if (engine::Text* t = MaxHpText.get())
        t->text = engine::fmtx::Composite("上限:<color=yellow>{0}点</color>", Player::MaxHp);
    if (engine::Text* t = HPTOSUNText.get()) t->text = engine::fmtx::Composite("血量换阳光(剩余{0}次)", Num);
}

void Pause::Back() {
    // The debug console's refusal comes with the console itself.
    engine::Time::SetTimeScale(Speed ? TargetSpeed : 1.f);
    isPause = false;
    GameManager::PlaySound(sfx::PauseBack, 1.f);
    if (engine::SceneObject* window = PauseWindow.get()) window->SetActive(false);
}

void Pause::OnSpeed() {
    Speed = !Speed;
}

void Pause::RefusalFeedback() {
    // The refusal sounds at running speed; the game stays paused.
    engine::Time::SetTimeScale(1.f);
    GameManager::PlaySound(sfx::RefuseBuzz, 0.5f);
    engine::Time::SetTimeScale(0.f);
}

void Pause::HPTOSUN() {
    Player* player = sceneObject().world().FindComponent<Player>();
    if (Num < 1) {
        RefusalFeedback();
        return;
    }
    if (player && Player::CurHp > 100.f && Player::MaxHp > 100.f) {
        Num -= 1;
        player->ChangeHealth(-0.5f * Player::CurHp, false);
        player->ChangeMaxHealth(-0.5f * Player::MaxHp);
        // The published health is still the one from before the trade: the sun is what was given.
        GameManager::Sun += static_cast<uint32_t>(Player::CurHp) >> 1;
        if (engine::Text* t = HpText.get())
            t->text = engine::fmtx::Composite("血量:<color=red>{0}点</color>", Player::CurHp);
        if (engine::Text* t = MaxHpText.get())
            t->text = engine::fmtx::Composite("上限:<color=yellow>{0}点</color>", Player::MaxHp);
        if (engine::Text* t = HPTOSUNText.get())
            t->text = engine::fmtx::Composite("血量换阳光(剩余{0}次)", Num);
        Back();
    } else if (Player::CurHp <= 100.f && Player::MaxHp <= 100.f) {
        RefusalFeedback();
    }
}

void Pause::ResetClassState() {
    Speed = false;
    isPause = false;
    TargetSpeed = 2.f;
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&Pause::ResetClassState);
}  // namespace

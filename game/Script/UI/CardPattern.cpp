/*
 * Holds the steps shared by the cards: testing a use, starting it, paying for it and drawing its
 * state. For a use, MayUse comes first, StartUse follows, and Pay takes the price; the lock stays
 * the caller's to set. State lives in the caller's timer and waitTime and in GameManager's sun,
 * spending and game state. The display setters accept null objects and do nothing with them.
 */
#include "Script/UI/CardPattern.h"

#include <cmath>
#include <string>

#include "Script/GameManager.h"
#include "Script/RunTally.h"
#include "SoundIds.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace cardpattern {

bool KeyUsed(engine::KeyCode key) {
    return engine::input::KeyPressed(key) && !GameManager::DebugMode && engine::Time::timeScale() != 0.f;
}

bool GameOver() {
    return GameManager::gameState == GameManager::GameStateType::Dead;
}

void PlayAccepted() {
    GameManager::PlaySound(sfx::CardChime, 0.5f);
}

void PlayRefused() {
    GameManager::PlaySound(sfx::RefuseBuzz, 0.5f);
}

void Pay(uint32_t price) {
    // Sun is unsigned, so the caller must already have checked that it covers the price, or the
    // subtraction would wrap.
    GameManager::Sun -= price;
    GameManager::Spend += price;
    RunTally::CountCardUse();
}

float CooldownFill(float timer, float waitTime) {
    const float ratio = timer / waitTime;
    // 0 / 0 only happens before any time has passed on a card never used: it stays uncovered.
    if (std::isnan(ratio)) return 0.f;
    // 15 of 60 seconds gives 0.75; a zero waitTime with time passed gives infinity, clamped to 1,
    // hence 0.
    return 1.f - engine::math::Clamp(ratio, 0.f, 1.f);
}

engine::Handle<engine::SceneObject> Child(const engine::Component& card, std::string_view name) {
    engine::Transform* child = card.transform().Find(name);
    return child ? &child->sceneObject() : nullptr;
}

float Fill(const engine::SceneObject* progressBar) {
    const auto* image = progressBar ? progressBar->GetComponent<engine::Image>() : nullptr;
    return image ? image->fillAmount : 0.f;
}

void SetFill(engine::SceneObject* progressBar, float fill) {
    if (auto* image = progressBar ? progressBar->GetComponent<engine::Image>() : nullptr)
        image->fillAmount = fill;
}

void SetActive(engine::SceneObject* object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

void ShowPrice(engine::Text* label, uint32_t price) {
    if (label) label->text = std::to_string(price);
}

float ShowCooldown(engine::SceneObject* progressBar, engine::SceneObject* darkbg, bool covered, float timer,
                   float waitTime) {
    const float fill = covered ? 1.f : CooldownFill(timer, waitTime);
    SetFill(progressBar, fill);
    // The exact comparison works because a finished cooldown clamps to 1 and 1 - 1 is exactly 0.
    SetActive(darkbg, fill != 0.f);
    return fill;
}

bool MayUse(bool locked, uint32_t price) {
    if (GameOver() || locked || GameManager::Sun < price) {
        PlayRefused();
        return false;
    }
    return true;
}

void StartUse(float& timer, float& waitTime, float cooldown) {
    timer = 0.f;
    PlayAccepted();
    waitTime = cooldown;
}

}  // namespace cardpattern

/*
 * Runs a storm card and draws its cooldown. InRain starts the storm, locks the card and launches
 * two routines: one clears the storm flags after 5 seconds, the other unlocks after 30. The storm
 * flags are static members of Thundering and ThunderingParticleController, so they outlast the
 * component and are cleared on activation. OnTick advances the timer, which serves the fill only.
 */
#include "Script/UI/Card_minus_one.h"

#include <string>

#include "Script/GameManager.h"
#include "Script/Prop/Thundering.h"
#include "Script/Prop/ThunderingParticleController.h"
#include "Script/RunTally.h"
#include "SoundIds.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

namespace {
constexpr float kCooldown = 30.f;
// Must stay shorter than kCooldown: otherwise a second storm could start while the first one's
// routine is pending, and that routine would end it early.
constexpr float kStormLength = 5.f;
}  // namespace

void Card_minus_one::Describe(engine::TypeBuilder<Card_minus_one>& t) {
    t.Field("timer", &Card_minus_one::timer)
        .Field("waitTime", &Card_minus_one::waitTime)
        .Field("Price", &Card_minus_one::Price)
        .Field("PriceText", &Card_minus_one::PriceText)
        .Method("InRain", &Card_minus_one::InRain);
}

void Card_minus_one::OnActivate() {
    engine::Transform* dark = transform().Find("Dark");
    engine::Transform* progress = transform().Find("Progress");
    darkbg = dark ? &dark->sceneObject() : nullptr;
    progressBar = progress ? &progress->sceneObject() : nullptr;
    iscooling = false;
    // A storm cut short by a reload must not leave the next battle striking or the card's fill open.
    ThunderingParticleController::isStart = false;
    Thundering::isThundering = false;
}

void Card_minus_one::OnTick() {
    if (engine::input::KeyPressed(engine::KeyCode::BackQuote) && !GameManager::DebugMode &&
        engine::Time::timeScale() != 0.f)
        InRain();

    if (PriceText) PriceText->text = Price == 0 ? "免费" : std::to_string(Price);

    timer += engine::Time::deltaTime();

    const float fill = ProgressFill();
    if (progressBar)
        if (auto* image = progressBar->GetComponent<engine::Image>()) image->fillAmount = fill;
    if (darkbg) darkbg->SetActive(fill != 0.f);

    if (iscooling && waitTime <= 0.f) waitTime = 0.f;
}

float Card_minus_one::ProgressFill() const {
    // Paying may drop the sun below the price; the storm flag keeps the cooldown fill showing for
    // those first seconds instead of full cover.
    if (GameManager::Sun < Price && !Thundering::isThundering) return 1.f;
    // Never used yet (or a zero cooldown): nothing left to wait for.
    if (waitTime == 0.f) return 0.f;
    // 12 seconds into a 30-second cooldown gives 1 - 0.4 = 0.6.
    return 1.f - engine::math::Clamp(timer / waitTime, 0.f, 1.f);
}

void Card_minus_one::InRain() {
    if (iscooling || GameManager::Sun < Price || GameManager::gameState == GameManager::GameStateType::Dead) {
        GameManager::PlaySound(sfx::RefuseBuzz, 0.5f);
        return;
    }
    timer = 0.f;
    GameManager::PlaySound(sfx::Storm, 1.f);
    waitTime = kCooldown;

    Thundering::StartThundering();
    Thundering::isThundering = true;
    iscooling = true;

    // The storm is a gift: its price, if the scene sets one, is not counted as spent.
    GameManager::Sun -= Price;
    // Called directly because cardpattern::Pay, which also counts the use, would add the price to
    // the spending.
    RunTally::CountCardUse();

    StartRoutine(DelayedAction(kStormLength));
    StartRoutine(DelayedCardAction(kCooldown));
}

engine::Routine Card_minus_one::DelayedAction(float delay) {
    co_await engine::WaitSeconds(delay);
    ThunderingParticleController::isStart = false;
    Thundering::isThundering = false;
}

engine::Routine Card_minus_one::DelayedCardAction(float delay) {
    co_await engine::WaitSeconds(delay);
    iscooling = false;
}

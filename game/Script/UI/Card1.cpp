/*
 * Sells a timed sniper mode: the key or the Barrett method checks the lock and price, pays,
 * switches Fire::BarrettMode on and starts a routine. When the delay ends, that routine switches
 * the mode off, drops the cherry and unlocks the card. The tick only handles the key and the
 * display; the routine, not timer, decides when the card is free.
 */
#include "Script/UI/Card1.h"

#include "Script/GameManager.h"
#include "Script/GamepadScript.h"
#include "Script/Player/Fire.h"
#include "Script/UI/BarrettCollimator.h"
#include "Script/UI/CardPattern.h"
#include "SoundIds.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace {
constexpr float kSniperSeconds = 10.f;
}  // namespace

void Card1::Describe(engine::TypeBuilder<Card1>& t) {
    t.Field("timer", &Card1::timer);
    t.Field("waitTime", &Card1::waitTime);
    t.Field("Price", &Card1::Price);
    t.Field("PriceText", &Card1::PriceText);
    t.Field("CherryBulllet", &Card1::CherryBulllet);
    t.Method("Barrett", &Card1::Barrett);
}

void Card1::OnActivate() {
    darkbg = cardpattern::Child(*this, "Dark");
    progressBar = cardpattern::Child(*this, "Progress");
    iscooling = false;
    justSpent = false;
    Fire::BarrettMode = false;
}

void Card1::OnTick() {
    if (cardpattern::KeyUsed(engine::KeyCode::Alpha2)) Barrett();
    cardpattern::ShowPrice(PriceText.get(), Price);
    timer += engine::Time::deltaTime();

    // justSpent keeps the payment from showing as a full cover: with 250 sun and a price of 200,
    // the 50 left is below the price, yet the cooldown should be what is seen.
    cardpattern::ShowCooldown(progressBar.get(), darkbg.get(), GameManager::Sun < Price && !justSpent, timer,
                              waitTime);

    if (iscooling && waitTime <= 0.f) waitTime = 0.f;
}

void Card1::Barrett() {
    if (!cardpattern::MayUse(justSpent || iscooling, Price)) return;
    cardpattern::StartUse(timer, waitTime, kSniperSeconds);
    iscooling = true;
    justSpent = true;

    cardpattern::Pay(Price);

    Fire::BarrettMode = true;
    // The routine waits as long as the cooldown given to StartUse, so the mode and the lock end
    // with the display.
    StartRoutine(DelayedAction(kSniperSeconds));
}

// Called when the delay ends, so the cherry lands where the player aims then, not where they aimed
// on use. Without a camera the mouse branch falls back to the world origin.
engine::Vec3 Card1::TargetPoint() {
    if (GamepadScript::IsControllerConnected) return BarrettCollimator::tp;
    const engine::Camera* camera = engine::Camera::main();
    engine::Vec3 p = camera ? camera->ScreenToWorldPoint(engine::input::mousePosition()) : engine::Vec3{};
    p.z = 0.f;
    return p;
}

engine::Routine Card1::DelayedAction(float delaySeconds) {
    co_await engine::WaitSeconds(delaySeconds);
    iscooling = false;
    Fire::BarrettMode = false;
    engine::Instantiate(CherryBulllet, TargetPoint(), engine::Vec3{});
    GameManager::PlaySound(sfx::CobLaunch, 0.75f);
    justSpent = false;
}

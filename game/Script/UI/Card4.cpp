/*
 * Sells a storm that ends before its card is ready again. FrostStorm checks the lock and price,
 * pays, sets the storm component's class-wide mode flag and starts two independent routines, one
 * to end the storm and one to free the card. The tick handles the key, the price label and the
 * cover.
 */
#include "Script/UI/Card4.h"

#include "Script/FrostStorm.h"
#include "Script/GameManager.h"
#include "Script/UI/CardPattern.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace {
constexpr float kStormSeconds = 15.f;
// Keep this at least as long as kStormSeconds. With a 10 second lock, a second storm started at 10
// would be cut off at 15 by the first one's routine.
constexpr float kCooldown = 30.f;
}  // namespace

// Inside the card the name FrostStorm is its action; the storm component is ::FrostStorm.

void Card4::Describe(engine::TypeBuilder<Card4>& t) {
    t.Field("timer", &Card4::timer);
    t.Field("waitTime", &Card4::waitTime);
    t.Field("Price", &Card4::Price);
    t.Field("PriceText", &Card4::PriceText);
    t.Method("FrostStorm", &Card4::FrostStorm);
}

void Card4::OnActivate() {
    darkbg = cardpattern::Child(*this, "Dark");
    progressBar = cardpattern::Child(*this, "Progress");
    iscooling = false;
    justSpent = false;
    ::FrostStorm::FrostStormMode = false;
}

void Card4::OnTick() {
    if (cardpattern::KeyUsed(engine::KeyCode::Alpha5)) FrostStorm();
    cardpattern::ShowPrice(PriceText.get(), Price);
    timer += engine::Time::deltaTime();

    // justSpent lets the cooldown show even when the payment leaves less sun than the price.
    cardpattern::ShowCooldown(progressBar.get(), darkbg.get(), GameManager::Sun < Price && !justSpent, timer,
                              waitTime);

    if (iscooling && waitTime <= 0.f) waitTime = 0.f;
}

void Card4::FrostStorm() {
    if (!cardpattern::MayUse(justSpent || iscooling, Price)) return;
    cardpattern::StartUse(timer, waitTime, kCooldown);
    iscooling = true;
    justSpent = true;

    cardpattern::Pay(Price);

    ::FrostStorm::FrostStormMode = true;
    // Both waits start now, so the storm stops at 15 seconds and the card unlocks at 30, not at
    // 45.
    StartRoutine(DelayedAction(kStormSeconds));
    StartRoutine(DelayedCardAction(kCooldown));
}

engine::Routine Card4::DelayedAction(float delaySeconds) {
    co_await engine::WaitSeconds(delaySeconds);
    ::FrostStorm::FrostStormMode = false;
}

engine::Routine Card4::DelayedCardAction(float delaySeconds) {
    co_await engine::WaitSeconds(delaySeconds);
    iscooling = false;
    justSpent = false;
}

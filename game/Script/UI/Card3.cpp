/*
 * Sells a timed sound-wave mode whose price climbs with use. SoundWave pays the current Price,
 * counts the use and turns Fire::SoundWaveMode on; its routine turns the mode off and unlocks the
 * card. Each tick derives Price afresh from OriginPrice and UsageCount, so those two hold the real
 * pricing state. Activation clears the lock and the mode but keeps the count.
 */
#include "Script/UI/Card3.h"

#include <algorithm>

#include "Script/GameManager.h"
#include "Script/Player/Fire.h"
#include "Script/UI/CardPattern.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace {
constexpr float kWaveSeconds = 15.f;
constexpr uint64_t kRisePerUse = 50;
constexpr uint64_t kMostRise = 9600;
}  // namespace

void Card3::Describe(engine::TypeBuilder<Card3>& t) {
    t.Field("timer", &Card3::timer);
    t.Field("waitTime", &Card3::waitTime);
    t.Field("OriginPrice", &Card3::OriginPrice);
    t.Field("Price", &Card3::Price);
    t.Field("UsageCount", &Card3::UsageCount);
    t.Field("PriceText", &Card3::PriceText);
    t.Method("SoundWave", &Card3::SoundWave);
}

uint32_t Card3::PriceAfter(uint32_t originPrice, uint32_t usageCount) {
    // The product is 64-bit, so a huge count cannot wrap before the cap applies. From a base of
    // 400, 3 uses give 550, and 192 or more give 10000.
    return originPrice + static_cast<uint32_t>(std::min(kRisePerUse * usageCount, kMostRise));
}

void Card3::OnActivate() {
    darkbg = cardpattern::Child(*this, "Dark");
    progressBar = cardpattern::Child(*this, "Progress");
    iscooling = false;
    justSpent = false;
    Fire::SoundWaveMode = false;
}

void Card3::OnTick() {
    // The key pays the price shown since the last tick; the label then shows the next use's.
    if (cardpattern::KeyUsed(engine::KeyCode::Alpha4)) SoundWave();
    // Overwrites any value set in Price directly; to change the cost, set OriginPrice.
    Price = PriceAfter(OriginPrice, UsageCount);
    cardpattern::ShowPrice(PriceText.get(), Price);
    timer += engine::Time::deltaTime();

    cardpattern::ShowCooldown(progressBar.get(), darkbg.get(), GameManager::Sun < Price && !justSpent, timer,
                              waitTime);

    if (iscooling && waitTime <= 0.f) waitTime = 0.f;
}

void Card3::SoundWave() {
    if (!cardpattern::MayUse(justSpent || iscooling, Price)) return;
    cardpattern::StartUse(timer, waitTime, kWaveSeconds);
    iscooling = true;
    justSpent = true;
    // Raising the count here does not touch Price until the next recomputation, so Pay below still
    // charges the old amount: 400 for the first use, then 450.
    UsageCount += 1;

    cardpattern::Pay(Price);

    Fire::SoundWaveMode = true;
    StartRoutine(DelayedAction(kWaveSeconds));
}

engine::Routine Card3::DelayedAction(float delaySeconds) {
    co_await engine::WaitSeconds(delaySeconds);
    iscooling = false;
    Fire::SoundWaveMode = false;
    justSpent = false;
}

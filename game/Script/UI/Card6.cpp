/*
 * Runs a card that plants five puff-shrooms in one column and then locks itself for a minute. Each
 * tick reprices the card before it reads the key, so a key use is checked and charged at the price
 * just computed. An accepted use restarts the timer, plants, locks, pays and starts the routine
 * that unlocks. The timer only drives the display; iscooling alone decides whether the cooldown
 * blocks a use.
 */
#include "Script/UI/Card6.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "Script/Prop/PuffShroom.h"
#include "Script/UI/CardPattern.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kCooldown = 60.f;
constexpr float kBelowRow = -0.5f;  // the puff-shrooms stand half a unit below the row heights
// Paired by index with kOrders: lower plants get higher orders and so are drawn in front. Offset
// 3.6 stands at y 3.1 with order 4, offset -3.6 at y -4.1 with order 8.
constexpr std::array<float, 5> kOffsets = {0.f, 1.8f, 3.6f, -1.8f, -3.6f};
constexpr std::array<int, 5> kOrders = {6, 5, 4, 7, 8};

}  // namespace

void Card6::Describe(engine::TypeBuilder<Card6>& t) {
    t.Field("timer", &Card6::timer);
    t.Field("waitTime", &Card6::waitTime);
    t.Field("Price", &Card6::Price);
    t.Field("PriceText", &Card6::PriceText);
    t.Method("Gigantic", &Card6::Gigantic);
}

void Card6::OnActivate() {
    darkbg = cardpattern::Child(*this, "Dark");
    progressBar = cardpattern::Child(*this, "Progress");
    iscooling = false;
}

void Card6::OnTick() {
    // Sun 1600 gives 800 and sun 700 gives 500, so the price exceeds the sun only below 500.
    Price = std::max(GameManager::Sun / 2, 500u);
    if (cardpattern::KeyUsed(engine::KeyCode::Alpha7)) Gigantic();
    cardpattern::ShowPrice(PriceText.get(), Price);
    timer += engine::Time::deltaTime();

    // While the card is locked, too little sun does not force full cover, so the running cooldown
    // stays visible.
    cardpattern::ShowCooldown(progressBar.get(), darkbg.get(), GameManager::Sun < Price && !iscooling, timer,
                              waitTime);

    if (iscooling && waitTime <= 0.f) waitTime = 0.f;
}

void Card6::Gigantic() {
    if (!cardpattern::MayUse(iscooling, Price)) return;
    cardpattern::StartUse(timer, waitTime, kCooldown);

    if (const Player* player = sceneObject().world().FindComponent<Player>())
        RaiseColumn(player->transform().position());

    iscooling = true;
    cardpattern::Pay(Price);
    StartRoutine(DelayedCardAction(kCooldown));
}

void Card6::RaiseColumn(engine::Vec3 at) {
    const engine::Template* puffShroom =
        GameManager::Plants[static_cast<size_t>(GameManager::PlantType::GatlingPuffShroom)];
    for (size_t i = 0; i < kOffsets.size(); ++i) {
        engine::SceneObject* g = engine::Instantiate(
            puffShroom, engine::Vec3{at.x, kOffsets[i] + kBelowRow, at.z}, engine::Vec3{});
        if (!g) continue;
        if (auto* plant = g->GetComponent<PuffShroom>()) {
            plant->ContinuousAttack = true;
            plant->AttackInterval = engine::Random::RangeFloat(2.f, 3.5f);
        }
        if (auto* sprite = g->GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = kOrders[i];
    }
}

engine::Routine Card6::DelayedCardAction(float delaySeconds) {
    co_await engine::WaitSeconds(delaySeconds);
    iscooling = false;
}

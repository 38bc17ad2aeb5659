/*
 * Sells a column of five tall-nuts at the player's x position. Gigantic checks the lock and price,
 * raises the column, then locks the card, pays and starts the routine that unlocks it. RaiseColumn
 * creates the plants first, then sets their star flag, health and drawing order in separate
 * passes. The health bonus grows with the game clock kept by Spawn.
 */
#include "Script/UI/Card5.h"

#include <array>
#include <cstddef>

#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "Script/Prop/Tallnut.h"
#include "Script/Spawn.h"
#include "Script/UI/CardPattern.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kCooldown = 45.f;
constexpr float kStarChance = 0.25f;
// Heights in world coordinates, so the column spans the same stretch of the field wherever the
// character stands; lower tall-nuts are drawn over higher ones.
constexpr std::array<float, 5> kHeights = {0.f, 1.8f, 3.6f, -1.8f, -3.6f};
// Paired with kHeights by index, so the two must be edited together: the top plant at 3.6 gets
// order 2 and the bottom one at -3.6 gets 7.
constexpr std::array<int, 5> kOrders = {5, 4, 2, 6, 7};

}  // namespace

void Card5::Describe(engine::TypeBuilder<Card5>& t) {
    t.Field("timer", &Card5::timer);
    t.Field("waitTime", &Card5::waitTime);
    t.Field("Price", &Card5::Price);
    t.Field("PriceText", &Card5::PriceText);
    t.Field("PlantTallnut", &Card5::PlantTallnut);
    t.Method("Gigantic", &Card5::Gigantic);
}

int32_t Card5::HealthBonus(double totalTimer) {
    // One point per ten seconds, with the fraction dropped: 125 seconds give 12, and anything
    // under 20 gives 1. Clamping before the cast keeps the value within int32_t range.
    const auto tenth = static_cast<float>(totalTimer / 10.0);
    return static_cast<int32_t>(engine::math::Clamp(tenth, 1.f, 99999.f));
}

void Card5::OnActivate() {
    darkbg = cardpattern::Child(*this, "Dark");
    progressBar = cardpattern::Child(*this, "Progress");
    iscooling = false;
}

void Card5::OnTick() {
    if (cardpattern::KeyUsed(engine::KeyCode::Alpha6)) Gigantic();
    cardpattern::ShowPrice(PriceText.get(), Price);
    timer += engine::Time::deltaTime();

    // iscooling alone does the work here: while the card is locked, a shortage of sun does not
    // force the full cover.
    cardpattern::ShowCooldown(progressBar.get(), darkbg.get(), GameManager::Sun < Price && !iscooling, timer,
                              waitTime);

    if (iscooling && waitTime <= 0.f) waitTime = 0.f;
}

void Card5::Gigantic() {
    if (!cardpattern::MayUse(iscooling, Price)) return;
    cardpattern::StartUse(timer, waitTime, kCooldown);

    // Without a Player no column is raised, but the price is still paid and the card still locks
    // for the full cooldown.
    if (const Player* player = sceneObject().world().FindComponent<Player>())
        RaiseColumn(player->transform().position());

    iscooling = true;
    cardpattern::Pay(Price);
    StartRoutine(DelayedCardAction(kCooldown));
}

// Every setting is made before the tall-nuts' own activation, which reads them.
void Card5::RaiseColumn(engine::Vec3 at) const {
    std::array<engine::SceneObject*, kHeights.size()> plants{};
    for (size_t i = 0; i < kHeights.size(); ++i)
        plants[i] = engine::Instantiate(PlantTallnut, engine::Vec3{at.x, kHeights[i], at.z}, engine::Vec3{});

    for (engine::SceneObject* g : plants) {
        // The draw is made even for a plant that failed to appear, so each column uses five random
        // numbers. Each plant has its own one in four chance, so a column may hold several stars
        // or none.
        const bool star = engine::Random::RangeFloat(0.f, 1.f) <= kStarChance;
        if (auto* tallnut = g ? g->GetComponent<Tallnut>() : nullptr) tallnut->Star = star;
    }
    const int32_t bonus = HealthBonus(Spawn::TotalTimer);
    for (engine::SceneObject* g : plants) {
        if (auto* tallnut = g ? g->GetComponent<Tallnut>() : nullptr) {
            // Both values rise by the same amount, which keeps the gap between them as the
            // template set it.
            tallnut->Health += bonus;
            tallnut->currentHealth += static_cast<float>(bonus);
        }
    }
    for (size_t i = 0; i < plants.size(); ++i)
        if (auto* sprite = plants[i] ? plants[i]->GetComponent<engine::SpriteRenderer>() : nullptr)
            sprite->sortingOrder = kOrders[i];
}

engine::Routine Card5::DelayedCardAction(float delaySeconds) {
    co_await engine::WaitSeconds(delaySeconds);
    // This is the card's only timed unlock; timer and waitTime just feed the display.
    iscooling = false;
}

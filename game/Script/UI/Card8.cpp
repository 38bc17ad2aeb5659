/*
 * Adds guard satellites one use at a time and starts the cooldown when the limit is reached. Each
 * tick derives the price from the sun and the limit from the stage before testing the key. A use
 * counts the guards present in the world rather than keeping a tally, so a guard that has gone
 * frees its place.
 */
#include "Script/UI/Card8.h"

#include <algorithm>

#include "Script/Bullet/StarBullet.h"
#include "Script/GameManager.h"
#include "Script/Spawn.h"
#include "Script/UI/CardPattern.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

namespace {
constexpr float kCooldown = 45.f;
constexpr int64_t kMostGuards = 7;
}  // namespace

void Card8::Describe(engine::TypeBuilder<Card8>& t) {
    t.Field("MaxNum", &Card8::MaxNum);
    t.Method("CreateSatellite", &Card8::CreateSatellite);
}

void Card8::OnActivate() {
    Card::OnActivate();
    timer = 0.f;
    waitTime = 0.f;
}

void Card8::OnTick() {
    Card::OnTick();
    Price = std::max(GameManager::Sun / 10, 500u);
    // Stage 0 allows 1, stage 3 allows 4, and stage 6 or later 7; the 64-bit sum keeps the largest
    // stage from wrapping to 0.
    MaxNum = static_cast<int32_t>(std::min<int64_t>(int64_t{Spawn::TotalLevel} + 1, kMostGuards));
    if (cardpattern::KeyUsed(engine::KeyCode::Alpha9)) CreateSatellite();
}

size_t Card8::GuardCount() const {
    const std::vector<StarBullet*> stars = sceneObject().world().FindComponents<StarBullet>();
    return static_cast<size_t>(
        std::count_if(stars.begin(), stars.end(), [](const StarBullet* s) { return s->isGuard; }));
}

void Card8::CreateSatellite() {
    if (cardpattern::GameOver() || isCooling || GameManager::Sun < Price) {
        cardpattern::PlayRefused();
        return;
    }
    timer = 0.f;
    cardpattern::PlayAccepted();

    if (sceneObject().world().FindWithTag("Player")) {
        const int64_t n = static_cast<int64_t>(GuardCount());
        if (n < MaxNum) {
            engine::SceneObject* satellite = engine::Instantiate(
                GameManager::Projectiles[static_cast<size_t>(GameManager::ProjectileType::Satellite)],
                transform().position(), engine::Vec3{});
            // Each newer satellite is drawn above the older ones.
            if (auto* sprite = satellite ? satellite->GetComponent<engine::SpriteRenderer>() : nullptr)
                sprite->sortingOrder += static_cast<int>(n);
        }
        // n was counted before this use's satellite. With MaxNum 4, n = 2 makes the third and
        // leaves the card open, while n = 3 makes the fourth and locks it.
        if (n >= int64_t{MaxNum} - 1) {
            waitTime = kCooldown;
            isCooling = true;
        }
    }
    // Paid in every case, also when the limit was already there and nothing was made.
    cardpattern::Pay(Price);
}

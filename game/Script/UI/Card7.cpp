/*
 * Throws a ring of projectiles around the player and slows the enemies, using the timer, lock and
 * price of the base card. A use passes the guard, restarts the timer, slows the enemies, then
 * looks for the player before it throws, locks and pays. The timer and cooldown are thus already
 * set when a missing player ends the use.
 */
#include "Script/UI/Card7.h"

#include <algorithm>
#include <functional>

#include "Script/Bullet/Hammer.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Spawn.h"
#include "Script/UI/CardPattern.h"
#include "engine/scene/World.h"

namespace {

constexpr float kCooldown = 60.f;
constexpr float kRingRadius = 2.f;

// Every hammer flies straight outward, along the direction from the ring's centre to it.
const std::function<void(engine::SceneObject*, engine::Vec3)>& AimOutward() {
    static const std::function<void(engine::SceneObject*, engine::Vec3)> aim = [](engine::SceneObject* g,
                                                                                  engine::Vec3 d) {
        if (auto* hammer = g->GetComponent<::Hammer>()) hammer->direction = d;
    };
    return aim;
}

}  // namespace

void Card7::Describe(engine::TypeBuilder<Card7>& t) {
    t.Method("Hammer", &Card7::Hammer);
}

void Card7::OnActivate() {
    Card::OnActivate();
    Price = 500;
    timer = 0.f;
    waitTime = 0.f;
}

void Card7::OnTick() {
    Card::OnTick();
    // Set after the base tick, which therefore runs with the previous price, and before the key
    // test. Sun 2000 gives 500, sun 800 gives 250.
    Price = std::max(GameManager::Sun / 4, 250u);
    if (cardpattern::KeyUsed(engine::KeyCode::Alpha8)) Hammer();
}

int Card7::HammerCount(uint32_t totalLevel) {
    // Widened to 64 bits so a large stage cannot wrap before the clamp. Stage 0 gives 10, stage 3
    // gives 36, stage 6 gives 72 cut to 60.
    return static_cast<int>(std::clamp<int64_t>(12 * int64_t{totalLevel}, 10, 60));
}

void Card7::Hammer() {
    if (cardpattern::GameOver() || isCooling || GameManager::Sun < Price) {
        cardpattern::PlayRefused();
        return;
    }
    timer = 0.f;
    cardpattern::PlayAccepted();
    waitTime = kCooldown;

    engine::World& world = sceneObject().world();
    for (engine::SceneObject* g : world.FindAllWithTag("Enemy"))
        if (auto* enemy = g->GetComponent<Brain>()) enemy->ChangeSlowdown(1.f);

    // Without the character the use ends here: nothing thrown, nothing paid, not locked.
    engine::SceneObject* player = world.FindWithTag("Player");
    if (!player) return;
    GameManager::SpawnProjectilesInCircle(
        GameManager::Projectiles[static_cast<size_t>(GameManager::ProjectileType::Hammer)],
        player->transform().position(), HammerCount(Spawn::TotalLevel), kRingRadius, "Custom-Bullet",
        AimOutward());

    isCooling = true;
    cardpattern::Pay(Price);
}

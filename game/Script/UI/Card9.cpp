/*
 * Switches the player between a small, faint, fast form and the normal one. ShrinkStealth applies
 * the first and sets checkCount to 0; Restore, run each tick after the base tick, applies the
 * second once half of waitTime has passed. Look and speed live partly in static fields of Move, so
 * both directions must write the same set.
 */
#include "Script/UI/Card9.h"

#include <vector>

#include "Script/GameManager.h"
#include "Script/Player/Move.h"
#include "Script/UI/CardPattern.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace {

constexpr float kCooldown = 30.f;

void SetLook(engine::SceneObject& character, engine::Vec3 scale, float alpha, bool touchable) {
    Move::originalScale = scale;
    character.transform().SetLocalScale(scale);
    Move::isOverturn = false;
    if (auto* sprite = character.GetComponent<engine::SpriteRenderer>()) sprite->color.a = alpha;
    if (auto* box = character.GetComponent<engine::BoxCollider2D>()) box->SetEnabled(touchable);
}

}  // namespace

void Card9::Describe(engine::TypeBuilder<Card9>& t) {
    t.Field("checkCount", &Card9::checkCount);
    t.Method("ShrinkStealth", &Card9::ShrinkStealth);
}

void Card9::OnActivate() {
    Card::OnActivate();
    Price = 700;
    timer = 0.f;
    waitTime = 0.f;
}

void Card9::OnTick() {
    Card::OnTick();
    Restore();
}

void Card9::Restore() {
    // With waitTime 30 the change back comes at 15 seconds. Before the first use both values are
    // 0, and 0 < 0 is false, so the first tick gets through.
    if (timer < waitTime * 0.5f) return;

    const std::vector<engine::SceneObject*> players = sceneObject().world().FindAllWithTag("Player");
    // With one player, checkCount goes from 0 to 1 on restoring and blocks further restores until
    // the next use.
    if (players.empty() || checkCount >= static_cast<int64_t>(players.size())) return;

    SetLook(*players.front(), {2, 2, 1}, 1.f, true);
    Move::Speedboost = 1.f;
    checkCount += 1;
}

void Card9::ShrinkStealth() {
    if (cardpattern::GameOver() || isCooling || GameManager::Sun < Price) {
        cardpattern::PlayRefused();
        return;
    }
    timer = 0.f;
    cardpattern::PlayAccepted();
    checkCount = 0;

    engine::SceneObject* character = sceneObject().world().FindWithTag("Player");
    Move::originalScale = {1, 1, 1};
    // Without the character nothing else changes: nothing paid, not locked.
    if (!character) return;
    SetLook(*character, {1, 1, 1}, 0.5f, false);
    Move::Speedboost = 1.5f;

    waitTime = kCooldown;
    isCooling = true;
    cardpattern::Pay(Price);
}

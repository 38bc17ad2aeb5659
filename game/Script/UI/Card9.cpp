#include "Script/UI/Card9.h"

#include <vector>

#include "Script/Player/Move.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

void Card9::Describe(engine::TypeBuilder<Card9>& t) {
    t.Field("checkCount", &Card9::checkCount);
}

void Card9::OnTick() {
    if (timer < waitTime * 0.5f) return;

    engine::World& world = sceneObject().world();
    const std::vector<engine::SceneObject*> players = world.FindAllWithTag("Player");
    if (players.empty() || checkCount >= static_cast<int64_t>(players.size())) return;

    engine::SceneObject& player = *players.front();
    Move::originalScale = {2, 2, 1};
    player.transform().SetLocalScale({2, 2, 1});
    Move::isOverturn = false;
    if (auto* sprite = player.GetComponent<engine::SpriteRenderer>()) sprite->color.a = 1.f;
    if (auto* box = player.GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
    Move::Speedboost = 1.f;

    checkCount += 1;
}

#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Template.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Collider2D;
}

// A drifting vase that a shot breaks; one in ten is gold. An ordinary vase releases one of its
// objects. A health vase repairs the house (or, with the house whole, leaves a fertilizer where
// the shot was); a gold health vase grants a revive, or sun once five revives are held.
class Vase : public engine::Component {
    ENGINE_COMPONENT(Vase, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Vase>& t);

    engine::Vec3 direction;
    float Speed = 0.f;
    bool isCustom = false;  // no lifetime limit, and the template's `random` is kept
    bool isStopped = false;
    bool isHealthBoosted = false;
    std::vector<const engine::Template*> Go;  // what an ordinary vase may release
    int32_t random = 0;                       // 0 marks a gold vase

    void OnCreate() override;
    void OnActivate() override;
    void OnTick() override;
    void OnContact(engine::Collider2D& other) override;

    // True turns the vase gold (gold tint, sunflower material); false leaves it as it is.
    void ChangeAppearance(bool Gold);
    bool isGold() const { return random == 0; }

    // The gold look of a broken gold vase's shards.
    static void GoldStyling(engine::SceneObject& effect);

private:
    void ApplyGoldLook();
    void Break(engine::SceneObject& hitter);
    void ReleaseOne();
    void RepairHouse(engine::SceneObject& hitter);
    void GrantBonus();
    engine::SceneObject* ShardsEffect();
    void ShowText(int value, const char* type);
};

#pragma once

#include <cstdint>

#include "engine/scene/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Routine.h"

namespace engine {
class Text;
}

// The tall-nut card: a column of five tall-nuts across the field at the character's horizontal
// position, each a star tall-nut by a one-in-four chance, tougher the longer the battle has run.
class Card5 : public engine::Component {
    ENGINE_COMPONENT(Card5, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Card5>& t);

    float timer = 0.f;
    float waitTime = 0.f;
    uint32_t Price = 350;
    engine::Handle<engine::Text> PriceText;
    const engine::Template* PlantTallnut = nullptr;

    void OnActivate() override;
    void OnTick() override;

    void Gigantic();

    // The health every tall-nut of the column gets on top: a tenth of the battle's seconds,
    // at least 1 and at most 99999.
    static int32_t HealthBonus(double totalTimer);

private:
    engine::Routine DelayedCardAction(float delaySeconds);
    void RaiseColumn(engine::Vec3 at) const;

    engine::Handle<engine::SceneObject> darkbg;
    engine::Handle<engine::SceneObject> progressBar;
    bool iscooling = false;
};

#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Routine.h"

namespace engine {
class Text;
}

// The frost-storm card: a fifteen-second storm of piercing snow peas falling over the field.
// The card stays locked for thirty seconds.
class Card4 : public engine::Component {
    ENGINE_COMPONENT(Card4, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Card4>& t);

    float timer = 0.f;
    float waitTime = 0.f;
    uint32_t Price = 600;
    engine::Handle<engine::Text> PriceText;

    void OnActivate() override;
    void OnTick() override;

    void FrostStorm();

private:
    // Ends the storm.
    engine::Routine DelayedAction(float delaySeconds);
    // Unlocks the card.
    engine::Routine DelayedCardAction(float delaySeconds);

    engine::Handle<engine::SceneObject> darkbg;
    engine::Handle<engine::SceneObject> progressBar;
    bool iscooling = false;
    bool justSpent = false;
};

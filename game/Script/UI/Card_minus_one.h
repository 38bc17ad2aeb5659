#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Text.h"

namespace engine {
class SceneObject;
}

// The storm card: calls down the lightning storm for five seconds, then stays locked for thirty.
// Free unless the scene sets a price, which it then takes from the sun without counting it as
// spent. Used by its button, by the back-quote key and by the gamepad's focus.
class Card_minus_one : public engine::Component {
    ENGINE_COMPONENT(Card_minus_one, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Card_minus_one>& t);

    float timer = 0.f;
    float waitTime = 0.f;
    uint32_t Price = 0;
    engine::Handle<engine::Text> PriceText;

    void OnActivate() override;
    void OnTick() override;

    // The card's action.
    void InRain();

    bool locked() const { return iscooling; }

private:
    float ProgressFill() const;
    // Ends the strikes once the storm has run its time.
    engine::Routine DelayedAction(float delay);
    // Releases the card after its cooldown.
    engine::Routine DelayedCardAction(float delay);

    engine::Handle<engine::SceneObject> darkbg;
    engine::Handle<engine::SceneObject> progressBar;
    bool iscooling = false;
};

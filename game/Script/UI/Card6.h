#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Routine.h"

namespace engine {
class Text;
}

// The puff-shroom card: a column of five puff-shrooms at the character's horizontal position,
// each firing on its own every two to three and a half seconds. Its price follows half the sun
// on hand.
class Card6 : public engine::Component {
    ENGINE_COMPONENT(Card6, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Card6>& t);

    float timer = 0.f;
    float waitTime = 0.f;
    uint32_t Price = 500;
    engine::Handle<engine::Text> PriceText;

    void OnActivate() override;
    void OnTick() override;

    void Gigantic();

private:
    engine::Routine DelayedCardAction(float delaySeconds);
    static void RaiseColumn(engine::Vec3 at);

    engine::Handle<engine::SceneObject> darkbg;
    engine::Handle<engine::SceneObject> progressBar;
    bool iscooling = false;
};

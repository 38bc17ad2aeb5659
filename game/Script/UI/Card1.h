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

// The sniper card: ten seconds of sniper mode, in which every shot appears at the crosshair;
// when it ends, an explosive cherry lands at the crosshair and the card unlocks.
class Card1 : public engine::Component {
    ENGINE_COMPONENT(Card1, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Card1>& t);

    float timer = 0.f;
    float waitTime = 0.f;
    uint32_t Price = 200;
    engine::Handle<engine::Text> PriceText;
    const engine::Template* CherryBulllet = nullptr;

    void OnActivate() override;
    void OnTick() override;

    void Barrett();

private:
    engine::Routine DelayedAction(float delaySeconds);
    // Where the final cherry lands: the crosshair with a gamepad, the mouse pointer otherwise.
    static engine::Vec3 TargetPoint();

    engine::Handle<engine::SceneObject> darkbg;
    engine::Handle<engine::SceneObject> progressBar;
    bool iscooling = false;
    bool justSpent = false;
};

#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Text;
}

// The sprint card: doubles the character's speed until the movement has counted ten seconds of
// sprint. The game manager finds it in the scene at creation, and the movement's sprint keys
// reach it through the manager. Its lock lasts as long as the sprint; its timer and cooldown are
// class-wide.
class Card0 : public engine::Component {
    ENGINE_COMPONENT(Card0, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Card0>& t);

    // Back to the values a fresh run starts with.
    static void ResetClassState();

    static float timer;
    static float waitTime;

    uint32_t Price = 100;
    engine::Handle<engine::Text> PriceText;

    void OnActivate() override;
    void OnTick() override;

    // Starts a sprint: charges the price and doubles the character's speed.
    void sprint();

private:
    engine::Handle<engine::SceneObject> darkbg;
    engine::Handle<engine::SceneObject> progressBar;
    bool isCooling = false;
};

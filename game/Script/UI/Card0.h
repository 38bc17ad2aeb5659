#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

// The sprint card. Completed with the rest of the cards; the game manager finds it in the scene
// at creation, and the movement's sprint keys reach it through the manager.
class Card0 : public engine::Component {
    ENGINE_COMPONENT(Card0, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Card0>& t);

    // Back to the values a fresh run starts with.

    static void ResetClassState();

    static float timer;
    static float waitTime;

    uint32_t Price = 100;

    // Starts a sprint: charges the price and doubles the character's speed until the movement
    // has counted ten seconds of it.
    void sprint();

private:
    bool isCooling = false;
};

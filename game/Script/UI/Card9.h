#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

// The shrink card. Completed with the rest of the cards; for now it carries the restore that
// gives the character its normal size, opacity, collider and speed factor, which also runs on
// the battle's first frame tick.
class Card9 : public engine::Component {
    ENGINE_COMPONENT(Card9, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Card9>& t);

    int32_t checkCount = 0;

    void OnTick() override;

protected:
    float timer = 0.f;
    float waitTime = 0.f;
};

#pragma once

#include <cstdint>

#include "Script/UI/Card.h"

namespace engine {
class SceneObject;
}

// The shrink card: shrinks the character to half size, half transparent and untouchable, and
// speeds it up; fifteen seconds later the frame tick restores it, while the card stays locked
// for thirty. The restore also runs on the battle's first frame tick, which gives the character
// its normal size, opacity, collider and speed factor. It has no key.
class Card9 : public Card {
    ENGINE_COMPONENT(Card9, Card)
public:
    static void Describe(engine::TypeBuilder<Card9>& t);

    int32_t checkCount = 0;

    void OnActivate() override;
    void OnTick() override;

    void ShrinkStealth();

private:
    void Restore();
};

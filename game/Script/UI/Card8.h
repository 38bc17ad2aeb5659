#pragma once

#include <cstdint>

#include "Script/UI/Card.h"

// The satellite card: each use adds one guard star circling the character, up to a limit that
// grows with the stage; the use that reaches the limit starts the cooldown. Its price follows a
// tenth of the sun on hand.
class Card8 : public Card {
    ENGINE_COMPONENT(Card8, Card)
public:
    static void Describe(engine::TypeBuilder<Card8>& t);

    int32_t MaxNum = 0;

    void OnActivate() override;
    void OnTick() override;

    void CreateSatellite();

private:
    size_t GuardCount() const;
};

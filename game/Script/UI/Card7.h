#pragma once

#include "Script/UI/Card.h"

// The hammer card: slows every enemy for a second and throws a ring of hammers outward from the
// character, more of them at later stages. Its price follows a quarter of the sun on hand.
class Card7 : public Card {
    ENGINE_COMPONENT(Card7, Card)
public:
    static void Describe(engine::TypeBuilder<Card7>& t);

    void OnActivate() override;
    void OnTick() override;

    void Hammer();

    // The ring's size for a stage: 12 per stage, at least 10 and at most 60.
    static int HammerCount(uint32_t totalLevel);
};

#pragma once

#include <cstdint>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/ReferenceTraits.h"

// The player character: health, experience and level. Completed with the player side of the
// battle; enemies, pickups and debug keys already use its class-wide values.
class Player : public engine::Component {
    ENGINE_COMPONENT(Player, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Player>& t);

    static float CurHp;
    static float MaxHp;
    static uint32_t CurExp;
    static uint32_t CurLevel;
    static uint32_t CurMaxExp;
    static uint32_t CurUltraHealth;

    float Health = 100.f;
    float currentHealth = 100.f;
    uint32_t UltraHealth = 200;
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    float transitionDuration = 1.f;

    void ChangeHealth(float num, bool negative);
    void Die();

    // Puts the class-wide values back to their start-of-process state.
    static void ResetClassState();

private:
    bool Exists() const;
};

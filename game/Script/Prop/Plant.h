#pragma once

#include <cstdint>

#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

// What every summoned plant shares: health within [-Health, Health], removal at zero health, and
// a population cap over all plants together.
class Plant : public engine::Component {
    ENGINE_COMPONENT(Plant, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Plant>& t);

    int32_t Health = 0;  // the maximum, and the upper clamp of currentHealth
    float currentHealth = 0.f;
    engine::Handle<engine::Animator> animator;
    bool isCustom = false;     // the kind keeps the health its template or creator gave it
    bool AutoDestroy = false;  // when false the kind removes itself after its lifetime

    // The most plants the field keeps.
    static int32_t maxCount;

    // Base activation: a plant beyond the cap removes itself (at the end of the frame).
    void OnActivate() override;
    // Base frame tick: no maximum left removes the plant; health never stays above it.
    void OnTick() override;
    // Adds num (negative for damage); a plant at zero health or below goes.
    virtual void ChangeHealth(float num);

    static void ResetClassState() { maxCount = 256; }

protected:
    bool Exists() const;
    void Remove();
    // Removal after `seconds` of scaled time.
    void RemoveAfter(float seconds);
};

#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

// A tall-nut: a wall of health that enemies must chew through. Its health follows the plant
// rules: kept within [-Health, Health], and the plant goes when it reaches zero.
class Tallnut : public engine::Component {
    ENGINE_COMPONENT(Tallnut, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Tallnut>& t);

    int32_t Health = 0;
    float currentHealth = 0.f;
    bool Star = false;  // a star tall-nut

    void ChangeHealth(float num);

private:
    bool Exists() const;
};

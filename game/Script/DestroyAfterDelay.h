#pragma once

#include "engine/scene/Component.h"

// Removes an effect object five seconds after it starts, so finished effects do not pile up.
class DestroyAfterDelay : public engine::Component {
    ENGINE_COMPONENT(DestroyAfterDelay, engine::Component)
public:
    static void Describe(engine::TypeBuilder<DestroyAfterDelay>& t);
    void OnActivate() override;
};

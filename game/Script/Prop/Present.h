#pragma once

#include <vector>

#include "engine/scene/Template.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider2D;
}

// A drifting present that an enemy opens by walking into it, releasing one of its objects.
class Present : public engine::Component {
    ENGINE_COMPONENT(Present, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Present>& t);

    engine::Vec3 direction;
    float Speed = 0.f;
    bool isCustom = false;  // no lifetime limit
    bool isStopped = false;
    std::vector<const engine::Template*> Go;  // what it may release

    void OnActivate() override;
    void OnTick() override;
    void OnContact(engine::Collider2D& other) override;
};

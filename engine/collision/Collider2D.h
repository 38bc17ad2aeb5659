#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class CollisionSystem;

// A trigger shape on a scene object. It takes part in its world's collision pass and queries
// while it is enabled on an active object: it registers on OnEnabled and leaves on OnDisabled or
// OnDestroyed, so a subclass overriding those must call the base. Each registration is a new
// identity, so a collider re-enabled while still overlapping reports a new contact.
// The layer is the object's layer.
class Collider2D : public Component {
    ENGINE_COMPONENT(Collider2D, Component)
public:
    static void Describe(TypeBuilder<Collider2D>& t);

    Collider2D() = default;
    ~Collider2D() override;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Taking part in the pass and the queries of its world.
    bool registered() const { return physics_ != nullptr; }

    // Centre in the object's own frame, before scale.
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);

    bool isTrigger = true;  // every collider is a trigger; kept for designer data

protected:
    // The pass keeps a copy of each registered shape: a change must reach it.
    void ShapeChanged();

private:
    friend class CollisionSystem;
    CollisionSystem* physics_ = nullptr;
    uint32_t proxyId_ = 0;
    Vec2 offset_;
};

}  // namespace engine

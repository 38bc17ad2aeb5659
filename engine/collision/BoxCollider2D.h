#pragma once

#include "engine/collision/Collider2D.h"

namespace engine {

// A box of `size` around `offset` in the object's frame; it follows the object's world
// position, z rotation and scale (size times the absolute lossy scale).
class BoxCollider2D : public Collider2D {
    ENGINE_COMPONENT(BoxCollider2D, Collider2D)
public:
    static void Describe(TypeBuilder<BoxCollider2D>& t);

    Vec2 size() const { return size_; }
    // Also tells the collision pass, which keeps a copy of every registered shape.
    void SetSize(Vec2 size);

    // The world bounds as they are now (the pass and the queries use the last synced ones).
    Rect bounds() const;

private:
    Vec2 size_{1, 1};
};

}  // namespace engine

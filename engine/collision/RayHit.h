#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider2D;

// The first collider along a ray; `collider` is null when the ray hits nothing.
struct RayHit {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;  // outward surface normal at the point
    float distance = 0;
    float fraction = 0;  // distance over the ray's length; 0 for an unbounded ray

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine

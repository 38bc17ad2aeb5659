#pragma once

#include <limits>
#include <string_view>
#include <vector>

#include "engine/collision/RayHit.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D;

// Class-wide shortcuts to the current world's CollisionSystem, as game code calls them.
// Each throws std::logic_error when no world is current, except NameToLayer (-1).
class CollisionQuery {
public:
    static Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDeg, int layerMask = ~0);
    static std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angleDeg, int layerMask = ~0);
    static size_t OverlapBoxNonAlloc(Vec2 center, Vec2 size, float angleDeg,
                                     std::vector<Collider2D*>& results, int layerMask = ~0);
    static RayHit Raycast(Vec2 origin, Vec2 direction,
                          float distance = std::numeric_limits<float>::infinity(), int layerMask = ~0);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static int NameToLayer(std::string_view name);
};

}  // namespace engine

/*
 * Forwards static calls to the CollisionSystem of the world that is current at that moment.
 * Nothing is cached between calls, so results and ignored layers belong to that world and change
 * as soon as another becomes current.
 */
#include "engine/collision/CollisionQuery.h"

#include "engine/collision/CollisionSystem.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
CollisionSystem& Current() {
    return World::Current().physics();
}
}  // namespace

Collider2D* CollisionQuery::OverlapBox(Vec2 center, Vec2 size, float angleDeg, int layerMask) {
    return Current().OverlapBox(center, size, angleDeg, layerMask);
}

std::vector<Collider2D*> CollisionQuery::OverlapBoxAll(Vec2 center, Vec2 size, float angleDeg,
                                                       int layerMask) {
    return Current().OverlapBoxAll(center, size, angleDeg, layerMask);
}

// The system clears results before filling it, so one vector can serve many calls and keep its
// capacity.
size_t CollisionQuery::OverlapBoxNonAlloc(Vec2 center, Vec2 size, float angleDeg,
                                          std::vector<Collider2D*>& results, int layerMask) {
    return Current().OverlapBoxNonAlloc(center, size, angleDeg, results, layerMask);
}

RayHit CollisionQuery::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    return Current().Raycast(origin, direction, distance, layerMask);
}

void CollisionQuery::IgnoreLayerCollision(int a, int b, bool ignore) {
    Current().IgnoreLayerCollision(a, b, ignore);
}

bool CollisionQuery::GetIgnoreLayerCollision(int a, int b) {
    return Current().GetIgnoreLayerCollision(a, b);
}

int CollisionQuery::NameToLayer(std::string_view name) {
    // Skips Current(), which would throw here; the system's static function checks for a world
    // itself.
    return CollisionSystem::NameToLayer(name);
}

}  // namespace engine

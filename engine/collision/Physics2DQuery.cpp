/*
 * Forwards overlap, ray and layer calls to the physics object of the current world, so callers
 * need no world in hand. Each call except NameToLayer looks that world up again, and nothing is
 * kept between calls. A layer change therefore lands in whichever world is current when it is
 * made.
 */
#include "engine/collision/Physics2DQuery.h"

#include "engine/collision/Physics2D.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
Physics2D& Current() {
    return World::Current().physics();
}
}  // namespace

Collider2D* Physics2DQuery::OverlapBox(Vec2 center, Vec2 size, float angleDeg, int layerMask) {
    return Current().OverlapBox(center, size, angleDeg, layerMask);
}

std::vector<Collider2D*> Physics2DQuery::OverlapBoxAll(Vec2 center, Vec2 size, float angleDeg,
                                                       int layerMask) {
    return Current().OverlapBoxAll(center, size, angleDeg, layerMask);
}

size_t Physics2DQuery::OverlapBoxNonAlloc(Vec2 center, Vec2 size, float angleDeg,
                                          std::vector<Collider2D*>& results, int layerMask) {
    // The caller owns `results` and can pass the same vector again to reuse its storage.
    return Current().OverlapBoxNonAlloc(center, size, angleDeg, results, layerMask);
}

RaycastHit2D Physics2DQuery::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    return Current().Raycast(origin, direction, distance, layerMask);
}

void Physics2DQuery::IgnoreLayerCollision(int a, int b, bool ignore) {
    Current().IgnoreLayerCollision(a, b, ignore);
}

bool Physics2DQuery::GetIgnoreLayerCollision(int a, int b) {
    return Current().GetIgnoreLayerCollision(a, b);
}

// Goes through the static member, so Current() is not called here.
int Physics2DQuery::NameToLayer(std::string_view name) {
    return Physics2D::NameToLayer(name);
}

}  // namespace engine

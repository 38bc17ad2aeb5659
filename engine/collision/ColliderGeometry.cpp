/*
 * Answers exact questions about placed boxes, handing overlap and ray tests to Box2D and solving
 * point containment by hand.
 */
#include "engine/collision/ColliderGeometry.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

namespace engine {

namespace {

// Box2D pads polygons with a skin; the pass wants the exact box.
b2PolygonShape ShapeOf(const OrientedBox& b) {
    b2PolygonShape shape;
    shape.SetAsBox(b.hx, b.hy);
    shape.m_radius = 0.f;
    return shape;
}

b2Transform TransformOf(const OrientedBox& b) {
    b2Transform xf;
    xf.p.Set(b.cx, b.cy);
    xf.q.s = b.sin;
    xf.q.c = b.cos;
    return xf;
}

}  // namespace

bool BoxesTouch(const OrientedBox& a, const OrientedBox& b) {
    if (!a.rotated && !b.rotated) return true;  // their bounds are the boxes
    b2PolygonShape sa = ShapeOf(a), sb = ShapeOf(b);
    return b2TestOverlap(&sa, 0, &sb, 0, TransformOf(a), TransformOf(b));
}

bool BoxContains(const OrientedBox& b, Vec2 p) {
    float dx = p.x - b.cx, dy = p.y - b.cy;
    // Turns the offset back into the box's own frame: with cos 0.6 and sin 0.8, the offset (0.6,
    // 0.8) becomes (1, 0), to compare with hx and hy.
    float lx = dx * b.cos + dy * b.sin, ly = -dx * b.sin + dy * b.cos;
    return std::fabs(lx) <= b.hx && std::fabs(ly) <= b.hy;
}

bool RayEntersBox(const OrientedBox& b, Vec2 p1, Vec2 p2, float& fraction, Vec2& normal) {
    b2PolygonShape shape = ShapeOf(b);
    b2RayCastInput in;
    in.p1.Set(p1.x, p1.y);
    in.p2.Set(p2.x, p2.y);
    in.maxFraction = 1.f;
    b2RayCastOutput out;
    // On a miss fraction and normal are left untouched, so callers may read them only after true.
    if (!shape.RayCast(&out, in, TransformOf(b), 0)) return false;
    fraction = out.fraction;
    normal = {out.normal.x, out.normal.y};
    return true;
}

}  // namespace engine

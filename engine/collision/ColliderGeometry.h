#pragma once

#include <cmath>

#include "engine/collision/BoxCollider2D.h"
#include "engine/collision/UniformGrid.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// A box in the world: centre, half extents and rotation. `rotated` is false for multiples of
// 90 degrees, whose bounds are the box itself, so the AABB test is exact for them.
struct OrientedBox {
    float cx = 0, cy = 0, hx = 0, hy = 0;
    float cos = 1, sin = 0;
    bool rotated = false;
};

struct WorldBox {
    OrientedBox shape;
    Aabb aabb;
};

// Sets the rotation of a box whose centre and half extents are set, and its bounds.
inline void OrientBox(OrientedBox& b, float angleDeg, Aabb& aabb) {
    float ex = b.hx, ey = b.hy;
    if (angleDeg != 0.f) {
        float quarters = angleDeg / 90.f;
        if (quarters == std::round(quarters)) {
            if (std::fmod(std::fabs(quarters), 2.f) == 1.f) {
                ex = b.hy;
                ey = b.hx;
                b.hx = ex;
                b.hy = ey;
            }
        } else {
            float r = angleDeg * kDeg2Rad;
            b.cos = std::cos(r);
            b.sin = std::sin(r);
            b.rotated = true;
            float c = std::fabs(b.cos), s = std::fabs(b.sin);
            ex = c * b.hx + s * b.hy;
            ey = s * b.hx + c * b.hy;
        }
    }
    aabb = {b.cx - ex, b.cy - ey, b.cx + ex, b.cy + ey};
}

inline OrientedBox MakeBox(Vec2 center, Vec2 size, float angleDeg, Aabb& aabb) {
    OrientedBox b;
    b.cx = center.x;
    b.cy = center.y;
    b.hx = std::fabs(size.x) * 0.5f;
    b.hy = std::fabs(size.y) * 0.5f;
    OrientBox(b, angleDeg, aabb);
    return b;
}

// Where a box collider is now, from its transform. Root objects take the inline path.
inline WorldBox ComputeWorldBox(const BoxCollider2D& collider) {
    const Transform& t = collider.sceneObject().transform();
    WorldBox w;
    Vec3 scale;
    float angle;
    if (!t.parent()) {
        Vec3 pos = t.localPosition();
        scale = t.localScale();
        angle = t.localEulerAngles().z;
        float ox = collider.offset().x * scale.x, oy = collider.offset().y * scale.y;
        if (angle != 0.f && (ox != 0.f || oy != 0.f)) {
            float r = angle * kDeg2Rad, c = std::cos(r), s = std::sin(r);
            float rx = ox * c - oy * s;
            oy = ox * s + oy * c;
            ox = rx;
        }
        w.shape.cx = pos.x + ox;
        w.shape.cy = pos.y + oy;
    } else {
        Vec3 center = t.TransformPoint(Vec3(collider.offset()));
        scale = t.lossyScale();
        angle = t.eulerAngles().z;
        w.shape.cx = center.x;
        w.shape.cy = center.y;
    }
    w.shape.hx = std::fabs(collider.size().x * scale.x) * 0.5f;
    w.shape.hy = std::fabs(collider.size().y * scale.y) * 0.5f;
    OrientBox(w.shape, angle, w.aabb);
    return w;
}

// Exact overlap of two boxes whose bounds overlap; touching counts.
bool BoxesTouch(const OrientedBox& a, const OrientedBox& b);
bool BoxContains(const OrientedBox& b, Vec2 p);
// Entry of the segment p1->p2 into the box: fraction of the segment and the outward normal.
// A segment starting inside does not enter.
bool RayEntersBox(const OrientedBox& b, Vec2 p1, Vec2 p2, float& fraction, Vec2& normal);

}  // namespace engine

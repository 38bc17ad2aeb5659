/*
 * Converts between screen pixels and world units for an orthographic camera that may be turned
 * about z. The view's half height sets pixelsPerUnit, which both point conversions use around the
 * screen centre. WorldViewRect builds on ScreenToWorldPoint, and main() finds the camera through
 * the current world.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Field("minViewWidth", &Camera::minViewWidth)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("pixelWidth", &Camera::pixelWidth)
        .Field("pixelHeight", &Camera::pixelHeight);
}

float Camera::viewHalfHeight() const {
    // Written as a negation so that NaN also counts as no minimum width.
    if (!(minViewWidth > 0) || aspect() <= 0) return orthographicSize;
    // With size 5, minimum width 20 and aspect 0.5 the half height grows to 20, making the view 20
    // wide.
    return std::max(orthographicSize, minViewWidth * 0.5f / aspect());
}

float Camera::pixelsPerUnit() const {
    float half = viewHalfHeight();
    return half > 0 ? pixelHeight / (2 * half) : 0.f;
}

Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    return world ? MainOf(*world) : nullptr;
}

// The first active, enabled camera on an object tagged MainCamera wins; otherwise the world's
// general component lookup decides.
Camera* Camera::MainOf(const World& world) {
    for (SceneObject* g : world.FindAllWithTag("MainCamera"))
        if (auto* cam = g->GetComponent<Camera>(); cam && cam->isActiveAndEnabled()) return cam;
    return world.FindComponent<Camera>();
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Transform& tr = transform();
    float ppu = pixelsPerUnit();
    // Without a usable scale the camera's position is returned, which avoids dividing by zero.
    if (ppu <= 0) return tr.position();
    // Offset from the screen centre in world units, in the camera's own axes.
    float dx = (screen.x - pixelWidth * 0.5f) / ppu;
    float dy = (screen.y - pixelHeight * 0.5f) / ppu;
    float angle = tr.eulerAngles().z * kDeg2Rad;
    float c = std::cos(angle), s = std::sin(angle);
    Vec3 cam = tr.position();
    // Turns the offset by the camera's angle; screen.z is added as a depth in world units,
    // unscaled.
    return {cam.x + dx * c - dy * s, cam.y + dx * s + dy * c, cam.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform& tr = transform();
    Vec3 cam = tr.position();
    float ppu = pixelsPerUnit();
    float angle = tr.eulerAngles().z * kDeg2Rad;
    float c = std::cos(angle), s = std::sin(angle);
    float wx = world.x - cam.x, wy = world.y - cam.y;
    // Rotates by the opposite angle, undoing the turn in ScreenToWorldPoint.
    float dx = wx * c + wy * s;
    float dy = -wx * s + wy * c;
    return {pixelWidth * 0.5f + dx * ppu, pixelHeight * 0.5f + dy * ppu, world.z - cam.z};
}

Rect Camera::WorldViewRect() const {
    Vec3 corners[4] = {ScreenToWorldPoint({0, 0}), ScreenToWorldPoint({static_cast<float>(pixelWidth), 0}),
                       ScreenToWorldPoint({0, static_cast<float>(pixelHeight)}),
                       ScreenToWorldPoint({static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)})};
    // A turned camera's view is a tilted rectangle, so this upright box around its four corners is
    // larger than the view.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec3& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine

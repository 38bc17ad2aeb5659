/*
 * Maps a local rectangle to four screen corners, then reduces them to an enclosing box or to a
 * rect plus rotation for drawing.
 */
#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenQuad.h"

namespace engine {

bool ScreenQuad::Of(RectTransform& rt, Rect local, ScreenQuad& out) {
    const Vec2 locals[4] = {
        {local.x, local.y}, {local.xMax(), local.y}, {local.xMax(), local.yMax()}, {local.x, local.yMax()}};
    // Stops at the first corner that fails, so on false `out` may be partly written.
    for (int i = 0; i < 4; ++i)
        if (!rt.LocalToScreen(locals[i], out.corners[i])) return false;
    return true;
}

Rect ScreenQuad::Bounds() const {
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void ScreenQuad::FillDrawQuad(DrawQuad& q) const {
    Vec2 across = corners[1] - corners[0];
    Vec2 up = corners[3] - corners[0];
    float width = across.Magnitude();
    float height = up.Magnitude();
    // The midpoint of a diagonal stays the centre under rotation. Corners (0,0), (0,200),
    // (-50,200), (-50,0) give size 200 by 50 about (-25,100), turned 90 degrees.
    Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    q.rect = {centre.x - width / 2, centre.y - height / 2, width, height};
    q.pivot = {0.5f, 0.5f};
    float angle = width > 0 ? std::atan2(across.y, across.x) * kRad2Deg : 0.f;
    // Snaps rounding noise to exactly zero.
    q.rotation = std::fabs(angle) < 1e-3f ? 0.f : angle;
}

}  // namespace engine

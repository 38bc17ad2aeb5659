#pragma once

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class RectTransform;

// The screen corners of a rectangle of an element's own space, in order bottom left, bottom
// right, top right, top left. Rotated and scaled elements give a rotated quad.
struct ScreenQuad {
    Vec2 corners[4];

    // False when the element's canvas cannot be mapped to the screen.
    static bool Of(RectTransform& rt, Rect local, ScreenQuad& out);
    Rect Bounds() const;
    // The quad as the draw list takes it: an axis-aligned rect turned about its centre.
    // A mirrored quad (one negative scale) is drawn unmirrored: the draw list has no flip.
    void FillDrawQuad(DrawQuad& q) const;
};

}  // namespace engine

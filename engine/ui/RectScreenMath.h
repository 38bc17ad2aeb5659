#pragma once

#include "engine/core/Math.h"

namespace engine {

class Camera;
class RectTransform;

// Class-wide helpers between screen points and interface elements. The camera argument is
// accepted but unused: the element's own canvas decides how the screen maps (a world-space
// canvas always goes through the main camera).
class RectScreenMath {
public:
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vec2 screenPoint,
                                                   const Camera* camera, Vec2& localPoint);
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vec2 screenPoint,
                                             const Camera* camera = nullptr);
    // Screen position of a world point: through the camera when given, else unchanged.
    static Vec2 WorldToScreenPoint(const Camera* camera, Vec3 worldPoint);
};

}  // namespace engine

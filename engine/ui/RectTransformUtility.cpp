/*
 * Forwards static helpers to the RectTransform they are given, with a null element giving false.
 * The camera argument of the two rectangle tests is unused, as the element maps itself through its
 * own canvas.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vec2 screenPoint,
                                                              const Camera*, Vec2& localPoint) {
    return rect && rect->ScreenPointToLocalPointInRectangle(screenPoint, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vec2 screenPoint,
                                                        const Camera*) {
    return rect && rect->Contains(screenPoint);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vec3 worldPoint) {
    // Without a camera the world point is taken as already in screen space.
    return camera ? Vec2{camera->WorldToScreenPoint(worldPoint)} : Vec2{worldPoint};
}

}  // namespace engine

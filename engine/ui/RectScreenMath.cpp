/*
 * Passes screen queries on to the element itself, where a null element gives false.
 */
#include "engine/ui/RectScreenMath.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectScreenMath::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vec2 screenPoint, const Camera*,
                                                        Vec2& localPoint) {
    // On a null rect localPoint keeps its old value.
    return rect && rect->ScreenPointToLocalPointInRectangle(screenPoint, localPoint);
}

bool RectScreenMath::RectangleContainsScreenPoint(RectTransform* rect, Vec2 screenPoint, const Camera*) {
    return rect && rect->Contains(screenPoint);
}

Vec2 RectScreenMath::WorldToScreenPoint(const Camera* camera, Vec3 worldPoint) {
    // Without a camera the point's x and y are taken as they are.
    return camera ? Vec2{camera->WorldToScreenPoint(worldPoint)} : Vec2{worldPoint};
}

}  // namespace engine

#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class Camera;

// One pointer (the mouse is -1 for the left button, -2 right, -3 middle; each touch is its
// fingerId) as the event system tracks it between frames. Positions are logical screen pixels,
// origin bottom left. Objects are handles: one destroyed mid-gesture reads empty.
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left, Right, Middle };

    using BaseEventData::BaseEventData;

    int pointerId = -1;
    InputButton button = InputButton::Left;
    Vec2 position;
    Vec2 delta;  // movement since the last frame
    Vec2 pressPosition;
    Vec2 scrollDelta;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Handle<SceneObject> pointerEnter;     // the element under the pointer
    Handle<SceneObject> pointerPress;     // the element that took the press
    Handle<SceneObject> rawPointerPress;  // the element under the press, handler or not
    Handle<SceneObject> lastPress;
    Handle<SceneObject> pointerDrag;
    std::vector<Handle<SceneObject>> hovered;  // pointerEnter and its ancestors that were entered

    // Null for screen canvases; the main camera for a press on a world-space canvas.
    const Camera* pressEventCamera = nullptr;
    const Camera* enterEventCamera = nullptr;

    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;  // a handler may clear it in OnInitializePotentialDrag
    int clickCount = 0;
    double clickTime = 0;  // unscaled seconds

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0; }
};

}  // namespace engine

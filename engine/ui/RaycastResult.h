#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Graphic;

// One element under a screen point, as the toolkit's ray casts report it (nearest first).
struct RaycastResult {
    Handle<SceneObject> sceneObject;
    Graphic* graphic = nullptr;  // valid for the frame of the cast only
    int depth = 0;               // drawing order over all canvases: higher is nearer
    int sortingOrder = 0;        // of the element's root canvas
    int index = 0;               // position in the list it came in
    float distance = 0;
    Vec2 screenPosition;
    Vec3 worldPosition;

    bool isValid() const { return static_cast<bool>(sceneObject); }
};

}  // namespace engine

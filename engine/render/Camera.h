#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

// An orthographic view of the plane, placed and rotated (about z) by its transform. The screen
// it maps to is pixelWidth x pixelHeight logical pixels with the origin at the bottom left and
// y up, the space the input model reports the mouse in.
class Camera : public Component {
    ENGINE_COMPONENT(Camera, Component)
public:
    static void Describe(TypeBuilder<Camera>& t);

    float orthographicSize = 5;  // half the view height in world units
    // The narrowest view, in world units (0: no limit): on a screen too narrow to show this
    // much at orthographicSize the view grows until it does, so a field laid out for wide
    // screens stays whole on square ones.
    float minViewWidth = 0;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // The logical screen; the drawing backend keeps it equal to its logical resolution.
    int pixelWidth = 1920;
    int pixelHeight = 1080;

    // The camera of the object tagged "MainCamera", else the first camera; null when none.
    static Camera* main();  // of the current world
    static Camera* MainOf(const World& world);

    float aspect() const { return pixelHeight > 0 ? static_cast<float>(pixelWidth) / pixelHeight : 1.f; }
    // Half the height the view really shows: orthographicSize, or more for minViewWidth.
    float viewHalfHeight() const;
    // Logical pixels per world unit.
    float pixelsPerUnit() const;
    // z of the result is the camera's z plus screen.z (the distance in front of the camera).
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // z of the result is the world point's distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The world rectangle the camera sees (its bounding box when rotated).
    Rect WorldViewRect() const;
};

}  // namespace engine

#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/FieldTraits.h"

namespace engine {

// A rectangle of an image, with its pivot and pixels-per-unit; loaded by key from the assets.
struct Sprite {
    std::string name;         // sprite name ("bars_3" inside the sheet "Images/bars")
    std::string texturePath;  // image file the backend uploads
    Rect rect;                // pixels inside the image, origin top left
    Vec2 pivot{0.5f, 0.5f};   // normalised, (0, 0) bottom left
    float pixelsPerUnit = 100.f;

    Vec2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

// Designer fields of type const Sprite* take its key.
ENGINE_ASSET_FIELD(Sprite)

}  // namespace engine

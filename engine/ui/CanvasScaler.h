#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTraits.h"

namespace engine {

// Sets the scale of the canvas on its object, so a layout made for a reference resolution fits
// other screens. With ScaleWithScreenSize and MatchWidthOrHeight the scale blends the width and
// height ratios in log space: pow(2, lerp(log2(w / refW), log2(h / refH), match)), so match 0
// follows the width, 1 the height, and 0.5 their geometric mean.
class CanvasScaler : public Component {
    ENGINE_COMPONENT(CanvasScaler, Component)
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    static void Describe(TypeBuilder<CanvasScaler>& t);

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // ConstantPixelSize (and ConstantPhysicalSize: no display density is known)
    Vec2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // clamped to 0..1 when used
    float referencePixelsPerUnit = 100;

    // Canvas units to logical pixels for a screen of this size; 1 for a degenerate setting.
    float ScaleFor(Vec2 screen) const;
};

ENGINE_NAMED_ENUM_FIELD(CanvasScaler::ScaleMode)
ENGINE_NAMED_ENUM_FIELD(CanvasScaler::ScreenMatchMode)

}  // namespace engine

/*
 * Works out how many logical pixels one canvas unit covers on a given screen. ScaleFor only
 * computes; Canvas::scaleFactor calls it for the root canvas and passes over a disabled scaler.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

const FieldType& FieldTraits<CanvasScaler::ScaleMode>::Type() {
    using M = CanvasScaler::ScaleMode;
    static const FieldType type = NamedEnumField<M>({{"ConstantPixelSize", M::ConstantPixelSize},
                                                     {"ScaleWithScreenSize", M::ScaleWithScreenSize},
                                                     {"ConstantPhysicalSize", M::ConstantPhysicalSize}});
    return type;
}

const FieldType& FieldTraits<CanvasScaler::ScreenMatchMode>::Type() {
    using M = CanvasScaler::ScreenMatchMode;
    static const FieldType type = NamedEnumField<M>(
        {{"MatchWidthOrHeight", M::MatchWidthOrHeight}, {"Expand", M::Expand}, {"Shrink", M::Shrink}});
    return type;
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

float CanvasScaler::ScaleFor(Vec2 screen) const {
    auto usable = [](float s) { return std::isfinite(s) && s > 0 ? s : 1.f; };
    if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return usable(scaleFactor);
    // Written as a negated test so that NaN fails it too; it also keeps zero out of the divisions
    // and logarithms below.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0)) return 1.f;
    float rw = screen.x / referenceResolution.x;
    float rh = screen.y / referenceResolution.y;
    // For an 800 by 600 reference on a 1600 by 600 screen the ratios are 2 and 1: Expand gives 1,
    // Shrink 2.
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(rw, rh);
        case ScreenMatchMode::Shrink:
            return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // std::clamp would pass NaN through, so that is caught first.
    float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.f, 1.f) : 0.f;
    // With ratios 2 and 1 and match 0.5 the logs 1 and 0 blend to 0.5, giving a scale of about
    // 1.41.
    float logScale = std::log2(rw) + (std::log2(rh) - std::log2(rw)) * match;
    return std::pow(2.f, logScale);
}

}  // namespace engine

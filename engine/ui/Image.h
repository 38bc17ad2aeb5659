#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/FieldTraits.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite (or a flat colour without one) filling its rectangle. Filled images draw only a part
// of it, for bars and cooldown dials. Sliced and Tiled are drawn as Simple.
class Image : public Graphic {
    ENGINE_COMPONENT(Image, Graphic)
public:
    // ("Type" names the component's type info, hence ImageType.)
    enum class ImageType { Simple, Sliced, Tiled, Filled };
    // Stored in scene files by number, so the numbers are fixed; quarter and half dials are not offered.
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

    static void Describe(TypeBuilder<Image>& t);

    const Sprite* sprite = nullptr;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;  // 0..1; clamped when drawn
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();
    // The part of the rectangle the sprite covers (less than rect() with preserveAspect).
    Rect drawRect() const;
    void Draw(UiDrawContext& ctx) override;
};

ENGINE_NAMED_ENUM_FIELD(Image::ImageType)
ENGINE_NAMED_ENUM_FIELD(Image::FillMethod)

}  // namespace engine

/*
 * Draws a sprite or flat colour as one quad, after fitting the rectangle to the sprite's aspect if
 * asked. Draw takes its area from drawRect, maps it to the screen through ScreenQuad, and passes
 * fill settings on for Filled images alone.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenQuad.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

const FieldType& FieldTraits<Image::ImageType>::Type() {
    using T = Image::ImageType;
    static const FieldType type = NamedEnumField<T>(
        {{"Simple", T::Simple}, {"Sliced", T::Sliced}, {"Tiled", T::Tiled}, {"Filled", T::Filled}});
    return type;
}

const FieldType& FieldTraits<Image::FillMethod>::Type() {
    using M = Image::FillMethod;
    static const FieldType type = NamedEnumField<M>(
        {{"Horizontal", M::Horizontal}, {"Vertical", M::Vertical}, {"Radial360", M::Radial360}});
    return type;
}

void Image::Describe(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component in files
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform& rt = rectTransform();
    // With the anchors brought together, the size delta is the whole size and not an addition to a
    // stretched span.
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta({sprite->rect.width, sprite->rect.height});
}

Rect Image::drawRect() const {
    RectTransform& rt = rectTransform();
    Rect r = rt.rect();
    // Without a sprite, or with an empty side on either rectangle, there is no usable aspect and
    // the full rectangle stands.
    if (!preserveAspect || !sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    // Shrink one side to the sprite's aspect, keeping the pivot where it was.
    float spriteAspect = sprite->rect.width / sprite->rect.height;
    float rectAspect = r.width / r.height;
    Rect out = r;
    if (spriteAspect > rectAspect) {
        // A 200 by 100 sprite in a 100 by 100 rectangle gets height 50; the spare 50 times a pivot
        // y of 0.5 lifts it by 25.
        out.height = r.width / spriteAspect;
        out.y = r.y + (r.height - out.height) * rt.pivot().y;
    } else {
        out.width = r.height * spriteAspect;
        out.x = r.x + (r.width - out.width) * rt.pivot().x;
    }
    return out;
}

void Image::Draw(UiDrawContext& ctx) {
    ScreenQuad q;
    if (!ScreenQuad::Of(rectTransform(), drawRect(), q)) return;
    DrawQuad d;
    q.FillDrawQuad(d);
    d.sprite = sprite;
    d.color = drawColor();
    if (type == ImageType::Filled) {
        d.fillAmount = math::Clamp01(fillAmount);
        // Mapped by case and not cast, so the numbers kept in scene files need not match the
        // renderer's enum. A value that is neither Horizontal nor Vertical is drawn as Radial360.
        d.fillMethod = fillMethod == FillMethod::Horizontal ? engine::FillMethod::Horizontal
                       : fillMethod == FillMethod::Vertical ? engine::FillMethod::Vertical
                                                            : engine::FillMethod::Radial360;
        d.fillOrigin = fillOrigin;
        d.fillClockwise = fillClockwise;
    }
    if (d.color.a <= 0 || d.fillAmount <= 0 || d.rect.width <= 0 || d.rect.height <= 0) return;
    ctx.list.AddQuad(d);
}

}  // namespace engine

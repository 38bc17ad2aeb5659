/*
 * Draws a label by turning it into one text entry on the frame's draw list. Draw finds the label's
 * screen box and the canvas scale, asks drawnFontSize for a size in canvas units, and has StyleAt
 * convert that size and the look fields to logical pixels. Widths come from the installed
 * TextMeasurer, so best fit depends on whichever measurer is current. The FieldTraits functions
 * and Describe bind the designer fields by name.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenQuad.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

const FieldType& FieldTraits<Text::FontStyle>::Type() {
    using S = Text::FontStyle;
    // Built on the first call and shared by reference afterwards. The strings are the names
    // designers write, so renaming one stops existing data from matching.
    static const FieldType type = NamedEnumField<S>({{"Normal", S::Normal},
                                                     {"Bold", S::Bold},
                                                     {"Italic", S::Italic},
                                                     {"BoldAndItalic", S::BoldAndItalic}});
    return type;
}

const FieldType& FieldTraits<Text::TextAnchor>::Type() {
    using A = Text::TextAnchor;
    static const FieldType type = NamedEnumField<A>({{"UpperLeft", A::UpperLeft},
                                                     {"UpperCenter", A::UpperCenter},
                                                     {"UpperRight", A::UpperRight},
                                                     {"MiddleLeft", A::MiddleLeft},
                                                     {"MiddleCenter", A::MiddleCenter},
                                                     {"MiddleRight", A::MiddleRight},
                                                     {"LowerLeft", A::LowerLeft},
                                                     {"LowerCenter", A::LowerCenter},
                                                     {"LowerRight", A::LowerRight}});
    return type;
}

const FieldType& FieldTraits<Text::HorizontalWrapMode>::Type() {
    using W = Text::HorizontalWrapMode;
    static const FieldType type = NamedEnumField<W>({{"Wrap", W::Wrap}, {"Overflow", W::Overflow}});
    return type;
}

void Text::Describe(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("alignment", &Text::alignment)
        .Field("supportRichText", &Text::supportRichText)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize);
}

// Measures at fontSize, not at the size best fit may pick, so preferredWidth does not shrink with
// the box.
float Text::MeasureWidth(std::string_view s) const {
    return TextMeasurer::Current().Width(s, static_cast<float>(fontSize), bold(), italic(), font);
}

int Text::drawnFontSize() {
    // Returning when fontSize is not above the minimum also keeps the bounds of the clamp below in
    // order.
    if (!resizeTextForBestFit || fontSize <= resizeTextMinSize || text.empty()) return fontSize;
    const float room = rectTransform().rect().width;
    auto widthAt = [&](int size) {
        return TextMeasurer::Current().Width(text, static_cast<float>(size), bold(), italic(), font);
    };
    const float full = widthAt(fontSize);
    if (full <= room) return fontSize;
    // Width grows about linearly with the size: start from the proportional guess, then step down.
    int size =
        std::clamp(static_cast<int>(static_cast<float>(fontSize) * room / full), resizeTextMinSize, fontSize);
    while (size > resizeTextMinSize && widthAt(size) > room) --size;
    return size;
}

TextStyle Text::StyleAt(float pixelsPerUnit, int size) const {
    TextStyle style;
    style.fontKey = font;
    style.fontSize = static_cast<float>(size) * pixelsPerUnit;
    style.bold = bold();
    style.italic = italic();
    style.color = drawColor();
    // The cast goes by number, so both enums must keep the same order.
    style.alignment = static_cast<TextAlignment>(alignment);
    style.richText = supportRichText;
    if (auto* outline = GetComponent<Outline>(); outline && outline->enabled()) {
        style.outlineColor = outline->effectColor;
        // With useGraphicAlpha the outline fades along with the text: alpha 0.5 on both gives
        // 0.25.
        if (outline->useGraphicAlpha) style.outlineColor.a *= style.color.a;
        // The outline has one width for all sides, so the larger offset counts whatever its sign:
        // (1, -2) at 1.5 pixels per unit gives 3.
        float d = std::max(std::fabs(outline->effectDistance.x), std::fabs(outline->effectDistance.y));
        style.outlineWidth = d * pixelsPerUnit;
    }
    return style;
}

void Text::Draw(UiDrawContext& ctx) {
    if (text.empty()) return;
    RectTransform& rt = rectTransform();
    Rect r = rt.rect();
    ScreenQuad q;
    if (!ScreenQuad::Of(rt, r, q)) return;
    Vec2 origin, up;
    // Two local points one unit apart give the scale: their distance on screen is the logical
    // pixels per canvas unit, and it stays right when the label is rotated.
    if (!rt.LocalToScreen({0, 0}, origin) || !rt.LocalToScreen({0, 1}, up)) return;
    DrawText d;
    d.text = text;
    d.style = StyleAt((up - origin).Magnitude(), drawnFontSize());
    if (d.style.color.a <= 0 || d.style.fontSize <= 0) return;
    // The entry takes an upright rectangle, so a rotated label is laid out in the bounds of its
    // quad.
    d.rect = q.Bounds();
    d.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    ctx.list.AddText(std::move(d));
}

}  // namespace engine

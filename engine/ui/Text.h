#pragma once

#include <string>

#include "engine/scene/FieldTraits.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A label. With supportRichText the renderer applies <color>, <b>, <i> and <size> tags (the
// text is handed over as written). Sizes are canvas units, scaled with the canvas.
class Text : public Graphic {
    ENGINE_COMPONENT(Text, Graphic)
public:
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
    // In the order of TextAlignment.
    enum class TextAnchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    enum class HorizontalWrapMode { Wrap, Overflow };

    static void Describe(TypeBuilder<Text>& t);

    Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

    std::string text;
    std::string font;  // font key; empty: the default (CJK-capable) font
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // A line wider than its box is drawn smaller, down to resizeTextMinSize, so that it fits.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 6;

    bool bold() const { return fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic; }
    bool italic() const { return fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic; }
    // Width of `s` (plain) in canvas units at this label's size, by the installed measurer.
    float MeasureWidth(std::string_view s) const;
    float preferredWidth() const { return MeasureWidth(text); }
    // The size the label is drawn at: fontSize, or smaller when best fit shrinks a long line.
    int drawnFontSize();
    // The style the draw list gets at `pixelsPerUnit` logical pixels per canvas unit, for a
    // label drawn at `size` canvas units.
    TextStyle StyleAt(float pixelsPerUnit, int size) const;
    void Draw(UiDrawContext& ctx) override;
};

ENGINE_NAMED_ENUM_FIELD(Text::FontStyle)
ENGINE_NAMED_ENUM_FIELD(Text::TextAnchor)
ENGINE_NAMED_ENUM_FIELD(Text::HorizontalWrapMode)

}  // namespace engine

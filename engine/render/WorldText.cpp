/*
 * Lists the fields of a world text for the type system, numbers texts as they are created and
 * converts their sizes to pixels for the text renderer.
 */
#include "engine/render/WorldText.h"

namespace engine {

namespace {
// Starts at 1, so a creation order of 0 means OnCreate has not run.
uint64_t g_nextText = 1;
}

void WorldText::Describe(TypeBuilder<WorldText>& t) {
    t.Field("text", &WorldText::text)
        .Field("fontKey", &WorldText::fontKey)
        .Field("fontSize", &WorldText::fontSize)
        .Field("bold", &WorldText::bold)
        .Field("italic", &WorldText::italic)
        .Field("alignment", &WorldText::alignment)
        .Field("color", &WorldText::color)
        .Field("outlineColor", &WorldText::outlineColor)
        .Field("outlineWidth", &WorldText::outlineWidth)
        .Field("sortingLayerName", &WorldText::sortingLayerName)
        .Field("sortingOrder", &WorldText::sortingOrder)
        .Field("richText", &WorldText::richText);
}

void WorldText::OnCreate() {
    creationOrder_ = g_nextText++;
}

TextStyle WorldText::StyleAt(float pixelsPerUnit) const {
    TextStyle s;
    s.fontKey = fontKey;
    s.fontSize = emHeight() * pixelsPerUnit;
    s.bold = bold;
    s.italic = italic;
    s.color = color;
    s.outlineColor = outlineColor;
    // With fontSize 10, outlineWidth 0.25 and 50 pixels per unit, the em is 50 pixels and the
    // outline 3.125.
    s.outlineWidth = outlineThickness() * pixelsPerUnit;
    s.alignment = alignment;
    s.richText = richText;
    return s;
}

}  // namespace engine

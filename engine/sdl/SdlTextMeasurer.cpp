/*
 * Answers layout questions by passing a fresh style to the renderer's own Measure and keeping one
 * component of the result, so no state carries over between calls.
 */
#include "engine/sdl/SdlTextMeasurer.h"

#include "engine/sdl/TextRenderer.h"

namespace engine {

float SdlTextMeasurer::Width(std::string_view utf8, float fontSize, bool bold, bool italic,
                             std::string_view fontKey) const {
    TextStyle style;
    style.fontKey = std::string(fontKey);
    style.fontSize = fontSize;
    style.bold = bold;
    style.italic = italic;
    style.richText = false;
    return text_.Measure(utf8, style, 0).x;
}

float SdlTextMeasurer::LineHeight(float fontSize) const {
    TextStyle style;
    // Weight, slant and font key stay at TextStyle's defaults.
    style.fontSize = fontSize;
    style.richText = false;
    return text_.Measure("", style, 0).y;
}

}  // namespace engine

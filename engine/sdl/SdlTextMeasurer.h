#pragma once

#include "engine/ui/TextMeasurer.h"

namespace engine {

class TextRenderer;

// Text widths from the fonts the window really draws with, for the UI toolkit's layout.
class SdlTextMeasurer : public TextMeasurer {
public:
    explicit SdlTextMeasurer(TextRenderer& text) : text_(text) {}

    float Width(std::string_view utf8, float fontSize, bool bold = false, bool italic = false,
                std::string_view fontKey = {}) const override;
    float LineHeight(float fontSize) const override;

private:
    TextRenderer& text_;
};

}  // namespace engine

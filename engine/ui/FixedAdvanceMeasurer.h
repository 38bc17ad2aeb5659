#pragma once

#include "engine/ui/TextMeasurer.h"

namespace engine {

// Headless text widths: every code point advances half an em, ideographs, kana and full-width
// forms a whole em, so carets and layouts are predictable without fonts.
class FixedAdvanceMeasurer : public TextMeasurer {
public:
    static constexpr float kNarrowAdvance = 0.5f;
    static constexpr float kWideAdvance = 1.0f;

    float Width(std::string_view utf8, float fontSize, bool bold = false, bool italic = false,
                std::string_view fontKey = {}) const override;
};

}  // namespace engine

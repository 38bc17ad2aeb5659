#pragma once

#include <string_view>

namespace engine {

// Widths of plain text, for caret placement and layout. The SDL backend installs one backed by
// its fonts; headless runs use FixedAdvanceMeasurer.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Logical pixels of a UTF-8 string on one line at `fontSize`.
    virtual float Width(std::string_view utf8, float fontSize, bool bold = false, bool italic = false,
                        std::string_view fontKey = {}) const = 0;
    virtual float LineHeight(float fontSize) const { return fontSize * 1.15f; }

    // The installed measurer (the headless one until a backend installs its own).
    static const TextMeasurer& Current();
    // Null restores the headless one. The measurer must outlive its installation.
    static void Install(const TextMeasurer* measurer);
};

}  // namespace engine

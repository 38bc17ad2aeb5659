/*
 * Adds up ems and scales once, ignoring bold, italic and font key: "ab" at size 20 measures 20.
 */
#include "engine/ui/FixedAdvanceMeasurer.h"

#include "engine/text/Utf8.h"

namespace engine {

float FixedAdvanceMeasurer::Width(std::string_view utf8, float fontSize, bool, bool, std::string_view) const {
    float ems = 0;
    for (size_t i = 0; i < utf8.size();)
        ems += IsWideBreakable(NextCodepoint(utf8, i)) ? kWideAdvance : kNarrowAdvance;
    return ems * fontSize;
}

}  // namespace engine

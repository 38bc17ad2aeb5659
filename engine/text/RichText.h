#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A stretch of text drawn in one look. begin/length index the source string (UTF-8 bytes), so
// parsing allocates nothing once the output vector has grown.
struct TextRun {
    uint32_t begin = 0;
    uint32_t length = 0;
    Color color{1, 1, 1, 1};
    bool bold = false;
    bool italic = false;
    float size = 0;  // in the unit of the base style's font size

    std::string_view textIn(std::string_view source) const { return source.substr(begin, length); }
};

struct RichTextBase {
    Color color{1, 1, 1, 1};
    bool bold = false;
    bool italic = false;
    float size = 36;
};

// Splits rich text into runs. Tags: <color=NAME>, <color=#RRGGBB>, <color=#RRGGBBAA> (quotes
// around the value allowed), <b>, <i>, <size=N> or <size=N%> (a positive size that stays finite), each closed
// by its </...> tag, nested. Anything that is not a well-formed known tag, and a closing tag with nothing
// open to close, stays in the text as written, as the player would expect to see a stray '<'. Tags left open
// apply to the end. Empty runs are dropped.
void ParseRichText(std::string_view text, const RichTextBase& base, std::vector<TextRun>& out);
// The whole text as one run in the base look (rich text off).
void PlainTextRun(std::string_view text, const RichTextBase& base, std::vector<TextRun>& out);

// Named colours of the rich-text tag ("red", "yellow", "cyan", ...); false for an unknown name.
bool NamedTextColor(std::string_view name, Color& out);

}  // namespace engine

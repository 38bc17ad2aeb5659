#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {

// Where a block of text sits inside its rectangle (or around its anchor for world text).
enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};

// 0 left, 1 centre, 2 right.
constexpr int HorizontalPart(TextAlignment a) {
    return static_cast<int>(a) % 3;
}
// 0 top, 1 middle, 2 bottom.
constexpr int VerticalPart(TextAlignment a) {
    return static_cast<int>(a) / 3;
}

// The look of a piece of text as a designer sets it; rich-text tags override colour, weight,
// slant and size per run.
struct TextStyle {
    std::string fontKey;  // empty: the default (CJK-capable) font
    float fontSize = 36;  // logical pixels
    bool bold = false;
    bool italic = false;
    Color color{1, 1, 1, 1};
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;  // logical pixels; 0 draws no outline
    TextAlignment alignment = TextAlignment::Center;
    bool richText = true;
};

}  // namespace engine

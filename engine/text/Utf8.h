#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at `i` and moves `i` past it. A malformed or truncated sequence yields
// U+FFFD and moves past one byte, so text from anywhere can be drawn without stopping.
char32_t NextCodepoint(std::string_view s, size_t& i);

// Ideographs, kana and full-width forms, where a line may break between any two characters.
bool IsWideBreakable(char32_t c);

}  // namespace engine

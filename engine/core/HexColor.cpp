/*
 * Decodes hex colour text two digits at a time into a local array, copied out only once every pair
 * has parsed.
 */
#include "engine/core/HexColor.h"

#include <charconv>

namespace engine {

bool ParseHexColor(std::string_view text, Color& out) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned byte = 0;
        const char* first = text.data() + 1 + i * 2;
        auto [ptr, ec] = std::from_chars(first, first + 2, byte, 16);
        // The end check catches a pair such as "1G", where from_chars succeeds after one digit.
        if (ec != std::errc() || ptr != first + 2) return false;
        c[i] = static_cast<float>(byte) / 255.f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace engine

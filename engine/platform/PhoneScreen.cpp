/*
 * Reads a phone screen size from text and shrinks such a size to fit a desktop area, keeping its
 * shape.
 */
#include "engine/platform/PhoneScreen.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

bool ParsePositive(std::string_view text, int& out) {
    // from_chars accepts no leading blanks and stops at the first non-digit, so the end check
    // rejects "1080px"; overflow arrives as an error code.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && out > 0;
}

}  // namespace

std::optional<PhoneScreen> PhoneScreen::Parse(std::string_view text) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    PhoneScreen s;
    if (!ParsePositive(text.substr(0, x), s.width) || !ParsePositive(text.substr(x + 1), s.height))
        return std::nullopt;
    return s;
}

PhoneScreen PhoneScreen::FitInside(int boundsWidth, int boundsHeight) const {
    if (width <= 0 || height <= 0 || boundsWidth <= 0 || boundsHeight <= 0) return *this;
    // The 1.0 prevents enlarging: 2400x1080 inside 1200x1000 takes min(1, 0.5, 0.93) and becomes
    // 1200x540.
    double scale =
        std::min({1.0, static_cast<double>(boundsWidth) / width, static_cast<double>(boundsHeight) / height});
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

}  // namespace engine

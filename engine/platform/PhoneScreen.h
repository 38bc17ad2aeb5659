#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The screen of a phone that a desktop run stands in for: its size in pixels, landscape. The
// game lays out and draws at this size; a window shows it scaled to fit the desktop.
struct PhoneScreen {
    static constexpr int kDefaultWidth = 2400;
    static constexpr int kDefaultHeight = 1080;

    int width = kDefaultWidth;
    int height = kDefaultHeight;

    // "WxH" with two positive whole numbers, e.g. "2400x1080"; nothing for anything else.
    static std::optional<PhoneScreen> Parse(std::string_view text);

    // The largest size of this shape that fits inside bounds (never above the screen itself and
    // never below one pixel), so a window shows the whole screen without bars.
    PhoneScreen FitInside(int boundsWidth, int boundsHeight) const;

    bool operator==(const PhoneScreen&) const = default;
};

}  // namespace engine

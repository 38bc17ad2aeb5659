#pragma once

#include <optional>
#include <vector>

namespace engine {

struct PackedRect {
    int x = 0, y = 0;
};

// Skyline bottom-left packing of rectangles into a fixed-size page (top-left origin). Each
// placement picks the position whose top edge ends lowest, which keeps pages dense for the mix of
// sprite and glyph sizes a game uploads over time.
class AtlasPacker {
public:
    AtlasPacker(int width, int height);

    // A place for a w x h rectangle, or nothing when the page has no room.
    std::optional<PackedRect> Insert(int w, int h);
    void Reset();

    int width() const { return width_; }
    int height() const { return height_; }
    // Fraction of the page covered by placed rectangles.
    float occupancy() const { return static_cast<float>(usedArea_) / (static_cast<float>(width_) * height_); }

private:
    struct Segment {
        int x, y, width;
    };
    // Height at which a w-wide rectangle would rest if placed at segment i, or -1 when it does not fit.
    int Fit(size_t i, int w, int h) const;

    int width_, height_;
    long long usedArea_ = 0;
    std::vector<Segment> skyline_;
};

}  // namespace engine

/*
 * Packs rectangles into a page by tracking its skyline: segments ordered by x that cover the full
 * width without gaps, each holding the first free row below what is placed there. Insert tries
 * every segment's left edge through Fit, takes the best and raises the skyline there. Space
 * enclosed beneath a raised segment is not used again until Reset.
 */
#include "engine/render/AtlasPacker.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace engine {

AtlasPacker::AtlasPacker(int width, int height) : width_(width), height_(height) {
    Reset();
}

void AtlasPacker::Reset() {
    skyline_.clear();
    skyline_.push_back({0, 0, width_});
    usedArea_ = 0;
}

int AtlasPacker::Fit(size_t i, int w, int h) const {
    int x = skyline_[i].x;
    if (x + w > width_) return -1;
    int y = 0;
    int remaining = w;
    // The rectangle may span several segments and must clear the deepest one, so y is their
    // maximum.
    for (size_t k = i; remaining > 0; ++k) {
        if (k == skyline_.size()) return -1;
        y = std::max(y, skyline_[k].y);
        if (y + h > height_) return -1;
        remaining -= skyline_[k].width;
    }
    return y;
}

std::optional<PackedRect> AtlasPacker::Insert(int w, int h) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_) return std::nullopt;
    int bestTop = INT_MAX, bestWidth = INT_MAX;
    size_t bestIndex = SIZE_MAX;
    int bestY = 0;
    for (size_t i = 0; i < skyline_.size(); ++i) {
        int y = Fit(i, w, h);
        if (y < 0) continue;
        // Equal results go to the narrower segment, then to the leftmost, because the comparisons
        // are strict.
        if (y + h < bestTop || (y + h == bestTop && skyline_[i].width < bestWidth)) {
            bestTop = y + h;
            bestWidth = skyline_[i].width;
            bestIndex = i;
            bestY = y;
        }
    }
    if (bestIndex == SIZE_MAX) return std::nullopt;

    PackedRect placed{skyline_[bestIndex].x, bestY};
    Segment raised{placed.x, bestY + h, w};
    // Goes in front of the segment with the same x, so the order by x holds; the overlap is
    // removed next.
    skyline_.insert(skyline_.begin() + static_cast<long>(bestIndex), raised);
    // Trim or drop the segments now under the new one.
    for (size_t i = bestIndex + 1; i < skyline_.size();) {
        Segment& s = skyline_[i];
        int coveredTo = raised.x + raised.width;
        if (s.x >= coveredTo) break;
        // On an empty page 100 wide, a 40x10 rectangle adds {0, 10, 40} and shrinks the old
        // segment to {40, 0, 60}.
        int shrink = coveredTo - s.x;
        if (shrink >= s.width) {
            skyline_.erase(skyline_.begin() + static_cast<long>(i));
            continue;
        }
        s.x += shrink;
        s.width -= shrink;
        break;
    }
    // Merge neighbours of equal height.
    for (size_t i = 0; i + 1 < skyline_.size();) {
        if (skyline_[i].y == skyline_[i + 1].y) {
            skyline_[i].width += skyline_[i + 1].width;
            skyline_.erase(skyline_.begin() + static_cast<long>(i) + 1);
        } else {
            ++i;
        }
    }
    // Widened before multiplying so the product cannot overflow int.
    usedArea_ += static_cast<long long>(w) * h;
    return placed;
}

}  // namespace engine

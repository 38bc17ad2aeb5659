/*
 * Sets up the grid rectangle and files boxes into its cells with a counting sort. Configure drops
 * the old listing, and a Build must follow before a search finds anything. Build turns per-cell
 * counts into offsets, then places each member and a copy of its box, which is what the searches
 * in the header scan.
 */
#include "engine/collision/UniformGrid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

void UniformGrid::Configure(float minX, float minY, float width, float height, float cellSize) {
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(width) || !std::isfinite(height) ||
        width <= 0.f || height <= 0.f)
        throw std::invalid_argument("collision grid: bounds must be finite with a positive width and height");
    if (!std::isfinite(cellSize) || cellSize <= 0.f)
        throw std::invalid_argument("collision grid: cell size must be positive, got " +
                                    std::to_string(cellSize));
    float cols = std::ceil(width / cellSize), rows = std::ceil(height / cellSize);
    // Compared as floats, before the casts to int below, so a huge count is refused instead of
    // overflowing.
    if (cols * rows > static_cast<float>(kMaxCells))
        throw std::invalid_argument("collision grid: more than " + std::to_string(kMaxCells) +
                                    " cells; use larger cells or smaller bounds");
    minX_ = minX;
    minY_ = minY;
    cellSize_ = cellSize;
    invCellSize_ = 1.f / cellSize;
    asideAbove_ = 2.f * cellSize;
    cols_ = std::max(1, static_cast<int>(cols));
    rows_ = std::max(1, static_cast<int>(rows));
    // Old offsets do not fit the new cols_ and rows_; while this is empty, ForEachNear returns at
    // once.
    cellStart_.clear();  // sized by the next Build
    entries_.clear();
    oversize_.clear();
    listed_ = 0;
    reachX_ = reachY_ = 0;
}

void UniformGrid::Build(std::span<const uint32_t> members, const Aabb* boxes, const uint32_t* cellKeys) {
    const size_t cells = static_cast<size_t>(cols_) * static_cast<size_t>(rows_);
    cellStart_.assign(cells + 1, 0u);
    oversize_.clear();
    float reachX = 0, reachY = 0;
    // Counting one place ahead lets the running sum below yield starts: counts 2, 0, 3 become
    // offsets 0, 2, 2, 5.
    uint32_t* count = cellStart_.data() + 1;
    for (uint32_t m : members) {
        uint32_t cell = cellKeys[m];
        if (cell == kAside) {
            oversize_.push_back(m);
            continue;
        }
        const Aabb& b = boxes[m];
        // Only listed boxes widen the reach; those set aside are tested separately by every
        // search.
        reachX = std::max(reachX, b.maxX - b.minX);
        reachY = std::max(reachY, b.maxY - b.minY);
        ++count[cell];
    }
    reachX_ = reachX;
    reachY_ = reachY;
    for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    listed_ = cellStart_[cells];
    entries_.resize(listed_);
    listedBoxes_.resize(listed_);
    // Placement advances a copy, since searches still need the starts.
    cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
    uint32_t* cursor = cursor_.data();
    uint32_t* entries = entries_.data();
    Aabb* listedBoxes = listedBoxes_.data();
    for (uint32_t m : members)
        if (uint32_t cell = cellKeys[m]; cell != kAside) {
            uint32_t at = cursor[cell]++;
            entries[at] = m;
            listedBoxes[at] = boxes[m];
        }
}

}  // namespace engine

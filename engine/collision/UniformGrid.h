#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// World-space bounds of a box.
struct Aabb {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    // Touching edges count as overlap, as the shape tests treat them.
    bool Overlaps(const Aabb& o) const {
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
};

// Broad phase over a fixed rectangle of square cells. Each box is listed once, in the cell of
// its minimum corner, so a box is never met twice and building is one counting sort. A search
// for what overlaps a box therefore reaches back by the largest listed box's size. Boxes larger
// than two cells are kept aside and tested against every search, so one big box does not
// widen every search. Whatever lies outside the rectangle is clamped into the border cells:
// objects may be anywhere, far-off ones only cost speed. Boxes are indices into caller arrays.
class UniformGrid {
public:
    UniformGrid() { Configure(-10.f, -6.f, 20.f, 12.f, 1.f); }

    static constexpr int kMaxCells = 1 << 16;
    // Throws std::invalid_argument when the rectangle or the cell size is empty or not finite,
    // or when it would need more than kMaxCells cells.
    void Configure(float minX, float minY, float width, float height, float cellSize);
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    float cellSize() const { return cellSize_; }
    // Room for `count` listed boxes, so that builds up to that many do not grow.
    void Reserve(size_t count) {
        entries_.reserve(count);
        listedBoxes_.reserve(count);
        oversize_.reserve(count);
    }

    // Where Build lists a box: the cell of its minimum corner, or kAside for a box larger than
    // two cells (or not a number). Callers that already walk their boxes compute it there.
    static constexpr uint32_t kAside = UINT32_MAX;
    // The arithmetic of CellKey as a value: a loop that holds it in a local keeps it in registers
    // while it stores keys and boxes.
    struct CellMap {
        float minX, minY, invCellSize, asideAbove;
        int cols, rows;
        uint32_t Key(const Aabb& b) const {
            float w = b.maxX - b.minX, h = b.maxY - b.minY;
            if (!(w <= asideAbove && h <= asideAbove)) return kAside;
            return static_cast<uint32_t>(ToCell(b.minY, minY, invCellSize, rows) * static_cast<size_t>(cols) +
                                         ToCell(b.minX, minX, invCellSize, cols));
        }
    };
    CellMap cellMap() const { return {minX_, minY_, invCellSize_, asideAbove_, cols_, rows_}; }
    uint32_t CellKey(const Aabb& b) const { return cellMap().Key(b); }

    // Lists the members by their cell keys (CellKey of their boxes). Reuses its storage.
    void Build(std::span<const uint32_t> members, const Aabb* boxes, const uint32_t* cellKeys);

    // Every overlapping pair among the built members, once each, as emit(a, b).
    template <class Emit>
    void SelfPairs(const Aabb* boxes, Emit&& emit) const {
        for (size_t at = 0; at < listed_; ++at) {
            uint32_t a = entries_[at];
            const Aabb& ba = listedBoxes_[at];
            ForEachNear(ba, at + 1, [&](uint32_t b) { emit(a, b); });
        }
        for (size_t i = 0; i < oversize_.size(); ++i) {
            uint32_t a = oversize_[i];
            const Aabb& ba = boxes[a];
            ForEachNear(ba, 0, [&](uint32_t b) { emit(a, b); });
            for (size_t j = i + 1; j < oversize_.size(); ++j)
                if (ba.Overlaps(boxes[oversize_[j]])) emit(a, oversize_[j]);
        }
    }

    // Every overlapping (query, member) pair, once each, as emit(query, member).
    template <class Emit>
    void CrossPairs(std::span<const uint32_t> queries, const Aabb* boxes, Emit&& emit) const {
        for (uint32_t q : queries) {
            const Aabb& bq = boxes[q];
            Query(bq, boxes, [&](uint32_t m) { emit(q, m); });
        }
    }

    // Every member whose box overlaps `box`, once each.
    template <class Visit>
    void Query(const Aabb& box, const Aabb* boxes, Visit&& visit) const {
        ForEachNear(box, 0, visit);
        for (uint32_t m : oversize_)
            if (box.Overlaps(boxes[m])) visit(m);
    }

private:
    // Members listed at or after position `from` that overlap `box`. Only cells where such a
    // member's minimum corner may lie are read; the cells of one row are adjacent in the list,
    // and the listed boxes are copied beside it so the scan reads memory in order.
    template <class Fn>
    void ForEachNear(const Aabb& box, size_t from, Fn&& fn) const {
        if (cellStart_.empty()) return;  // never built
        size_t x0 = ToCell(box.minX - reachX_, minX_, cols_), x1 = ToCell(box.maxX, minX_, cols_);
        size_t y0 = ToCell(box.minY - reachY_, minY_, rows_), y1 = ToCell(box.maxY, minY_, rows_);
        const size_t stride = static_cast<size_t>(cols_);
        for (size_t y = y0; y <= y1; ++y) {
            size_t begin = cellStart_[y * stride + x0], end = cellStart_[y * stride + x1 + 1];
            for (size_t at = begin > from ? begin : from; at < end; ++at)
                if (box.Overlaps(listedBoxes_[at])) fn(entries_[at]);
        }
    }
    size_t ToCell(float v, float origin, int count) const { return ToCell(v, origin, invCellSize_, count); }
    static size_t ToCell(float v, float origin, float invCellSize, int count) {
        float c = (v - origin) * invCellSize;
        float top = static_cast<float>(count - 1);
        c = c > 0.f ? c : 0.f;  // also maps NaN to the first cell
        c = c < top ? c : top;
        return static_cast<size_t>(static_cast<int>(c));  // via int: one instruction
    }

    float minX_ = 0, minY_ = 0, cellSize_ = 1, invCellSize_ = 1, asideAbove_ = 2;
    int cols_ = 1, rows_ = 1;
    float reachX_ = 0, reachY_ = 0;    // size of the largest listed box
    std::vector<uint32_t> cellStart_;  // cols*rows+1 offsets into entries_
    std::vector<uint32_t> cursor_;
    std::vector<uint32_t> entries_;
    std::vector<Aabb> listedBoxes_;  // beside entries_
    size_t listed_ = 0;
    std::vector<uint32_t> oversize_;
};

}  // namespace engine

/*
 * Packs images into shared pages in memory and tracks what changed in each. Add tries the existing
 * pages in order, opens a new one when none has room, and passes the spot to Blit, which writes
 * the pixels, widens the page's dirty rectangle and marks its texel runs again. TakeDirty hands
 * out that rectangle and resets it. Add and Clear call beforeChange_ before they touch a page.
 */
#include "engine/render/TextureAtlas.h"

#include <algorithm>

#include "engine/render/TexelRuns.h"

namespace engine {

namespace {
constexpr int kPad = 1;    // repeated border around each image
constexpr int kWhite = 4;  // side of the white block of each page

// Widens to the box around both: {0, 0, 4, 4} and {10, 2, 5, 5} give {0, 0, 15, 7}, untouched
// texels between them included.
void Grow(PixelRect& dirty, const PixelRect& r) {
    if (dirty.w <= 0) {
        dirty = r;
        return;
    }
    int x0 = std::min(dirty.x, r.x), y0 = std::min(dirty.y, r.y);
    int x1 = std::max(dirty.x + dirty.w, r.x + r.w), y1 = std::max(dirty.y + dirty.h, r.y + r.h);
    dirty = {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

TextureAtlas::TextureAtlas(int pageSize, int maxSide)
    : pageSize_(std::min(pageSize, maxSide > 0 ? maxSide : kUnlimitedSide)),
      maxSide_(maxSide > 0 ? maxSide : kUnlimitedSide) {}

TextureAtlas::Page& TextureAtlas::NewPage(int w, int h) {
    auto page = std::make_unique<Page>();
    page->width = w;
    page->height = h;
    page->pixels.assign(static_cast<size_t>(w) * h, 0);
    page->packer = AtlasPacker(w, h);
    // The flags are copied when a page is made, so setting them on the atlas later does not affect
    // pages it already has.
    page->coverageOnly = coverageOnly_;
    page->twoTone = twoTone_;
    // A white block for untextured quads lets flat rectangles share the page's batch.
    if (auto spot = page->packer.Insert(kWhite, kWhite)) {
        for (int y = 0; y < kWhite; ++y)
            std::fill_n(&page->pixels[static_cast<size_t>(spot->y + y) * w + spot->x], kWhite, 0xFFFFFFFFu);
        // The centre of the block, two texels from each side, so a filtered sample there reads
        // only white.
        page->whiteU = (spot->x + kWhite * 0.5f) / w;
        page->whiteV = (spot->y + kWhite * 0.5f) / h;
        page->dirty = {0, 0, w, h};
        texel_runs::Mark(*page, spot->x, spot->y, kWhite, kWhite);
    }
    // Pages are held by pointer, so a Page reference stays valid while the vector grows.
    pages_.push_back(std::move(page));
    return *pages_.back();
}

void TextureAtlas::Blit(Page& p, int x, int y, const uint32_t* argb, int w, int h, int pitchPixels) {
    // Rows of the image with the border repeated to the left, right, top and bottom.
    for (int row = -kPad; row < h + kPad; ++row) {
        // Row -1 reads image row 0 and row h reads row h - 1, which repeats the top and bottom
        // edges.
        int srcRow = std::clamp(row, 0, h - 1);
        const uint32_t* src = argb + static_cast<size_t>(srcRow) * pitchPixels;
        uint32_t* dst = &p.pixels[static_cast<size_t>(y + kPad + row) * p.width + x + kPad];
        std::copy_n(src, w, dst);
        for (int k = 1; k <= kPad; ++k) {
            dst[-k] = src[0];
            dst[w - 1 + k] = src[w - 1];
        }
    }
    Grow(p.dirty, {x, y, w + 2 * kPad, h + 2 * kPad});
    texel_runs::Mark(p, x, y, w + 2 * kPad, h + 2 * kPad);
}

std::optional<AtlasRegion> TextureAtlas::Add(const uint32_t* argb, int w, int h, int pitchPixels) {
    if (w <= 0 || h <= 0) return std::nullopt;
    if (beforeChange_) beforeChange_();
    int pw = w + 2 * kPad, ph = h + 2 * kPad;
    Page* target = nullptr;
    uint16_t index = 0;
    std::optional<PackedRect> spot;
    for (size_t i = 0; i < pages_.size() && !spot; ++i) {
        spot = pages_[i]->packer.Insert(pw, ph);
        if (spot) {
            target = pages_[i].get();
            index = static_cast<uint16_t>(i);
        }
    }
    if (!spot) {
        // A page of its own still holds the white block: room for it above the image.
        bool own = pw > pageSize_ || ph > pageSize_;
        int nw = std::max(pageSize_, pw), nh = std::max(pageSize_, own ? ph + kWhite : ph);
        // The border counts towards the limit, so an image exactly maxSide wide is refused.
        if (nw > maxSide_ || nh > maxSide_) return std::nullopt;
        target = &NewPage(nw, nh);
        index = static_cast<uint16_t>(pages_.size() - 1);
        spot = target->packer.Insert(pw, ph);
        if (!spot) return std::nullopt;
    }
    Blit(*target, spot->x, spot->y, argb, w, h, pitchPixels);
    AtlasRegion r;
    r.page = index;
    // The region leaves out the border; u and v run from edge to edge of the image itself.
    r.x = spot->x + kPad;
    r.y = spot->y + kPad;
    r.w = w;
    r.h = h;
    r.u0 = static_cast<float>(r.x) / target->width;
    r.v0 = static_cast<float>(r.y) / target->height;
    r.u1 = static_cast<float>(r.x + w) / target->width;
    r.v1 = static_cast<float>(r.y + h) / target->height;
    return r;
}

PixelRect TextureAtlas::TakeDirty(uint16_t page) {
    if (page >= pages_.size()) return {};
    PixelRect r = pages_[page]->dirty;
    pages_[page]->dirty = {};
    return r;
}

void TextureAtlas::Clear() {
    if (beforeChange_) beforeChange_();
    pages_.clear();
    ++clears_;
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/AtlasPacker.h"
#include "engine/render/DrawVertex.h"

namespace engine {

// A place inside an atlas page, in pixels and in normalised texture coordinates.
struct AtlasRegion {
    uint16_t page = 0;
    int x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// Large images that many small ones share, so that everything drawn from one page is a single
// batch. Pages live in memory (ARGB8888, straight alpha): the software rasterizer reads them
// directly and a window backend copies the changed part of each page to its textures.
class TextureAtlas {
public:
    struct Page {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        AtlasPacker packer{1, 1};
        PixelRect dirty;               // changed since the backend last copied the page; empty when w is 0
        float whiteU = 0, whiteV = 0;  // centre of a white block, for flat-colour quads
        bool coverageOnly = false;     // every texel is white: only alpha varies (glyphs)
        // Outlined glyphs in one image: alpha is the total coverage, red the face's share;
        // drawn with the face colour on the first vertex and the outline colour on the second.
        bool twoTone = false;
        // Runs of like texels from each texel rightwards (see TexelRuns.h); empty for a page
        // not filled through the atlas.
        std::vector<uint8_t> runsRight;
    };

    // maxSide: the largest page the backend can hold as one texture.
    explicit TextureAtlas(int pageSize, int maxSide = kUnlimitedSide);
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    static constexpr int kUnlimitedSide = 16384;

    // Copies an image into a page with its border pixels repeated around it, so filtering at
    // the edge never picks up a neighbour. Images larger than a page get a page of their own.
    // Nothing when the image is larger than maxSide.
    std::optional<AtlasRegion> Add(const uint32_t* argb, int w, int h, int pitchPixels);
    // Promises that every image added is white with varying alpha, which draws faster.
    void SetCoverageOnly(bool on) { coverageOnly_ = on; }
    // Promises that every image added is a two-tone glyph (see Page::twoTone).
    void SetTwoTone(bool on) { twoTone_ = on; }
    // Forgets every image and frees the pages.
    void Clear();
    // Called before any page changes or goes: a frame still being drawn from the pages on
    // another thread is completed first.
    void SetBeforeChange(std::function<void()> fn) { beforeChange_ = std::move(fn); }
    // The part of the page changed since the last call, then none.
    PixelRect TakeDirty(uint16_t page);

    const Page& page(uint16_t i) const { return *pages_[i]; }
    size_t pageCount() const { return pages_.size(); }
    int pageSize() const { return pageSize_; }
    // Counts Clear calls: a backend holding textures of the pages drops them when it changes.
    uint64_t clears() const { return clears_; }

private:
    Page& NewPage(int w, int h);
    void Blit(Page& p, int x, int y, const uint32_t* argb, int w, int h, int pitchPixels);

    int pageSize_;
    int maxSide_;
    bool coverageOnly_ = false;
    bool twoTone_ = false;
    uint64_t clears_ = 0;
    std::vector<std::unique_ptr<Page>> pages_;
    std::function<void()> beforeChange_;
};

}  // namespace engine

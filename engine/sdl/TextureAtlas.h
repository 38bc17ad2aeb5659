#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/sdl/AtlasPacker.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

enum class BlendKind : uint8_t { Alpha, Additive };

// A place inside an atlas page, in pixels and in normalised texture coordinates.
struct AtlasRegion {
    uint16_t page = 0;
    int x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// Large textures that many images share, so that everything drawn from one page is a single
// batch. Each page keeps its pixels (ARGB8888, straight alpha) in memory too: uploads are
// incremental and the software path reads them directly.
class TextureAtlas {
public:
    struct Page {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        AtlasPacker packer{1, 1};
        SDL_Texture* alpha = nullptr;
        SDL_Texture* additive = nullptr;  // same pixels, created when first drawn additively
        int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;  // empty when x1 <= x0
        float whiteU = 0, whiteV = 0;  // centre of a white block, for flat-colour quads
        bool coverageOnly = false;     // every texel is white: only alpha varies (glyphs)
        // Outlined glyphs in one image: alpha is the total coverage, red the face's share;
        // drawn with the face colour on the first vertex and the outline colour on the second.
        bool twoTone = false;
    };

    TextureAtlas(SDL_Renderer* renderer, int pageSize);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Copies an image into a page with its border pixels repeated around it, so filtering at
    // the edge never picks up a neighbour. Images larger than a page get a page of their own.
    // Nothing when the renderer cannot hold a texture that large.
    std::optional<AtlasRegion> Add(SDL_Surface* image);
    std::optional<AtlasRegion> Add(const uint32_t* argb, int w, int h, int pitchPixels);
    // Promises that every image added is white with varying alpha, which draws faster.
    void SetCoverageOnly(bool on) { coverageOnly_ = on; }
    // Promises that every image added is a two-tone glyph (see Page::twoTone).
    void SetTwoTone(bool on) { twoTone_ = on; }
    // Sends pending pixel changes to the textures; call before drawing.
    void Upload();
    // Forgets every image and frees the pages.
    void Clear();

    SDL_Texture* Texture(uint16_t page, BlendKind blend);
    const Page& page(uint16_t i) const { return *pages_[i]; }
    size_t pageCount() const { return pages_.size(); }
    int pageSize() const { return pageSize_; }

private:
    Page& NewPage(int w, int h);
    void Blit(Page& p, int x, int y, const uint32_t* argb, int w, int h, int pitchPixels);

    SDL_Renderer* renderer_;
    int pageSize_;
    int maxTexture_ = 0;
    bool coverageOnly_ = false;
    bool twoTone_ = false;
    std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace engine

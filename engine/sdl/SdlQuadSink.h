#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/GeometryBatch.h"
#include "engine/render/TextureAtlas.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Draws batches with SDL_RenderGeometryRaw from textures that mirror the atlas pages. Before a
// page is drawn from, whatever changed in its atlas since (glyphs rasterised during this frame
// included) is copied to the textures.
class SdlQuadSink : public QuadSink {
public:
    explicit SdlQuadSink(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlQuadSink() override;
    SdlQuadSink(const SdlQuadSink&) = delete;
    SdlQuadSink& operator=(const SdlQuadSink&) = delete;

    void DrawQuads(TextureAtlas& atlas, uint16_t page, BlendKind blend, const DrawVertex* v,
                   size_t quadCount) override;
    void SetClip(const PixelRect* clip) override;

    // Copies the atlas's changed pages to their textures, making textures for new pages.
    void Upload(TextureAtlas& atlas);
    // Null when the page does not exist or the renderer made no texture for it.
    SDL_Texture* Texture(TextureAtlas& atlas, uint16_t page, BlendKind blend);

    // The largest texture side the renderer takes (a generous default without one).
    static int MaxTextureSide(SDL_Renderer* renderer);

private:
    struct PageTextures {
        SDL_Texture* alpha = nullptr;
        SDL_Texture* additive = nullptr;  // same pixels, made when first drawn additively
    };
    struct AtlasTextures {
        uint64_t clears = 0;
        std::vector<PageTextures> pages;
    };
    AtlasTextures& Sync(TextureAtlas& atlas);
    static void Drop(AtlasTextures& t);

    SDL_Renderer* renderer_;
    std::unordered_map<const TextureAtlas*, AtlasTextures> atlases_;
    std::vector<int> indices_;  // 0 1 2 2 3 0 per quad, grown on demand
};

}  // namespace engine

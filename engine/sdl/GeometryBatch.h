#pragma once

#include <cstdint>
#include <vector>

#include <SDL2/SDL_render.h>

#include "engine/sdl/TextureAtlas.h"

namespace engine {

class SoftwareRasterizer;

// Collects quads that share an atlas page and a blend mode and submits them as one draw, either
// through SDL_RenderGeometry or into the software rasterizer. A change of page, blend or clip
// ends the batch.
class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Non-null: draw into this rasterizer instead of the SDL renderer.
    void SetSoftware(SoftwareRasterizer* raster) { raster_ = raster; }
    bool software() const { return raster_ != nullptr; }

    // Four vertices: top-left, top-right, bottom-right, bottom-left of the image.
    void Quad(TextureAtlas& atlas, uint16_t page, BlendKind blend, const SDL_Vertex* v) {
        if (page != page_ || blend != blend_ || &atlas != atlas_ || verts_.empty()) {
            if (!verts_.empty()) Flush();
            atlas_ = &atlas;
            page_ = page;
            blend_ = blend;
        }
        verts_.insert(verts_.end(), v, v + 4);
    }
    // Logical rectangle, or null for none. Ends the current batch.
    void SetClip(const SDL_Rect* clip);
    void Flush();

    int drawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }

private:
    SDL_Renderer* renderer_;
    TextureAtlas* atlas_ = nullptr;
    SoftwareRasterizer* raster_ = nullptr;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;  // 0 1 2 2 3 0 per quad, grown on demand
    uint16_t page_ = 0;
    BlendKind blend_ = BlendKind::Alpha;
    int drawCalls_ = 0;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextureAtlas.h"
#include "engine/sdl/SdlQuadSink.h"
#include "engine/sdl/SdlTextMeasurer.h"
#include "engine/sdl/TextRenderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Draws a world through an SDL renderer: the frame's quads (see FrameBuilder) in the sorting
// layers the world's assets name, then the immediate-mode GUI pass. On SDL's software renderer
// the batches are filled by the engine's own span rasterizer and the frame is copied to the
// screen once; otherwise they go through SDL_RenderGeometry.
class SdlRenderer : public RenderBackend {
public:
    SdlRenderer(SDL_Renderer* renderer, int logicalWidth, int logicalHeight);
    ~SdlRenderer() override;

    void Render(World& world) override;

    // The logical resolution drawn into (the window letterboxes it).
    void SetLogicalSize(int w, int h);
    int logicalWidth() const { return frame_.logicalWidth(); }
    int logicalHeight() const { return frame_.logicalHeight(); }
    // The engine's rasterizer instead of SDL_RenderGeometry; on by default for software renderers.
    void SetSoftwareRasterizer(bool on);
    bool softwareRasterizer() const { return useRaster_; }

    // The frame as shown, whole window including letterbox bars, as tightly packed ARGB8888.
    bool ReadFrame(std::vector<uint32_t>& argb, int& w, int& h);

    SpriteAtlas& sprites() { return sprites_; }
    TextRenderer& text() { return *text_; }
    const RenderStats& stats() const { return stats_; }
    SDL_Renderer* sdl() const { return renderer_; }

private:
    void BeginFrame(const Color& clear);
    void EndFrame();

    SDL_Renderer* renderer_;
    bool useRaster_ = false;

    TextureAtlas atlas_;
    SpriteAtlas sprites_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SdlTextMeasurer> measurer_;
    SdlQuadSink sink_;
    SoftwareRasterizer raster_;
    GeometryBatch batch_;
    FrameBuilder frame_;
    SortingLayers noLayers_;  // for a world without assets: everything on "Default"
    SDL_Texture* frameTexture_ = nullptr;
    int frameW_ = 0, frameH_ = 0;
    bool locked_ = false;
    RenderStats stats_;
    uint64_t glyphBefore_ = 0;
};

}  // namespace engine

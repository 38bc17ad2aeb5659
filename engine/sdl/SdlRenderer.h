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

    // With the rasterizer on several threads, frame N is drawn while the main thread steps and
    // builds frame N+1, and is shown at the end of frame N+1's drawing: one frame later, each
    // image whole. Off: each frame is drawn and shown within its own Render. On by default with
    // two or more raster threads; ARENA_RASTER_OVERLAP=0 or 1 overrides that.
    void SetOverlap(bool on);
    // Threads drawing a frame (see SoftwareRasterizer::SetThreads).
    void SetRasterThreads(int n) { raster_.SetThreads(n); }
    bool overlap() const { return raster_.overlap(); }
    // Completes the frame still being drawn and puts it up to be shown by the next present;
    // false when there was none. Before anything that must see the frame just rendered.
    bool Drain();

    // The frame as shown, whole window including letterbox bars, as tightly packed ARGB8888.
    // A frame still being drawn is completed first, so this is always the frame just rendered.
    bool ReadFrame(std::vector<uint32_t>& argb, int& w, int& h);

    SpriteAtlas& sprites() { return sprites_; }
    TextRenderer& text() { return *text_; }
    const RenderStats& stats() const { return stats_; }
    SDL_Renderer* sdl() const { return renderer_; }

private:
    void BeginFrame(const Color& clear);
    void EndFrame();
    // A frame of another size drops the textures, once the frame in flight is completed.
    void FitTextures(int w, int h);
    // Puts the newest drawn frame in the letterbox, to be shown by the next present.
    void Show();
    // Waits for a frame still being drawn and makes its texture the newest; false when none.
    bool Complete();
    void Unlock(int texture);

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
    // Drawn into in turn with the overlap: one is on screen while the other is drawn.
    SDL_Texture* frameTexture_[2] = {nullptr, nullptr};
    bool locked_[2] = {false, false};
    int frameW_ = 0, frameH_ = 0;
    int target_ = 0;    // the texture this frame draws into
    int drawing_ = -1;  // the texture a frame handed to the rasterizer is still drawn into
    int newest_ = -1;   // the texture of the newest frame drawn whole
    RenderStats stats_;
    uint64_t glyphBefore_ = 0;
};

}  // namespace engine

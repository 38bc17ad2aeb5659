#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/sdl/GeometryBatch.h"
#include "engine/sdl/SdlTextMeasurer.h"
#include "engine/sdl/SoftwareRasterizer.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/sdl/TextRenderer.h"
#include "engine/sdl/TextureAtlas.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Camera;
class SpriteRenderer;
class ParticleSystem;
class WorldText;

// Figures of the last drawn frame.
struct RenderStats {
    int drawCalls = 0;  // batches submitted (SDL_RenderGeometry calls or software batches)
    int sprites = 0;    // world sprites drawn (after culling)
    int particles = 0;
    int worldTexts = 0;
    int uiCommands = 0;
    uint64_t glyphRasterisations = 0;  // in this frame; 0 in steady state
    uint64_t glyphRasterisationsTotal = 0;
};

// Draws a world through an SDL renderer: sprites (and particles and world text) in sorting-layer
// order, then sorting order, then creation order; golden-glow halos; the global light's darkening
// or brightening; point lights; the user-interface draw list; then the immediate-mode GUI pass.
// Everything goes through atlas batches. On SDL's software renderer the batches are filled by
// the engine's own span rasterizer and the frame is copied to the screen once.
class SdlRenderer : public RenderBackend {
public:
    SdlRenderer(SDL_Renderer* renderer, int logicalWidth, int logicalHeight);
    ~SdlRenderer() override;

    void Render(World& world) override;

    // The logical resolution drawn into (the window letterboxes it).
    void SetLogicalSize(int w, int h);
    int logicalWidth() const { return logicalW_; }
    int logicalHeight() const { return logicalH_; }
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
    struct Item {
        uint64_t key;
        uint32_t index;
        uint8_t kind;  // 0 sprite, 1 particles, 2 world text
    };
    struct Affine {
        float a, b, c, d, tx, ty;  // screen = (a*x + b*y + tx, c*x + d*y + ty), logical, y down
    };
    void BeginFrame(const Color& clear);
    void EndFrame();
    void DrawWorld(World& world, Camera* camera);
    void EmitSprite(const SpriteRenderer& sr, const Affine& m, float light);
    void EmitParticles(const ParticleSystem& ps, const Affine& m, float light);
    void EmitWorldText(const WorldText& wt, const Affine& m, float ppu, float light);
    void FlushHalos();
    void DrawPointLights(World& world, const Affine& m);
    void DrawUi(const DrawList& list);
    void UiQuad(const struct DrawQuad& q);
    bool EmitQuad(uint16_t page, BlendKind blend, const SDL_Vertex* v);

    SDL_Renderer* renderer_;
    int logicalW_, logicalH_;
    float pixelScale_ = 1;
    bool useRaster_ = false;
    bool brighten_ = false;
    float brightenAmount_ = 0;
    Color lightColor_{1, 1, 1, 1};

    TextureAtlas atlas_;
    SpriteAtlas sprites_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SdlTextMeasurer> measurer_;
    GeometryBatch batch_;
    SoftwareRasterizer raster_;
    SDL_Texture* frameTexture_ = nullptr;
    int frameW_ = 0, frameH_ = 0;
    bool locked_ = false;

    std::vector<Item> items_;
    std::vector<SpriteRenderer*> spriteList_;
    std::vector<ParticleSystem*> particleList_;
    std::vector<WorldText*> textList_;
    std::vector<SDL_Vertex> halos_;        // additive glow quads of the current layer
    std::vector<SDL_Vertex> brightQuads_;  // world quads again, when the global light is above 1
    std::vector<uint16_t> brightPages_;
    std::vector<SDL_Rect> clipStack_;
    DrawList ui_;
    RenderStats stats_;
    uint64_t glyphBefore_ = 0;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/LightSaturation.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextQuads.h"

namespace engine {

class Camera;
class ParticleSystem;
class SpriteRenderer;
class World;
class WorldText;

// Figures of the last drawn frame.
struct RenderStats {
    int drawCalls = 0;  // batches submitted (window geometry calls or software batches)
    int sprites = 0;    // world sprites drawn (after culling)
    int particles = 0;
    int worldTexts = 0;
    int uiCommands = 0;
    uint64_t glyphRasterisations = 0;  // in this frame; 0 in steady state
    uint64_t glyphRasterisationsTotal = 0;
};

// Turns a world into atlas quads in drawing order: sprites (and particles and world text) by
// sorting layer, then sorting order, then creation order; golden-glow halos; the global light's
// darkening or brightening; point lights (their sum saturating, see LightSaturation); then the
// user-interface draw list. Coordinates are the logical screen, y down. The quads go into one
// batch, so whichever sink it feeds (a window's geometry or the software rasterizer) draws the
// same frame.
class FrameBuilder {
public:
    // Without `text`, world and interface texts are left out.
    FrameBuilder(SpriteAtlas& sprites, GeometryBatch& batch, TextQuads* text, int logicalWidth,
                 int logicalHeight);

    void SetLogicalSize(int w, int h);
    int logicalWidth() const { return logicalW_; }
    int logicalHeight() const { return logicalH_; }

    // What the frame is cleared to: the main camera's background under the global light.
    static Color ClearColor(World& world);
    // Emits the frame's quads into the batch (the last batch is left for the caller to flush).
    void Build(World& world, const SortingLayers& layers);
    // Counts of the last Build; draw calls and glyphs are the backend's to fill in.
    const RenderStats& stats() const { return stats_; }

private:
    struct Item {
        uint64_t key;
        uint32_t index;
        uint8_t kind;  // 0 sprite, 1 particles, 2 world text
    };
    struct Affine {
        float a, b, c, d, tx, ty;  // screen = (a*x + b*y + tx, c*x + d*y + ty), logical, y down
    };
    void DrawWorld(World& world, Camera* camera, const SortingLayers& layers);
    void EmitSprite(const SpriteRenderer& sr, const Affine& m, float light);
    void EmitParticles(const ParticleSystem& ps, const Affine& m, float light);
    void EmitWorldText(const WorldText& wt, const Affine& m, float ppu, float light);
    void FlushHalos();
    void DrawPointLights(World& world, const Affine& m);
    void DrawUi(const DrawList& list);
    void UiQuad(const DrawQuad& q);
    bool EmitQuad(uint16_t page, BlendKind blend, const DrawVertex* v);

    SpriteAtlas& sprites_;
    GeometryBatch& batch_;
    TextQuads* text_;
    int logicalW_, logicalH_;
    bool brighten_ = false;
    float brightenAmount_ = 0;
    Color lightColor_{1, 1, 1, 1};

    std::vector<Item> items_;
    std::vector<SpriteRenderer*> spriteList_;
    std::vector<ParticleSystem*> particleList_;
    std::vector<WorldText*> textList_;
    std::vector<DrawVertex> halos_;        // additive glow quads of the current layer
    std::vector<DrawVertex> brightQuads_;  // world quads again, when the global light is above 1
    std::vector<uint16_t> brightPages_;
    std::vector<PixelRect> clipStack_;
    std::vector<LightSaturation::Glow> glows_;  // point lights of the frame
    std::vector<Color> glowColors_;
    LightSaturation saturation_;
    DrawList ui_;
    RenderStats stats_;
};

}  // namespace engine

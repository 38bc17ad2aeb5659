#include "engine/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlImages.h"
#include "engine/ui/TextMeasurer.h"

namespace engine {

namespace {

uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int logicalWidth, int logicalHeight)
    : renderer_(renderer),
      atlas_(2048, SdlQuadSink::MaxTextureSide(renderer)),
      sprites_(atlas_, LoadImageFile),
      text_(std::make_unique<TextRenderer>(SdlQuadSink::MaxTextureSide(renderer))),
      sink_(renderer),
      batch_(&sink_),
      frame_(sprites_, batch_, text_.get(), logicalWidth, logicalHeight) {
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
        SetSoftwareRasterizer((info.flags & SDL_RENDERER_SOFTWARE) != 0);
    sprites_.SoftDot();
    measurer_ = std::make_unique<SdlTextMeasurer>(*text_);
    TextMeasurer::Install(measurer_.get());
}

SdlRenderer::~SdlRenderer() {
    if (&TextMeasurer::Current() == measurer_.get()) TextMeasurer::Install(nullptr);
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
}

void SdlRenderer::SetLogicalSize(int w, int h) {
    frame_.SetLogicalSize(w, h);
}

void SdlRenderer::SetSoftwareRasterizer(bool on) {
    useRaster_ = on;
    batch_.SetSink(on ? static_cast<QuadSink*>(&raster_) : &sink_);
}

// ---- frame -----------------------------------------------------------------------------------------

void SdlRenderer::BeginFrame(const Color& clear) {
    batch_.ResetStats();
    text_->BeginFrame();
    glyphBefore_ = text_->glyphs().rasterisations();

    const int logicalW = frame_.logicalWidth(), logicalH = frame_.logicalHeight();
    int outW = logicalW, outH = logicalH;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    float scale = std::min(static_cast<float>(outW) / logicalW, static_cast<float>(outH) / logicalH);
    if (!(scale > 0)) scale = 1;
    text_->SetPixelScale(scale);

    // The bars around the letterboxed view are black; the view itself takes the clear colour.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const uint8_t r = Channel(clear.r), g = Channel(clear.g), b = Channel(clear.b);
    if (useRaster_) {
        int fw = std::max(1, static_cast<int>(std::lround(logicalW * scale)));
        int fh = std::max(1, static_cast<int>(std::lround(logicalH * scale)));
        if (!frameTexture_ || fw != frameW_ || fh != frameH_) {
            if (frameTexture_) SDL_DestroyTexture(frameTexture_);
            frameTexture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fw, fh);
            if (frameTexture_) SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
            frameW_ = fw;
            frameH_ = fh;
        }
        // Draw straight into the texture's memory: no copy of the frame afterwards.
        void* target = nullptr;
        int pitch = 0;
        locked_ = frameTexture_ && SDL_LockTexture(frameTexture_, nullptr, &target, &pitch) == 0;
        raster_.Begin(fw, fh, static_cast<float>(fw) / logicalW, 0, 0,
                      (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b,
                      locked_ ? static_cast<uint32_t*>(target) : nullptr, pitch / 4);
    } else {
        SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
        SDL_Rect all{0, 0, logicalW, logicalH};
        SDL_RenderFillRect(renderer_, &all);
    }
}

void SdlRenderer::EndFrame() {
    batch_.Flush();
    batch_.SetClip(nullptr);
    if (useRaster_) {
        raster_.Finish();
        if (locked_) {
            SDL_UnlockTexture(frameTexture_);
            locked_ = false;
        } else if (frameTexture_) {
            SDL_UpdateTexture(frameTexture_, nullptr, raster_.pixels(), raster_.pitch() * 4);
        }
        SDL_Rect all{0, 0, frame_.logicalWidth(), frame_.logicalHeight()};
        if (frameTexture_) SDL_RenderCopy(renderer_, frameTexture_, nullptr, &all);
    }
    stats_ = frame_.stats();
    stats_.drawCalls = batch_.drawCalls();
    stats_.glyphRasterisationsTotal = text_->glyphs().rasterisations();
    stats_.glyphRasterisations = stats_.glyphRasterisationsTotal - glyphBefore_;
}

void SdlRenderer::Render(World& world) {
    const SortingLayers& layers = world.assets() ? world.assets()->LoadSortingLayers() : noLayers_;
    BeginFrame(FrameBuilder::ClearColor(world));
    frame_.Build(world, layers);
    // Immediate-mode GUI code reads the current world: outside a frame of this world (a
    // screenshot taken between frames) the pass is left out.
    if (World::CurrentOrNull() == &world) world.RunImmediateGui();
    EndFrame();
}

// ---- read back -------------------------------------------------------------------------------------

bool SdlRenderer::ReadFrame(std::vector<uint32_t>& argb, int& w, int& h) {
    // Read the whole output, bars included: lift the logical mapping while reading.
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    argb.assign(static_cast<size_t>(w) * h, 0);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4);
    if (lw > 0 && lh > 0) SDL_RenderSetLogicalSize(renderer_, lw, lh);
    return rc == 0;
}

}  // namespace engine

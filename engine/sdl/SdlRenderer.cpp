#include "engine/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
    // Nothing a frame still being drawn reads from may change under it.
    for (TextureAtlas* a : {&atlas_, &text_->glyphs().atlas(), &text_->glyphs().twoToneAtlas()})
        a->SetBeforeChange([this] { raster_.Wait(); });
    // With a single thread nothing would draw while the next frame is built.
    bool overlap = raster_.threads() >= 2;
    if (const char* env = std::getenv("ARENA_RASTER_OVERLAP")) overlap = std::atoi(env) != 0;
    raster_.SetOverlap(overlap);
    sprites_.SoftDot();
    measurer_ = std::make_unique<SdlTextMeasurer>(*text_);
    TextMeasurer::Install(measurer_.get());
}

SdlRenderer::~SdlRenderer() {
    if (&TextMeasurer::Current() == measurer_.get()) TextMeasurer::Install(nullptr);
    Complete();
    for (TextureAtlas* a : {&atlas_, &text_->glyphs().atlas(), &text_->glyphs().twoToneAtlas()})
        a->SetBeforeChange(nullptr);
    for (SDL_Texture* t : frameTexture_)
        if (t) SDL_DestroyTexture(t);
}

void SdlRenderer::SetLogicalSize(int w, int h) {
    frame_.SetLogicalSize(w, h);
}

void SdlRenderer::SetSoftwareRasterizer(bool on) {
    Drain();
    useRaster_ = on;
    batch_.SetSink(on ? static_cast<QuadSink*>(&raster_) : &sink_);
}

void SdlRenderer::SetOverlap(bool on) {
    Drain();
    raster_.SetOverlap(on);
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
    const bool overlap = useRaster_ && raster_.overlap();
    if (!overlap) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    const uint8_t r = Channel(clear.r), g = Channel(clear.g), b = Channel(clear.b);
    if (useRaster_) {
        int fw = std::max(1, static_cast<int>(std::lround(logicalW * scale)));
        int fh = std::max(1, static_cast<int>(std::lround(logicalH * scale)));
        FitTextures(fw, fh);
        // With the overlap, not the texture a frame is still drawn into, nor the one on screen.
        target_ = !overlap ? 0 : drawing_ >= 0 ? 1 - drawing_ : newest_ >= 0 ? 1 - newest_ : 0;
        SDL_Texture*& texture = frameTexture_[target_];
        if (!texture) {
            texture =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fw, fh);
            if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        }
        // Draw straight into the texture's memory: no copy of the frame afterwards.
        void* target = nullptr;
        int pitch = 0;
        locked_[target_] = texture && SDL_LockTexture(texture, nullptr, &target, &pitch) == 0;
        raster_.Begin(fw, fh, static_cast<float>(fw) / logicalW, 0, 0,
                      (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b,
                      locked_[target_] ? static_cast<uint32_t*>(target) : nullptr, pitch / 4);
    } else {
        SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
        SDL_Rect all{0, 0, logicalW, logicalH};
        SDL_RenderFillRect(renderer_, &all);
    }
}

void SdlRenderer::FitTextures(int w, int h) {
    if (w == frameW_ && h == frameH_) return;
    // Nothing may still draw into a texture about to go.
    Complete();
    for (SDL_Texture*& t : frameTexture_) {
        if (t) SDL_DestroyTexture(t);
        t = nullptr;
    }
    newest_ = -1;
    frameW_ = w;
    frameH_ = h;
}

void SdlRenderer::Unlock(int texture) {
    SDL_Texture* t = frameTexture_[texture];
    if (locked_[texture]) {
        SDL_UnlockTexture(t);
        locked_[texture] = false;
    } else if (t) {
        SDL_UpdateTexture(t, nullptr, raster_.pixels(), raster_.pitch() * 4);
    }
}

bool SdlRenderer::Complete() {
    if (drawing_ < 0) return false;
    raster_.Wait();
    Unlock(drawing_);
    newest_ = drawing_;
    drawing_ = -1;
    return true;
}

void SdlRenderer::Show() {
    SDL_Texture* frame = newest_ >= 0 ? frameTexture_[newest_] : nullptr;
    // Bars only where the frame leaves some: a frame as large as the output covers it all.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    if (!frame || outW != frameW_ || outH != frameH_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_Rect all{0, 0, frame_.logicalWidth(), frame_.logicalHeight()};
    if (frame) SDL_RenderCopy(renderer_, frame, nullptr, &all);
}

bool SdlRenderer::Drain() {
    if (!Complete()) return false;
    Show();
    return true;
}

void SdlRenderer::EndFrame() {
    batch_.Flush();
    batch_.SetClip(nullptr);
    if (useRaster_ && raster_.overlap()) {
        // The previous frame is completed and shown while this one is drawn.
        Complete();
        raster_.Finish();
        drawing_ = target_;
        Show();
    } else if (useRaster_) {
        raster_.Finish();
        Unlock(0);
        newest_ = 0;
        SDL_Rect all{0, 0, frame_.logicalWidth(), frame_.logicalHeight()};
        if (frameTexture_[0]) SDL_RenderCopy(renderer_, frameTexture_[0], nullptr, &all);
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
    // The frame just rendered, whole, even while the overlap is on.
    if (!Drain() && useRaster_ && raster_.overlap() && newest_ >= 0) Show();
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

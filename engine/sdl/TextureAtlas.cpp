/*
 * Packs images into shared pages held in memory and mirrors them to SDL textures when there is a
 * renderer. Add finds room in an existing page or opens a new one, Blit copies the pixels and
 * widens the page's dirty rectangle, and Upload later sends just that rectangle. Pixels added
 * since the last Upload are therefore missing from existing textures until it runs again. Regions
 * refer to pages by index, so they hold only until Clear.
 */
#include "engine/sdl/TextureAtlas.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

namespace {
constexpr int kPad = 1;    // repeated border around each image
constexpr int kWhite = 4;  // side of the white block of each page
}  // namespace

TextureAtlas::TextureAtlas(SDL_Renderer* renderer, int pageSize) : renderer_(renderer), pageSize_(pageSize) {
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        // One limit serves both sides of a page, so the smaller one counts. A reported 0 states no
        // limit and takes the same fallback as a failed query.
        int m = std::min(info.max_texture_width, info.max_texture_height);
        maxTexture_ = m > 0 ? m : 16384;
    } else {
        maxTexture_ = 16384;
    }
    pageSize_ = std::min(pageSize_, maxTexture_);
}

// The renderer is not owned here. SDL frees a renderer's textures along with it, so the atlas must
// be destroyed first.
TextureAtlas::~TextureAtlas() {
    for (auto& p : pages_) {
        if (p->alpha) SDL_DestroyTexture(p->alpha);
        if (p->additive) SDL_DestroyTexture(p->additive);
    }
}

TextureAtlas::Page& TextureAtlas::NewPage(int w, int h) {
    auto page = std::make_unique<Page>();
    page->width = w;
    page->height = h;
    page->pixels.assign(static_cast<size_t>(w) * h, 0);
    page->packer = AtlasPacker(w, h);
    // Both flags are copied when the page is made, so changing them later affects new pages only.
    page->coverageOnly = coverageOnly_;
    page->twoTone = twoTone_;
    if (renderer_) {
        page->alpha = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (page->alpha) SDL_SetTextureBlendMode(page->alpha, SDL_BLENDMODE_BLEND);
    }
    // A white block for untextured quads lets flat rectangles share the page's batch.
    if (auto spot = page->packer.Insert(kWhite, kWhite)) {
        for (int y = 0; y < kWhite; ++y)
            std::fill_n(&page->pixels[static_cast<size_t>(spot->y + y) * w + spot->x], kWhite, 0xFFFFFFFFu);
        // The centre of the block keeps filtering inside white texels: for a block at x = 0 on a
        // 1024-wide page, u is 2 / 1024.
        page->whiteU = (spot->x + kWhite * 0.5f) / w;
        page->whiteV = (spot->y + kWhite * 0.5f) / h;
        // The whole page is marked, not just the block, because SDL leaves a new texture's
        // contents undefined and the transparent zeros must reach it too.
        page->dirtyX0 = 0;
        page->dirtyY0 = 0;
        page->dirtyX1 = w;
        page->dirtyY1 = h;
    }
    pages_.push_back(std::move(page));
    // Pages are held by pointer, so this reference stays valid when pages_ grows.
    return *pages_.back();
}

void TextureAtlas::Blit(Page& p, int x, int y, const uint32_t* argb, int w, int h, int pitchPixels) {
    // Rows of the image with the border repeated to the left, right, top and bottom.
    for (int row = -kPad; row < h + kPad; ++row) {
        // For h = 3, rows -1 and 3 read source rows 0 and 2. Border rows get the side fill as
        // well, which covers the corners.
        int srcRow = std::clamp(row, 0, h - 1);
        const uint32_t* src = argb + static_cast<size_t>(srcRow) * pitchPixels;
        uint32_t* dst = &p.pixels[static_cast<size_t>(y + kPad + row) * p.width + x + kPad];
        std::copy_n(src, w, dst);
        for (int k = 1; k <= kPad; ++k) {
            dst[-k] = src[0];
            dst[w - 1 + k] = src[w - 1];
        }
    }
    int x1 = x + w + 2 * kPad, y1 = y + h + 2 * kPad;
    // An empty rectangle is replaced rather than merged, or its stale zeros would stretch the
    // upload to the page's corner.
    if (p.dirtyX1 <= p.dirtyX0) {
        p.dirtyX0 = x;
        p.dirtyY0 = y;
        p.dirtyX1 = x1;
        p.dirtyY1 = y1;
    } else {
        p.dirtyX0 = std::min(p.dirtyX0, x);
        p.dirtyY0 = std::min(p.dirtyY0, y);
        p.dirtyX1 = std::max(p.dirtyX1, x1);
        p.dirtyY1 = std::max(p.dirtyY1, y1);
    }
}

std::optional<AtlasRegion> TextureAtlas::Add(const uint32_t* argb, int w, int h, int pitchPixels) {
    if (w <= 0 || h <= 0) return std::nullopt;
    int pw = w + 2 * kPad, ph = h + 2 * kPad;
    Page* target = nullptr;
    uint16_t index = 0;
    std::optional<PackedRect> spot;
    // The first page with room wins, so later images can still fill gaps in early pages.
    for (size_t i = 0; i < pages_.size() && !spot; ++i) {
        spot = pages_[i]->packer.Insert(pw, ph);
        if (spot) {
            target = pages_[i].get();
            index = static_cast<uint16_t>(i);
        }
    }
    if (!spot) {
        int side = pageSize_;
        int nw = std::max(side, pw), nh = std::max(side, ph);
        // The border counts toward the limit, so an image exactly maxTexture_ wide is refused.
        if (nw > maxTexture_ || nh > maxTexture_) return std::nullopt;
        target = &NewPage(nw, nh);
        index = static_cast<uint16_t>(pages_.size() - 1);
        spot = target->packer.Insert(pw, ph);
        if (!spot) return std::nullopt;
    }
    Blit(*target, spot->x, spot->y, argb, w, h, pitchPixels);
    AtlasRegion r;
    r.page = index;
    // The region leaves the border out: a spot at x = 4 with w = 10 gives r.x = 5, and u runs from
    // 5 to 15 over the page width.
    r.x = spot->x + kPad;
    r.y = spot->y + kPad;
    r.w = w;
    r.h = h;
    r.u0 = static_cast<float>(r.x) / target->width;
    r.v0 = static_cast<float>(r.y) / target->height;
    r.u1 = static_cast<float>(r.x + w) / target->width;
    r.v1 = static_cast<float>(r.y + h) / target->height;
    return r;
}

std::optional<AtlasRegion> TextureAtlas::Add(SDL_Surface* image) {
    if (!image) return std::nullopt;
    SDL_Surface* converted = image;
    if (image->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) return std::nullopt;
    }
    SDL_LockSurface(converted);
    // The pitch is in bytes and ARGB8888 takes four per pixel, hence the division below.
    auto r = Add(static_cast<const uint32_t*>(converted->pixels), converted->w, converted->h,
                 converted->pitch / 4);
    SDL_UnlockSurface(converted);
    // Only the converted copy is freed; the caller keeps its own surface.
    if (converted != image) SDL_FreeSurface(converted);
    return r;
}

void TextureAtlas::Upload() {
    for (auto& p : pages_) {
        if (p->dirtyX1 <= p->dirtyX0) continue;
        SDL_Rect r{p->dirtyX0, p->dirtyY0, p->dirtyX1 - p->dirtyX0, p->dirtyY1 - p->dirtyY0};
        const uint32_t* src = &p->pixels[static_cast<size_t>(r.y) * p->width + r.x];
        // Rows of the rectangle lie a full page width apart in memory, so the pitch is the page's,
        // not the rectangle's.
        if (p->alpha) SDL_UpdateTexture(p->alpha, &r, src, p->width * 4);
        if (p->additive) SDL_UpdateTexture(p->additive, &r, src, p->width * 4);
        // Equal x values alone mean empty; the old y values are harmless because the next Blit
        // overwrites them.
        p->dirtyX0 = p->dirtyX1 = 0;
    }
}

void TextureAtlas::Clear() {
    for (auto& p : pages_) {
        if (p->alpha) SDL_DestroyTexture(p->alpha);
        if (p->additive) SDL_DestroyTexture(p->additive);
    }
    pages_.clear();
}

SDL_Texture* TextureAtlas::Texture(uint16_t page, BlendKind blend) {
    if (page >= pages_.size()) return nullptr;
    Page& p = *pages_[page];
    if (blend == BlendKind::Alpha) return p.alpha;
    if (!p.additive && renderer_) {
        p.additive = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width,
                                       p.height);
        if (p.additive) {
            SDL_SetTextureBlendMode(p.additive, SDL_BLENDMODE_ADD);
            // Filled from the whole page at once, since Upload would send only what changes from
            // now on.
            SDL_UpdateTexture(p.additive, nullptr, p.pixels.data(), p.width * 4);
        }
    }
    return p.additive;
}

}  // namespace engine

/*
 * Keeps SDL textures in step with atlas pages and draws quads from them. A draw first goes through
 * Upload, which has Sync match the texture list to the atlas and then copies changed pixels;
 * Texture then picks the copy for the blend mode. SDL ties a blend mode to the texture, which is
 * why a page can have two.
 */
#include "engine/sdl/SdlQuadSink.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstddef>

namespace engine {

// Vertices go to SDL as they are: the colour must be laid out as SDL's.
static_assert(sizeof(Rgba8) == sizeof(SDL_Color) && offsetof(SDL_Color, r) == offsetof(Rgba8, r) &&
              offsetof(SDL_Color, g) == offsetof(Rgba8, g) && offsetof(SDL_Color, b) == offsetof(Rgba8, b) &&
              offsetof(SDL_Color, a) == offsetof(Rgba8, a));

// Must run while the renderer still exists, because SDL destroys a renderer's textures along with
// it.
SdlQuadSink::~SdlQuadSink() {
    for (auto& [atlas, textures] : atlases_) Drop(textures);
}

int SdlQuadSink::MaxTextureSide(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
        // The smaller side counts, so 16384 by 8192 gives 8192. SDL reports 0 where a renderer
        // sets no limit.
        int m = std::min(info.max_texture_width, info.max_texture_height);
        return m > 0 ? m : TextureAtlas::kUnlimitedSide;
    }
    return TextureAtlas::kUnlimitedSide;
}

void SdlQuadSink::Drop(AtlasTextures& t) {
    for (PageTextures& p : t.pages) {
        if (p.alpha) SDL_DestroyTexture(p.alpha);
        if (p.additive) SDL_DestroyTexture(p.additive);
    }
    t.pages.clear();
}

SdlQuadSink::AtlasTextures& SdlQuadSink::Sync(TextureAtlas& atlas) {
    AtlasTextures& t = atlases_[&atlas];
    // A changed count means the atlas was cleared since the last visit, so textures made before
    // that show old pages and are rebuilt below.
    if (t.clears != atlas.clears()) {
        Drop(t);
        t.clears = atlas.clears();
    }
    while (t.pages.size() < atlas.pageCount()) {
        const TextureAtlas::Page& p = atlas.page(static_cast<uint16_t>(t.pages.size()));
        PageTextures pt;
        if (renderer_) {
            pt.alpha = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         p.width, p.height);
            if (pt.alpha) SDL_SetTextureBlendMode(pt.alpha, SDL_BLENDMODE_BLEND);
        }
        // Pushed even when no texture could be made: the position in this list is the page number,
        // and the loop ends only once the sizes match.
        t.pages.push_back(pt);
    }
    return t;
}

void SdlQuadSink::Upload(TextureAtlas& atlas) {
    AtlasTextures& t = Sync(atlas);
    for (size_t i = 0; i < t.pages.size(); ++i) {
        auto index = static_cast<uint16_t>(i);
        PixelRect d = atlas.TakeDirty(index);
        if (d.w <= 0 || d.h <= 0) continue;
        const TextureAtlas::Page& p = atlas.page(index);
        SDL_Rect r{d.x, d.y, d.w, d.h};
        // Starts at the rectangle's corner but keeps the whole page's pitch: x 10, y 2 in a page
        // 256 wide begins at pixel 522, with rows 1024 bytes apart.
        const uint32_t* src = &p.pixels[static_cast<size_t>(r.y) * p.width + r.x];
        if (t.pages[i].alpha) SDL_UpdateTexture(t.pages[i].alpha, &r, src, p.width * 4);
        if (t.pages[i].additive) SDL_UpdateTexture(t.pages[i].additive, &r, src, p.width * 4);
    }
}

SDL_Texture* SdlQuadSink::Texture(TextureAtlas& atlas, uint16_t page, BlendKind blend) {
    AtlasTextures& t = Sync(atlas);
    if (page >= t.pages.size()) return nullptr;
    PageTextures& pt = t.pages[page];
    if (blend == BlendKind::Alpha) return pt.alpha;
    if (!pt.additive && renderer_) {
        const TextureAtlas::Page& p = atlas.page(page);
        pt.additive = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                        p.width, p.height);
        if (pt.additive) {
            SDL_SetTextureBlendMode(pt.additive, SDL_BLENDMODE_ADD);
            // Earlier changes went to the alpha texture alone, so the new one takes the full page;
            // from then on Upload updates both.
            SDL_UpdateTexture(pt.additive, nullptr, p.pixels.data(), p.width * 4);
        }
    }
    return pt.additive;
}

void SdlQuadSink::DrawQuads(TextureAtlas& atlas, uint16_t page, BlendKind blend, const DrawVertex* v,
                            size_t quadCount) {
    Upload(atlas);
    // The index pattern does not depend on the vertices, so it is kept between calls and only
    // grows. The second quad adds 4 5 6 6 7 4.
    while (indices_.size() < quadCount * 6) {
        int b = static_cast<int>(indices_.size() / 6) * 4;
        indices_.insert(indices_.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
    constexpr int kStride = sizeof(DrawVertex);
    SDL_RenderGeometryRaw(renderer_, Texture(atlas, page, blend), &v->position.x, kStride,
                          reinterpret_cast<const SDL_Color*>(&v->color), kStride, &v->uv.x, kStride,
                          static_cast<int>(quadCount * 4), indices_.data(), static_cast<int>(quadCount * 6),
                          sizeof(int));
}

void SdlQuadSink::SetClip(const PixelRect* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace engine

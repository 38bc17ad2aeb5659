/*
 * Puts sprite images into a shared texture atlas and hands out their texture coordinates. Find
 * looks a sprite up by address, and on a miss loads its image by path, so sprites cut from one
 * file share one atlas region. SoftDot adds a generated image to the same atlas on first use.
 */
#include "engine/sdl/SpriteAtlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/Sprite.h"

namespace engine {

SpriteAtlas::SpriteAtlas(TextureAtlas& atlas) : atlas_(atlas) {}

const SpriteAtlas::Image& SpriteAtlas::LoadImage(const std::string& path) {
    auto it = images_.find(path);
    // Failed loads are remembered too, with ok left false, so a bad file is read and reported here
    // once.
    if (it != images_.end()) return it->second;
    Image img;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        std::fprintf(stderr, "sprite image \"%s\" could not be loaded: %s\n", path.c_str(), IMG_GetError());
    } else {
        if (auto r = atlas_.Add(surface)) {
            img.ok = true;
            img.region = *r;
        } else {
            std::fprintf(stderr, "sprite image \"%s\" (%dx%d) does not fit in a texture of this renderer\n",
                         path.c_str(), surface->w, surface->h);
        }
        SDL_FreeSurface(surface);
    }
    return images_.emplace(path, img).first->second;
}

void SpriteAtlas::Preload(const std::vector<std::string>& paths) {
    struct Entry {
        std::string path;
        int h;
    };
    std::vector<Entry> entries;
    for (const std::string& p : paths) {
        if (images_.count(p)) continue;
        int h = 0;
        // Reading the size needs the decode anyway; SDL_image has no header-only query.
        if (SDL_Surface* s = IMG_Load(p.c_str())) {
            h = s->h;
            SDL_FreeSurface(s);
        }
        entries.push_back({p, h});
    }
    // Taller images enter the atlas first, and equal heights keep their given order: 32, 128, 64
    // becomes 128, 64, 32. Unreadable files have height 0 and come last, where LoadImage reports
    // them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.h > b.h; });
    for (const Entry& e : entries) LoadImage(e.path);
}

const SpriteUv* SpriteAtlas::Find(const Sprite& sprite) {
    // The address is the key, so a sprite must stay in place, and later changes to its rect or
    // path have no effect here.
    auto it = sprites_.find(&sprite);
    if (it != sprites_.end()) return &it->second;
    const Image& img = LoadImage(sprite.texturePath);
    if (!img.ok) return nullptr;
    const TextureAtlas::Page& page = atlas_.page(img.region.page);
    Rect r = sprite.rect;
    // A rect without area stands for the whole image.
    if (r.width <= 0 || r.height <= 0)
        r = {0, 0, static_cast<float>(img.region.w), static_cast<float>(img.region.h)};
    SpriteUv uv;
    uv.page = img.region.page;
    // An image at x 100 in a page 1024 wide, with a rect at x 28 and width 64, gives u0 = 128 /
    // 1024 = 0.125 and u1 = 0.1875.
    uv.u0 = (img.region.x + r.x) / page.width;
    uv.v0 = (img.region.y + r.y) / page.height;
    uv.u1 = (img.region.x + r.x + r.width) / page.width;
    uv.v1 = (img.region.y + r.y + r.height) / page.height;
    return &sprites_.emplace(&sprite, uv).first->second;
}

const SpriteUv& SpriteAtlas::SoftDot() {
    if (dotReady_) return dot_;
    constexpr int kSide = 64;
    std::vector<uint32_t> px(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Pixel centres map to -1..1, so x 0 gives about -0.984 and x 63 the opposite. Corners
            // lie beyond distance 1 and clamp to clear.
            float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.f - d, 0.f, 1.f);
            a = a * a * (3 - 2 * a);  // smooth falloff to the rim
            px[static_cast<size_t>(y) * kSide + x] =
                (static_cast<uint32_t>(a * 255.f + 0.5f) << 24) | 0xFFFFFFu;
        }
    }
    if (auto r = atlas_.Add(px.data(), kSide, kSide, kSide)) dot_ = {r->page, r->u0, r->v0, r->u1, r->v1};
    // Set even if the atlas had no room; dot_ then keeps its initial value and the dot is not
    // built again.
    dotReady_ = true;
    return dot_;
}

}  // namespace engine

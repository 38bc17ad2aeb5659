/*
 * Turns sprites into atlas texture coordinates through two caches: placed images by path, and
 * finished coordinates by sprite address. Find goes through LoadImage, which decodes and places a
 * file on its first request; Preload runs the same two steps for many files with a sort between
 * them. Failed images are cached too, so a bad file is decoded and reported once.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/Sprite.h"

namespace engine {

SpriteAtlas::SpriteAtlas(TextureAtlas& atlas, ImageLoader loader)
    : atlas_(atlas), loader_(std::move(loader)) {}

SpriteAtlas::Decoded SpriteAtlas::Decode(const std::string& path) const {
    Decoded d;
    d.path = path;
    if (!loader_) {
        d.error = "no image loader";
        return d;
    }
    // The buffer must hold width x height texels, since Place has the atlas read that many, with
    // rows width apart.
    d.ok = loader_(path, d.image, d.error) && d.image.width > 0 && d.image.height > 0 &&
           d.image.argb.size() >= static_cast<size_t>(d.image.width) * d.image.height;
    if (!d.ok && d.error.empty()) d.error = "no pixels";
    return d;
}

const SpriteAtlas::Image& SpriteAtlas::Place(const Decoded& d) {
    Image img;
    if (!d.ok) {
        std::fprintf(stderr, "sprite image \"%s\" could not be loaded: %s\n", d.path.c_str(),
                     d.error.c_str());
    } else if (auto r = atlas_.Add(d.image.argb.data(), d.image.width, d.image.height, d.image.width)) {
        img.ok = true;
        img.region = *r;
    } else {
        std::fprintf(stderr, "sprite image \"%s\" (%dx%d) does not fit in a texture of this renderer\n",
                     d.path.c_str(), d.image.width, d.image.height);
    }
    // References into an unordered_map survive later insertions, so callers may hold the result
    // while more images load.
    return images_.emplace(d.path, img).first->second;
}

const SpriteAtlas::Image& SpriteAtlas::LoadImage(const std::string& path) {
    auto it = images_.find(path);
    if (it != images_.end()) return it->second;
    return Place(Decode(path));
}

void SpriteAtlas::Preload(const std::vector<std::string>& paths) {
    std::vector<Decoded> entries;
    for (const std::string& p : paths) {
        bool listed =
            std::any_of(entries.begin(), entries.end(), [&](const Decoded& d) { return d.path == p; });
        if (!listed && !images_.count(p)) entries.push_back(Decode(p));
    }
    // Every file is decoded before any is placed, because the heights are known only then. The
    // stable sort keeps equal heights in the order given.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Decoded& a, const Decoded& b) { return a.image.height > b.image.height; });
    for (const Decoded& e : entries) Place(e);
}

const SpriteUv* SpriteAtlas::Find(const Sprite& sprite) {
    // Keyed by address, so a sprite must stay where it is; changes to its rect after the first
    // call are not seen.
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
    // The region starts inside the repeated border, so the rect adds directly: region x 101, rect
    // x 10 and width 20 on a 1024 wide page give u0 = 111/1024 and u1 = 131/1024.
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
            // Pixel centres mapped to -1..1: x = 0 gives about -0.98 and x = 63 about 0.98. The
            // corners lie beyond distance 1 and clamp to alpha 0.
            float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.f - d, 0.f, 1.f);
            a = a * a * (3 - 2 * a);  // smooth falloff to the rim
            px[static_cast<size_t>(y) * kSide + x] =
                (static_cast<uint32_t>(a * 255.f + 0.5f) << 24) | 0xFFFFFFu;
        }
    }
    if (auto r = atlas_.Add(px.data(), kSide, kSide, kSide)) dot_ = {r->page, r->u0, r->v0, r->u1, r->v1};
    // Set even when the atlas had no room, so the attempt is not repeated and dot_ keeps its zero
    // coordinates.
    dotReady_ = true;
    return dot_;
}

}  // namespace engine

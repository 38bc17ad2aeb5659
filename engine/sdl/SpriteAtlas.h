#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/sdl/TextureAtlas.h"

namespace engine {

struct Sprite;

// Where a sprite's pixels are in the atlas.
struct SpriteUv {
    uint16_t page = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // top-left and bottom-right of the sprite's rect
};

// Loads sprite images (PNG through SDL_image) into the shared atlas, once per file, and answers
// the texture coordinates of each sprite. A file that cannot be read is reported once by name
// and its sprites are skipped.
class SpriteAtlas {
public:
    explicit SpriteAtlas(TextureAtlas& atlas);

    // Packs these image files now, tallest first, which packs denser than first-use order.
    void Preload(const std::vector<std::string>& paths);
    // Null when the sprite's image cannot be loaded.
    const SpriteUv* Find(const Sprite& sprite);
    // A soft round dot (white, alpha falling to 0 at the rim) for particles, glows and lights.
    const SpriteUv& SoftDot();

    size_t imageCount() const { return images_.size(); }

private:
    struct Image {
        bool ok = false;
        AtlasRegion region;
    };
    const Image& LoadImage(const std::string& path);

    TextureAtlas& atlas_;
    std::unordered_map<std::string, Image> images_;
    std::unordered_map<const Sprite*, SpriteUv> sprites_;
    SpriteUv dot_;
    bool dotReady_ = false;
};

}  // namespace engine

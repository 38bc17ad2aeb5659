#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/TextureAtlas.h"

namespace engine {

struct Sprite;

// Where a sprite's pixels are in the atlas.
struct SpriteUv {
    uint16_t page = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // top-left and bottom-right of the sprite's rect
};

// An image file's pixels: ARGB8888, straight alpha, rows `width` pixels apart.
struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

// Reads an image file; false, with the reason in `error`, when it cannot. The backend supplies
// it, since decoding is its library's work.
using ImageLoader = std::function<bool(const std::string& path, DecodedImage& out, std::string& error)>;

// Loads sprite images into the shared atlas, once per file, and answers the texture coordinates
// of each sprite. A file that cannot be read is reported once by name and its sprites are skipped.
class SpriteAtlas {
public:
    SpriteAtlas(TextureAtlas& atlas, ImageLoader loader);

    // Packs these image files now, tallest first, which packs denser than first-use order.
    void Preload(const std::vector<std::string>& paths);
    // Null when the sprite's image cannot be loaded.
    const SpriteUv* Find(const Sprite& sprite);
    // A soft round dot (white, alpha falling to 0 at the rim) for particles, glows and lights.
    const SpriteUv& SoftDot();

    size_t imageCount() const { return images_.size(); }
    TextureAtlas& atlas() { return atlas_; }

private:
    struct Image {
        bool ok = false;
        AtlasRegion region;
    };
    struct Decoded {
        std::string path;
        DecodedImage image;
        bool ok = false;
        std::string error;
    };
    Decoded Decode(const std::string& path) const;
    const Image& Place(const Decoded& decoded);
    const Image& LoadImage(const std::string& path);

    TextureAtlas& atlas_;
    ImageLoader loader_;
    std::unordered_map<std::string, Image> images_;
    std::unordered_map<const Sprite*, SpriteUv> sprites_;
    SpriteUv dot_;
    bool dotReady_ = false;
};

}  // namespace engine

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetFiles.h"
#include "engine/render/Sprite.h"

namespace engine {

// The sprites cut from one image. Without a side file the image is one sprite; the side file
// `<image>.sprite.json` sets pixels per unit and pivot and may cut the image into named
// rectangles or a grid:
//   { "pixelsPerUnit": 100, "pivot": [0.5, 0.5],
//     "sprites": [ { "name": "bars_0", "rect": [x, y, w, h], "pivot": [0.5, 0.5] } ] }
//   { "grid": { "columns": 7, "rows": 2, "prefix": "bars_" } }
// Rectangles are in pixels from the top left; grid cells are named prefix0..N-1 row by row from
// the top left (the prefix defaults to the image name and "_").
class SpriteSheet {
public:
    struct Source {
        std::string key;  // "Images/bars"
        std::filesystem::path image;
        std::string imageShown;          // as the designer knows it, for messages
        std::filesystem::path sideFile;  // empty when there is none
        std::string sideShown;
    };
    static std::unique_ptr<SpriteSheet> Load(const Source& source,
                                             const AssetFiles& files = DiskAssetFiles::Instance());

    const std::vector<Sprite>& sprites() const { return sprites_; }
    const Sprite* Find(std::string_view name) const;

private:
    std::vector<Sprite> sprites_;  // never resized after loading: pointers to them are handed out
};

}  // namespace engine

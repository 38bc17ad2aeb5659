#pragma once

#include <string>

#include "engine/render/SpriteAtlas.h"

namespace engine {

// Decodes an image file (PNG and the other formats SDL_image reads) into ARGB8888 pixels.
bool LoadImageFile(const std::string& path, DecodedImage& out, std::string& error);

}  // namespace engine

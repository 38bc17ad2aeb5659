#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct ImageSize {
    int width = 0;
    int height = 0;
};

// Width and height from a PNG's IHDR chunk; the pixels are the backend's business.
// A file that is not a PNG is a LoadError naming `shown`.
ImageSize ReadPngSize(const std::filesystem::path& file, const std::string& shown);

// Length in seconds of a PCM WAV file, from its fmt and data chunks.
float ReadWavLength(const std::filesystem::path& file, const std::string& shown);

}  // namespace engine

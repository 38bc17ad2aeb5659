#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct ImageSize {
    int width = 0;
    int height = 0;
};

// Width and height from a PNG's IHDR chunk; the pixels are the backend's business.
// A file that is not a PNG is a LoadError naming `shown`.
ImageSize ReadPngSize(const std::filesystem::path& file, const std::string& shown);
// The same from the file's first bytes (kPngHeadBytes are enough).
ImageSize PngSizeOf(std::string_view head, const std::string& shown);
inline constexpr size_t kPngHeadBytes = 24;

// Length in seconds of a PCM WAV file, from its fmt and data chunks.
float ReadWavLength(const std::filesystem::path& file, const std::string& shown);
// The same from the whole file's bytes.
float WavLengthOf(std::string_view bytes, const std::string& shown);

}  // namespace engine

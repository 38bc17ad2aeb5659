// WAV and PNG headers from any bytes: a length or a size, or a LoadError naming the file.
#include <cmath>

#include "FuzzSupport.h"
#include "engine/assets/MediaHeaders.h"
#include "engine/scene/LoadError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz::ScratchFolder::Write("Audio/fuzz.wav", fuzz::AsText(data, size));
    try {
        const float seconds = engine::ReadWavLength(file, "Audio/fuzz.wav");
        if (!(seconds >= 0) || !std::isfinite(seconds)) __builtin_trap();
    } catch (const engine::LoadError&) {
    }
    try {
        const engine::ImageSize image = engine::ReadPngSize(file, "Images/fuzz.png");
        if (image.width <= 0 || image.height <= 0) __builtin_trap();
    } catch (const engine::LoadError&) {
    }
    return 0;
}

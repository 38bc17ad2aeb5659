#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "soundgen/WavError.h"

namespace soundgen {

// 16-bit PCM audio as floating point in [-1, 1], channels interleaved.
struct WavData {
    int sampleRate = 44100;
    int channels = 1;
    int bitsPerSample = 16;
    std::vector<double> samples;

    double Seconds() const {
        return static_cast<double>(samples.size()) / (static_cast<double>(sampleRate) * channels);
    }
};

// Canonical 44-byte RIFF header followed by little-endian 16-bit samples (rounded, clamped).
std::vector<std::uint8_t> EncodeWav(const WavData& wav);
// Accepts 16-bit PCM with any chunk order; throws WavError saying what is wrong otherwise.
WavData DecodeWav(const std::vector<std::uint8_t>& bytes);

void WriteWav(const std::filesystem::path& file, const WavData& wav);
WavData ReadWav(const std::filesystem::path& file);

}  // namespace soundgen

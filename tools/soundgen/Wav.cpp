/*
 * Converts between WavData and the bytes of a 16-bit PCM WAV file. The Put helpers append
 * little-endian fields for EncodeWav, and the Get helpers read them back for DecodeWav. WriteWav
 * and ReadWav add file access around those two, and problems with the format or the file are
 * reported as WavError.
 */
#include "soundgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace soundgen {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Does no bounds check: the caller must know that at + 1 is inside the buffer. Get32 and TagIs
// likewise need four bytes.
std::uint32_t Get16(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8;
}

std::uint32_t Get32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return Get16(in, at) | Get16(in, at + 2) << 16;
}

bool TagIs(const std::vector<std::uint8_t>& in, std::size_t at, const char* tag) {
    return std::equal(tag, tag + 4, in.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const WavData& wav) {
    if (wav.bitsPerSample != 16) throw WavError("only 16-bit PCM can be written");
    if (wav.channels < 1 || wav.sampleRate < 1) throw WavError("bad channel count or sample rate");
    // The samples vector already counts every channel, so only the two bytes per value are
    // multiplied in.
    const auto dataBytes = static_cast<std::uint32_t>(wav.samples.size() * 2);
    const auto blockAlign = static_cast<std::uint32_t>(wav.channels * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, so it is the 44-byte header less 8,
    // plus the data: 100 samples give 236.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<std::uint32_t>(wav.channels));
    Put32(out, static_cast<std::uint32_t>(wav.sampleRate));
    Put32(out, static_cast<std::uint32_t>(wav.sampleRate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (double s : wav.samples) {
        // Clamping first keeps the result within -32767 to 32767, so the cast to 16 bits cannot
        // wrap.
        long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        Put16(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(v)) & 0xFFFF);
    }
    return out;
}

// Walks the chunks from byte 12, skipping unknown ones. The format chunk must come before the data
// chunk, and the first data chunk ends the walk.
WavData DecodeWav(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE"))
        throw WavError("not a RIFF/WAVE file");
    WavData wav;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = Get32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Must precede the reads below, which rely on the whole body being in the buffer.
        if (body + size > bytes.size()) throw WavError("chunk runs past the end of the file");
        if (TagIs(bytes, at, "fmt ")) {
            if (size < 16) throw WavError("format chunk too short");
            if (Get16(bytes, body) != 1) throw WavError("not PCM");
            wav.channels = static_cast<int>(Get16(bytes, body + 2));
            wav.sampleRate = static_cast<int>(Get32(bytes, body + 4));
            wav.bitsPerSample = static_cast<int>(Get16(bytes, body + 14));
            if (wav.bitsPerSample != 16) throw WavError("only 16-bit PCM is supported");
            if (wav.channels < 1 || wav.sampleRate < 1) throw WavError("bad channel count or sample rate");
            haveFormat = true;
        } else if (TagIs(bytes, at, "data")) {
            if (!haveFormat) throw WavError("data chunk before format chunk");
            wav.samples.reserve(size / 2);
            // Stops before an odd last byte, since a sample needs two. The divisor matches the
            // scale used by EncodeWav.
            for (std::size_t i = 0; i + 1 < size; i += 2)
                wav.samples.push_back(static_cast<std::int16_t>(Get16(bytes, body + i)) / 32767.0);
            return wav;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: a body at 20
        // with size 5 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    throw WavError(haveFormat ? "no data chunk" : "no format chunk");
}

void WriteWav(const std::filesystem::path& file, const WavData& wav) {
    // Encoding comes before opening, so settings that EncodeWav rejects throw while an existing
    // file is still untouched.
    std::vector<std::uint8_t> bytes = EncodeWav(wav);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw WavError("cannot write " + file.string());
}

WavData ReadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw WavError("cannot open " + file.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return DecodeWav(bytes);
    } catch (const WavError& e) {
        // Decoding knows only the bytes, so the path is put in front of its message here.
        throw WavError(file.string() + ": " + e.what());
    }
}

}  // namespace soundgen

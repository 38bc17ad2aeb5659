/*
 * Finds the size of a PNG and the playing time of a WAV from their headers, without decoding
 * pixels or samples. The functions taking a path load the bytes and pass them to the ones taking a
 * string_view, which do the checking. Numbers are assembled byte by byte, since PNG stores them
 * big-endian and WAV little-endian, whatever the host uses.
 */
#include "engine/assets/MediaHeaders.h"

#include <cstdint>
#include <cstring>

#include "engine/assets/AssetFiles.h"
#include "engine/assets/JsonFile.h"

namespace engine {

namespace {

// Each byte is widened before the shift: as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit. Bytes 00 00 01 00 give 256.
uint32_t BigEndian32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
uint32_t LittleEndian32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t LittleEndian16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

ImageSize ReadPngSize(const std::filesystem::path& file, const std::string& shown) {
    return PngSizeOf(ReadAssetBytes(DiskAssetFiles::Instance(), file, shown, kPngHeadBytes), shown);
}

ImageSize PngSizeOf(std::string_view head, const std::string& shown) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    // The length test must come first, as it covers the reads below; the furthest is the height in
    // bytes 20 to 23.
    if (head.size() < kPngHeadBytes || std::memcmp(p, kSignature, 8) != 0)
        throw LoadErrorAt(shown, "", "is not a PNG image");
    // After the 8-byte signature come the chunk's length (bytes 8 to 11) and type (12 to 15), then
    // the width. An IHDR chunk holds 13 bytes of data.
    if (BigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        throw LoadErrorAt(shown, "", "PNG image does not start with an IHDR chunk");
    uint32_t width = BigEndian32(p + 16), height = BigEndian32(p + 20);
    // The PNG format caps both at 2^31 - 1; zero is invalid.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        throw LoadErrorAt(shown, "", "PNG image has an invalid size");
    return {static_cast<int>(width), static_cast<int>(height)};
}

float ReadWavLength(const std::filesystem::path& file, const std::string& shown) {
    return WavLengthOf(ReadAssetBytes(DiskAssetFiles::Instance(), file, shown), shown);
}

float WavLengthOf(std::string_view bytes, const std::string& shown) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t total = bytes.size();
    if (total < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        throw LoadErrorAt(shown, "", "is not a WAV file (no RIFF/WAVE header)");

    uint32_t sampleRate = 0, channels = 0, bits = 0;
    bool haveFormat = false;
    size_t at = 12;
    for (;;) {
        // at never exceeds total here: it starts at 12 in a file of at least 12 bytes, and each
        // later step is checked first. The unsigned subtraction therefore cannot wrap.
        if (total - at < 8) throw LoadErrorAt(shown, "", "WAV file has no data chunk");
        const unsigned char* chunk = data + at;
        uint32_t size = LittleEndian32(chunk + 4);
        at += 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) throw LoadErrorAt(shown, "", "WAV fmt chunk is too short");
            if (total - at < 16) throw LoadErrorAt(shown, "", "WAV fmt chunk is cut short");
            const unsigned char* fmt = data + at;
            channels = LittleEndian16(fmt + 2);
            sampleRate = LittleEndian32(fmt + 4);
            bits = LittleEndian16(fmt + 14);
            // Control goes on to the skip below, which uses the chunk's full size, so an fmt chunk
            // longer than 16 bytes is passed over whole.
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) throw LoadErrorAt(shown, "", "WAV data chunk comes before the fmt chunk");
            // Bits are rounded up to whole bytes, so 12-bit samples take 2. At 44100 Hz, 2
            // channels and 16 bits this is 176400, and 352800 data bytes last 2 seconds. The
            // product needs 64 bits.
            uint64_t bytesPerSecond = uint64_t{sampleRate} * channels * ((bits + 7) / 8);
            if (bytesPerSecond == 0)
                throw LoadErrorAt(shown, "", "WAV format has no sample rate, channels or bits");
            // Streamed writers leave the size at its maximum: the data then runs to the end.
            const uint64_t present = total - at;
            const uint64_t dataBytes = size == UINT32_MAX ? present : size;
            // A length from a header the samples do not fill would cut the clip, or its loop, short.
            if (present < dataBytes)
                throw LoadErrorAt(shown, "",
                                  "WAV data chunk is cut short: its header gives " +
                                      std::to_string(dataBytes) + " bytes, the file holds " +
                                      std::to_string(present));
            return static_cast<float>(static_cast<double>(dataBytes) / static_cast<double>(bytesPerSecond));
        }
        // RIFF pads chunks to an even length, so a size of 5 skips 6 bytes. In 32 bits, the
        // largest size plus its pad would wrap to 0.
        const uint64_t skip = uint64_t{size} + (size & 1);
        if (skip > total - at) throw LoadErrorAt(shown, "", "WAV file is cut short");
        at += static_cast<size_t>(skip);
    }
}

}  // namespace engine

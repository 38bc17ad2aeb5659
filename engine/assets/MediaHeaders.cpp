#include "engine/assets/MediaHeaders.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/assets/JsonFile.h"

namespace engine {

namespace {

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
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadErrorAt(shown, "", "cannot be read");
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
        std::memcmp(head.data(), kSignature, 8) != 0)
        throw LoadErrorAt(shown, "", "is not a PNG image");
    if (BigEndian32(head.data() + 8) != 13 || std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        throw LoadErrorAt(shown, "", "PNG image does not start with an IHDR chunk");
    uint32_t width = BigEndian32(head.data() + 16), height = BigEndian32(head.data() + 20);
    // The PNG format caps both at 2^31 - 1; zero is invalid.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        throw LoadErrorAt(shown, "", "PNG image has an invalid size");
    return {static_cast<int>(width), static_cast<int>(height)};
}

float ReadWavLength(const std::filesystem::path& file, const std::string& shown) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadErrorAt(shown, "", "cannot be read");
    unsigned char riff[12];
    in.read(reinterpret_cast<char*>(riff), sizeof riff);
    if (in.gcount() != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        throw LoadErrorAt(shown, "", "is not a WAV file (no RIFF/WAVE header)");

    uint32_t sampleRate = 0, channels = 0, bits = 0;
    bool haveFormat = false;
    for (;;) {
        unsigned char chunk[8];
        in.read(reinterpret_cast<char*>(chunk), sizeof chunk);
        if (in.gcount() != sizeof chunk) throw LoadErrorAt(shown, "", "WAV file has no data chunk");
        uint32_t size = LittleEndian32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) throw LoadErrorAt(shown, "", "WAV fmt chunk is too short");
            unsigned char fmt[16];
            in.read(reinterpret_cast<char*>(fmt), sizeof fmt);
            if (in.gcount() != sizeof fmt) throw LoadErrorAt(shown, "", "WAV fmt chunk is cut short");
            channels = LittleEndian16(fmt + 2);
            sampleRate = LittleEndian32(fmt + 4);
            bits = LittleEndian16(fmt + 14);
            haveFormat = true;
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) throw LoadErrorAt(shown, "", "WAV data chunk comes before the fmt chunk");
            uint64_t bytesPerSecond = uint64_t{sampleRate} * channels * ((bits + 7) / 8);
            if (bytesPerSecond == 0)
                throw LoadErrorAt(shown, "", "WAV format has no sample rate, channels or bits");
            const std::streamoff here = in.tellg();
            in.seekg(0, std::ios::end);
            const auto present = static_cast<uint64_t>(in.tellg() - here);
            // Streamed writers leave the size at its maximum: the data then runs to the end.
            const uint64_t dataBytes = size == UINT32_MAX ? present : size;
            // A length from a header the samples do not fill would cut the clip, or its loop, short.
            if (present < dataBytes)
                throw LoadErrorAt(shown, "",
                                  "WAV data chunk is cut short: its header gives " +
                                      std::to_string(dataBytes) + " bytes, the file holds " +
                                      std::to_string(present));
            return static_cast<float>(static_cast<double>(dataBytes) / static_cast<double>(bytesPerSecond));
        } else {
            in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
        if (!in) throw LoadErrorAt(shown, "", "WAV file is cut short");
    }
}

}  // namespace engine

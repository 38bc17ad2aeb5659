#include "engine/sdl/SdlAssetFiles.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/assets/AssetDatabase.h"

namespace engine {

bool SdlAssetFiles::Exists(const std::filesystem::path& file) const {
    SDL_RWops* in = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!in) return false;
    SDL_RWclose(in);
    return true;
}

std::optional<std::string> SdlAssetFiles::Read(const std::filesystem::path& file, size_t limit) const {
    SDL_RWops* in = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!in) return std::nullopt;
    std::string bytes;
    // The size is a hint for one allocation; packaged streams may not know it.
    if (Sint64 size = SDL_RWsize(in); size > 0) bytes.reserve(std::min(limit, static_cast<size_t>(size)));
    char chunk[64 * 1024];
    bool failed = false;
    while (bytes.size() < limit) {
        const size_t want = std::min(sizeof chunk, limit - bytes.size());
        const size_t got = SDL_RWread(in, chunk, 1, want);
        bytes.append(chunk, got);
        if (got == 0) {
            // SDL reports an error only through its message; a read past the end sets none.
            failed = SDL_RWtell(in) < 0;
            break;
        }
    }
    SDL_RWclose(in);
    if (failed) return std::nullopt;
    return bytes;
}

const SdlAssetFiles& SdlAssetFiles::Instance() {
    static const SdlAssetFiles files;
    return files;
}

AssetDatabase& GameAssets() {
#ifdef __ANDROID__
    static AssetDatabase packaged({""}, SdlAssetFiles::Instance());
    return packaged;
#else
    return AssetDatabase::Default();
#endif
}

}  // namespace engine

/*
 * Reads asset bytes from disk and reports failure as an empty result, which ReadAssetBytes turns
 * into a LoadError for callers that need the file.
 */
#include "engine/assets/AssetFiles.h"

#include <fstream>
#include <system_error>

#include "engine/assets/JsonFile.h"

namespace engine {

bool DiskAssetFiles::Exists(const std::filesystem::path& file) const {
    // The error_code overload keeps a failed query from throwing; it counts as not existing.
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

std::optional<std::string> DiskAssetFiles::Read(const std::filesystem::path& file, size_t limit) const {
    std::error_code ec;
    // On some platforms a directory opens as a stream, so it is ruled out first.
    if (std::filesystem::is_directory(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char chunk[64 * 1024];
    while (bytes.size() < limit && in) {
        // With a limit of 100000 the reads ask for 65536, then 34464 bytes. A short last read ends
        // the loop, and gcount keeps its bytes.
        const size_t want = std::min(sizeof chunk, limit - bytes.size());
        in.read(chunk, static_cast<std::streamsize>(want));
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

const DiskAssetFiles& DiskAssetFiles::Instance() {
    static const DiskAssetFiles files;
    return files;
}

std::string ReadAssetBytes(const AssetFiles& files, const std::filesystem::path& file,
                           const std::string& shown, size_t limit) {
    std::optional<std::string> bytes = files.Read(file, limit);
    if (!bytes) throw LoadErrorAt(shown, "", "cannot be read");
    return std::move(*bytes);
}

}  // namespace engine

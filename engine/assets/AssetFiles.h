#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

namespace engine {

// Where the loader reads asset files from. On the desktop they are plain files under the asset
// roots; a packaged game (the APK's assets on Android) reads them through the window backend,
// which knows the package. Paths are the asset roots joined with the relative asset path.
class AssetFiles {
public:
    static constexpr size_t kWhole = std::numeric_limits<size_t>::max();

    virtual ~AssetFiles() = default;
    virtual bool Exists(const std::filesystem::path& file) const = 0;
    // The first `limit` bytes (the whole file by default); nothing when it cannot be read.
    virtual std::optional<std::string> Read(const std::filesystem::path& file,
                                            size_t limit = kWhole) const = 0;
};

// Files on disk.
class DiskAssetFiles final : public AssetFiles {
public:
    bool Exists(const std::filesystem::path& file) const override;
    std::optional<std::string> Read(const std::filesystem::path& file, size_t limit = kWhole) const override;

    static const DiskAssetFiles& Instance();
};

// The file's bytes, or a LoadError naming `shown` when it cannot be read.
std::string ReadAssetBytes(const AssetFiles& files, const std::filesystem::path& file,
                           const std::string& shown, size_t limit = AssetFiles::kWhole);

}  // namespace engine

#pragma once

#include "engine/assets/AssetFiles.h"

namespace engine {

class AssetDatabase;

// Asset files read through SDL's file streams. On Android a relative path opens the file
// packaged in the APK's assets, which are no files on disk; elsewhere it opens the plain file.
class SdlAssetFiles final : public AssetFiles {
public:
    bool Exists(const std::filesystem::path& file) const override;
    std::optional<std::string> Read(const std::filesystem::path& file, size_t limit = kWhole) const override;

    static const SdlAssetFiles& Instance();
};

// The game's assets where this build ships them: the APK's assets on Android, read through SDL
// from the package's root; the desktop's folders (AssetDatabase::Default) elsewhere.
AssetDatabase& GameAssets();

}  // namespace engine

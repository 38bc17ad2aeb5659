#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetFiles.h"

namespace engine {

class SortingLayers;
class Template;
class World;
struct AudioClip;
struct Material;
struct Sprite;

// Assets by key ("Projectiles/Bullet", "Images/bars") under one or more root folders (the
// source assets and the build's generated ones). Every key is answered from memory after its
// first load, missing ones included. A missing asset is an empty result; a malformed one throws
// LoadError naming the file, the place and the reason (and is tried again on the next load).
class AssetDatabase {
public:
    // Files are read from disk unless `files` says otherwise (it must outlive the database).
    explicit AssetDatabase(std::vector<std::filesystem::path> roots,
                           const AssetFiles& files = DiskAssetFiles::Instance());
    ~AssetDatabase();
    // The game's assets: the source folder and the build's generated folder.
    static AssetDatabase& Default();

    const Template* LoadTemplate(std::string_view key);  // Templates/<key>.json
    const Sprite* LoadSprite(std::string_view key);      // an image, or "sheet/name" inside a sheet
    std::vector<const Sprite*> LoadAllSprites(std::string_view key);  // every sprite of a sheet
    const AudioClip* LoadClip(std::string_view key);                  // <key>.wav or .ogg
    const Material* LoadMaterial(std::string_view key);               // Materials/<key>.json
    // Scenes/<name>.json built into the world; false when there is no such scene.
    bool BuildScene(World& world, const std::string& name);
    // Scene names in build-index order, from Scenes/BuildSettings.json.
    std::vector<std::string> BuildSceneList();
    // Drawing order of the sorting layers, from Render/SortingLayers.json
    // {"layers": ["Background", "Default", ...]} back to front; "Default" alone without the file.
    const SortingLayers& LoadSortingLayers();
    // Makes the world load its scenes from here (and checks the layer files it will need).
    void AttachTo(World& world);

    // Layer number of a name from Physics/Layers.json {"layers": {"Bullet": 8}}; "Default" is 0.
    std::optional<int> LayerByName(std::string_view name);

    // The first root that holds the relative path, or empty (also for a path that could
    // leave the roots: absolute, "..", backslashes).
    std::filesystem::path Resolve(std::string_view relative) const;
    const std::vector<std::filesystem::path>& roots() const { return roots_; }
    const AssetFiles& files() const { return files_; }

private:
    struct Impl;
    std::vector<std::filesystem::path> roots_;
    const AssetFiles& files_;
    std::unique_ptr<Impl> impl_;
};

// Where the game's assets are: the installed copy at `installed` (relative to the folder of the
// running program) when it holds scenes; else the build tree's folders that exist; else an
// "assets" folder beside the program.
std::vector<std::filesystem::path> DefaultAssetRoots(const std::filesystem::path& programFolder,
                                                     const std::filesystem::path& installed,
                                                     const std::vector<std::filesystem::path>& buildTree);

}  // namespace engine

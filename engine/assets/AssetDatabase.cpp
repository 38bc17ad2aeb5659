#include "engine/assets/AssetDatabase.h"

// Placeholder until the loader lands: answers nothing.
namespace engine {
struct AssetDatabase::Impl {};
AssetDatabase::AssetDatabase(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)), impl_(std::make_unique<Impl>()) {}
AssetDatabase::~AssetDatabase() = default;
const Template* AssetDatabase::LoadTemplate(std::string_view) { return nullptr; }
const Sprite* AssetDatabase::LoadSprite(std::string_view) { return nullptr; }
std::vector<const Sprite*> AssetDatabase::LoadAllSprites(std::string_view) { return {}; }
const AudioClip* AssetDatabase::LoadClip(std::string_view) { return nullptr; }
const Material* AssetDatabase::LoadMaterial(std::string_view) { return nullptr; }
}  // namespace engine

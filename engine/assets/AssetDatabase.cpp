/*
 * Turns asset keys into loaded objects: a key is looked up in a cache first, then resolved to a
 * file under one of the root folders, parsed, checked and kept for the next caller. Templates and
 * scenes take a longer path, because their JSON is compiled into an object tree that is built once
 * in a throwaway world, and compiling one template can load others through the same entry point.
 * The pointers handed out stay owned by the database. AttachTo connects a world to it, after which
 * scene loading and World::assets() reach this database.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/CompiledTemplate.h"
#include "engine/assets/EngineComponents.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/LayerMatrixFile.h"
#include "engine/assets/MaterialFile.h"
#include "engine/assets/MediaHeaders.h"
#include "engine/assets/ObjectTreeCompiler.h"
#include "engine/assets/SpriteSheet.h"
#include "engine/audio/AudioClip.h"
#include "engine/collision/CollisionSystem.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/World.h"

// Set by the build for the engine library; other builds fall back to the executable's folder.
#ifndef ARENA_SOURCE_ASSETS
#define ARENA_SOURCE_ASSETS ""
#endif
#ifndef ARENA_GENERATED_ASSETS
#define ARENA_GENERATED_ASSETS ""
#endif
// The installed assets relative to the installed executable's folder.
#ifndef ARENA_INSTALLED_ASSETS
#define ARENA_INSTALLED_ASSETS ""
#endif

namespace engine {

namespace {

// The is_transparent tag, together with std::equal_to<>, lets find() take a string_view without
// building a string for every lookup. This works because the standard guarantees equal hashes for
// a string and a view of the same characters.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// Answers by key, missing keys included (as null), so a repeated load never touches the disk.
template <class V>
using Cache = std::unordered_map<std::string, V, KeyHash, std::equal_to<>>;

std::string Str(std::string_view s) {
    return std::string(s);
}

// The database a world's scenes and game code load from.
struct AttachedAssets final : WorldSystem {
    // Not owned: the database has to outlive the world's use of it.
    AssetDatabase* db = nullptr;
};

}  // namespace

// Gives null both when nothing was attached and when a null database was set, so callers need one
// test for the two cases.
AssetDatabase* World::assets() const {
    const AttachedAssets* attached = FindSystem<AttachedAssets>();
    return attached ? attached->db : nullptr;
}

void World::SetAssets(AssetDatabase* db) {
    System<AttachedAssets>().db = db;
}

// Keeps a reference to its owner, so an Impl belongs to one database object at one address.
struct AssetDatabase::Impl {
    explicit Impl(AssetDatabase& owner) : db(owner) {}

    AssetDatabase& db;
    // Non-owning view of templateStore. A null value records a key with no file, while a key whose
    // load failed is removed again.
    Cache<CompiledTemplate*> templates;
    // Held by pointer because a nested load appends here while an outer load is still using its
    // own entry, and growing the vector must not move that entry.
    std::vector<std::unique_ptr<CompiledTemplate>> templateStore;
    std::vector<std::string> compiling;  // keys whose structure is being read, outermost first
    int loadDepth = 0;                   // templates being loaded, one inside another
    Cache<std::unique_ptr<SpriteSheet>> sheets;
    Cache<const Sprite*> sprites;
    Cache<std::unique_ptr<AudioClip>> clips;
    Cache<std::unique_ptr<Material>> materials;
    Cache<std::unique_ptr<ObjectTree>> scenes;
    // Unset means not read yet, which differs from a list that was read and is empty.
    std::optional<std::vector<std::string>> buildScenes;
    std::optional<LayerTable> layers;
    std::optional<SortingLayers> sortingLayers;

    // The second argument is the name to show in error messages; the first is the file that is
    // opened.
    nlohmann::json Json(const std::filesystem::path& file, const std::string& shown) const {
        return ParseJsonText(ReadAssetBytes(db.files(), file, shown), shown);
    }

    // Starts from Default = 0, so that name exists even without a file, though the file may give
    // it another number. The member is set only after the whole file has passed, so a throw leaves
    // nothing half read and the next call tries again.
    const LayerTable& Layers() {
        if (layers) return *layers;
        LayerTable table{{"Default", 0}};
        const std::string shown = "Physics/Layers.json";
        if (auto file = db.Resolve(shown); !file.empty()) {
            nlohmann::json doc = Json(file, shown);
            if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_object())
                throw LoadErrorAt(shown, "", "expected {\"layers\": {\"Default\": 0, ...}}");
            for (const auto& [name, value] : doc["layers"].items()) {
                // The type test comes first, so a string or fraction is reported with its place in
                // the file instead of failing inside get(). A layer numbered 31 passes and 32 is
                // refused.
                if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > 31)
                    throw LoadErrorAt(shown, "layers." + name,
                                      "expected a layer number 0..31, got " + Shown(value));
                table[name] = value.get<int>();
            }
        }
        layers = std::move(table);
        return *layers;
    }

    // Answers the compiler's request for a template inside another, with either a tree or an error
    // text. The cycle test must come before LoadTemplate, because a template being compiled is
    // already in the cache and would be returned with an unfinished tree. With A, B and C being
    // compiled and C asking for B, the message reads "template cycle: B -> C -> B".
    NestedTemplate Nested(const std::string& key) {
        if (!IsSafeKey(key)) return {nullptr, "\"" + key + "\" is not a template key"};
        if (auto at = std::find(compiling.begin(), compiling.end(), key); at != compiling.end()) {
            std::string cycle;
            for (auto it = at; it != compiling.end(); ++it) cycle += *it + " -> ";
            return {nullptr, "template cycle: " + cycle + key};
        }
        auto* t = static_cast<const CompiledTemplate*>(db.LoadTemplate(key));
        if (!t) return {nullptr, "no template \"" + key + "\" (Templates/" + key + ".json)"};
        return {&t->tree, {}};
    }

    // The callback closes the recursion: compiling calls Nested, which calls LoadTemplate, which
    // may compile another template.
    ObjectTreeCompiler Compiler(const std::string& shown) {
        return ObjectTreeCompiler(shown, Layers(), [this](const std::string& key) { return Nested(key); });
    }

    // Field values are checked by building the tree once into a world of its own, so a bad
    // value or path is reported when the file loads, never in the middle of a game.
    void CheckByBuilding(const ObjectTree& tree) {
        World scratch;
        // Attached before building, so code that asks the scratch world for its assets finds this
        // database.
        scratch.SetAssets(&db);
        tree.Build(scratch, nullptr, &db);
    }

    const Template* CompileTemplate(const std::string& key, const std::filesystem::path& file) {
        const std::string shown = "Templates/" + key + ".json";
        templateStore.push_back(std::make_unique<CompiledTemplate>(key, db));
        CompiledTemplate* t = templateStore.back().get();
        // Registered before the file is read, so a load of the same key during the check below
        // gets this entry instead of starting to compile it again.
        templates[key] = t;
        ++loadDepth;
        try {
            nlohmann::json doc = Json(file, shown);
            {
                // The key stays on the stack only while the structure is read. It is gone before
                // the check, so a reference back to this template made then is not taken for a
                // structural cycle; by that time the tree is complete.
                compiling.push_back(key);
                struct Pop {
                    std::vector<std::string>& stack;
                    // Runs on a throw too; otherwise a failed key would stay listed and be
                    // reported as a cycle on the next attempt.
                    ~Pop() { stack.pop_back(); }
                } pop{compiling};
                t->tree = Compiler(shown).CompileTemplate(doc, LastSegment(key));
            }
            t->state = CompiledTemplate::State::Checking;
            CheckByBuilding(t->tree);
            t->state = CompiledTemplate::State::Ready;
            --loadDepth;
            return t;
        } catch (...) {
            t->state = CompiledTemplate::State::Failed;
            // Forgetting the key means the next load reads the file again, unlike a missing file,
            // which is remembered as null. If A loads B and both fail, B's failure lowers the
            // depth from 2 to 1 and frees nothing; A's lowers it to 0 and both are removed.
            templates.erase(key);
            // Templates loading inside this one may still hold a failed one; once the outermost
            // load is over nothing does.
            if (--loadDepth == 0)
                std::erase_if(templateStore,
                              [](const auto& p) { return p->state == CompiledTemplate::State::Failed; });
            throw;
        }
    }

    // A key without a PNG is stored as a null sheet. If loading throws, nothing is stored.
    SpriteSheet* Sheet(std::string_view key) {
        if (auto it = sheets.find(key); it != sheets.end()) return it->second.get();
        SpriteSheet::Source source;
        source.key = Str(key);
        source.imageShown = source.key + ".png";
        source.image = db.Resolve(source.imageShown);
        std::unique_ptr<SpriteSheet> sheet;
        if (!source.image.empty()) {
            source.sideShown = source.key + ".sprite.json";
            // Comes back empty when no side file is found, and the sheet is loaded all the same.
            source.sideFile = db.Resolve(source.sideShown);
            sheet = SpriteSheet::Load(source, db.files());
        }
        return sheets.emplace(source.key, std::move(sheet)).first->second.get();
    }

    // The whole key is tried as a sheet first and gives its first sprite. Only if no such image
    // exists is the last segment taken as a sprite name: "Units/Walk/2" looks for
    // Units/Walk/2.png, then for sprite "2" in the sheet Units/Walk. A sheet that exists but has
    // no sprites ends the search with null.
    const Sprite* FindSprite(std::string_view key) {
        if (SpriteSheet* sheet = Sheet(key))
            return sheet->sprites().empty() ? nullptr : &sheet->sprites().front();
        size_t slash = key.rfind('/');
        if (slash == std::string_view::npos) return nullptr;
        SpriteSheet* sheet = Sheet(key.substr(0, slash));
        return sheet ? sheet->Find(key.substr(slash + 1)) : nullptr;
    }

    // A .wav wins over an .ogg of the same key, and its bytes are read here just to work out the
    // length.
    std::unique_ptr<AudioClip> ReadClip(std::string_view key) {
        auto clip = std::make_unique<AudioClip>();
        clip->name = Str(LastSegment(key));
        const std::string wav = Str(key) + ".wav";
        if (auto file = db.Resolve(wav); !file.empty()) {
            clip->path = file.string();
            clip->length = WavLengthOf(ReadAssetBytes(db.files(), file, wav), wav);
            return clip;
        }
        if (auto file = db.Resolve(Str(key) + ".ogg"); !file.empty()) {
            clip->path = file.string();  // the length of an Ogg stream is left to the backend
            return clip;
        }
        return nullptr;
    }

    // The tree enters the cache only after it has been test-built, so a scene that throws is read
    // afresh next time, while a missing one is remembered as null.
    const ObjectTree* Scene(const std::string& name) {
        if (auto it = scenes.find(name); it != scenes.end()) return it->second.get();
        if (!IsSafeKey(name)) return nullptr;
        const std::string shown = "Scenes/" + name + ".json";
        std::unique_ptr<ObjectTree> tree;
        if (auto file = db.Resolve(shown); !file.empty()) {
            tree = std::make_unique<ObjectTree>(Compiler(shown).CompileScene(Json(file, shown)));
            CheckByBuilding(*tree);
        }
        return scenes.emplace(name, std::move(tree)).first->second.get();
    }
};

AssetDatabase::AssetDatabase(std::vector<std::filesystem::path> roots, const AssetFiles& files)
    : roots_(std::move(roots)), files_(files), impl_(std::make_unique<Impl>(*this)) {
    RegisterEngineComponents();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
AssetDatabase::~AssetDatabase() = default;

AssetDatabase& AssetDatabase::Default() {
    static AssetDatabase db([] {
        std::error_code ec;
        // With an error code, read_symlink returns an empty path on failure instead of throwing;
        // the empty program folder then rules out the installed copy below.
        return DefaultAssetRoots(std::filesystem::read_symlink("/proc/self/exe", ec).parent_path(),
                                 ARENA_INSTALLED_ASSETS, {ARENA_SOURCE_ASSETS, ARENA_GENERATED_ASSETS});
    }());
    return db;
}

std::vector<std::filesystem::path> DefaultAssetRoots(const std::filesystem::path& programFolder,
                                                     const std::filesystem::path& installed,
                                                     const std::vector<std::filesystem::path>& buildTree) {
    std::error_code ec;
    // An installed game reads only its installed copy, even on a machine that still holds the
    // source tree it was built from.
    if (!installed.empty() && !programFolder.empty()) {
        // Folds ".." by text alone: /opt/game/bin joined with ../share becomes /opt/game/share.
        std::filesystem::path copy = (programFolder / installed).lexically_normal();
        if (std::filesystem::is_directory(copy / "Scenes", ec)) return {copy};
    }
    std::vector<std::filesystem::path> roots;
    // The order is kept, and it decides which folder wins when several hold the same file.
    for (const auto& dir : buildTree)
        if (!dir.empty() && std::filesystem::is_directory(dir, ec)) roots.push_back(dir);
    // A copied game carries its assets beside the executable.
    if (roots.empty()) roots.push_back(programFolder / "assets");
    return roots;
}

// The first root that has the file hides copies in later roots. An empty path means either a
// refused key or no such file.
std::filesystem::path AssetDatabase::Resolve(std::string_view relative) const {
    if (!IsSafeKey(relative)) return {};
    for (const auto& root : roots_) {
        std::filesystem::path p = root / relative;
        if (files_.Exists(p)) return p;
    }
    return {};
}

// Returns null for a refused or missing key but throws when the file exists and is bad. Called
// during the load of the same key, it returns the entry still being loaded.
const Template* AssetDatabase::LoadTemplate(std::string_view key) {
    if (auto it = impl_->templates.find(key); it != impl_->templates.end()) return it->second;
    if (!IsSafeKey(key)) return nullptr;
    std::string k = Str(key);
    auto file = Resolve("Templates/" + k + ".json");
    if (file.empty()) {
        impl_->templates.emplace(k, nullptr);
        return nullptr;
    }
    return impl_->CompileTemplate(k, file);
}

const Sprite* AssetDatabase::LoadSprite(std::string_view key) {
    if (auto it = impl_->sprites.find(key); it != impl_->sprites.end()) return it->second;
    if (!IsSafeKey(key)) return nullptr;
    const Sprite* s = impl_->FindSprite(key);
    impl_->sprites.emplace(Str(key), s);
    return s;
}

// Takes sheet keys only; there is no fallback to a single sprite as in LoadSprite. A missing sheet
// gives an empty list.
std::vector<const Sprite*> AssetDatabase::LoadAllSprites(std::string_view key) {
    std::vector<const Sprite*> out;
    if (!IsSafeKey(key)) return out;
    if (SpriteSheet* sheet = impl_->Sheet(key))
        for (const Sprite& s : sheet->sprites()) out.push_back(&s);
    return out;
}

const AudioClip* AssetDatabase::LoadClip(std::string_view key) {
    if (auto it = impl_->clips.find(key); it != impl_->clips.end()) return it->second.get();
    if (!IsSafeKey(key)) return nullptr;
    auto clip = impl_->ReadClip(key);
    return impl_->clips.emplace(Str(key), std::move(clip)).first->second.get();
}

const Material* AssetDatabase::LoadMaterial(std::string_view key) {
    if (auto it = impl_->materials.find(key); it != impl_->materials.end()) return it->second.get();
    if (!IsSafeKey(key)) return nullptr;
    const std::string shown = "Materials/" + Str(key) + ".json";
    std::unique_ptr<Material> material;
    if (auto file = Resolve(shown); !file.empty())
        material =
            std::make_unique<Material>(ReadMaterial(impl_->Json(file, shown), Str(LastSegment(key)), shown));
    return impl_->materials.emplace(Str(key), std::move(material)).first->second.get();
}

bool AssetDatabase::BuildScene(World& world, const std::string& name) {
    const ObjectTree* tree = impl_->Scene(name);
    if (!tree) return false;
    std::vector<SceneObject*> built = tree->Build(world, nullptr, this);
    // Creation runs after the whole tree has been built, so it can find objects that come later in
    // the scene. Built objects match tree->objects by index, and only those without a parent are
    // passed on.
    for (size_t i = 0; i < built.size(); ++i)
        if (tree->objects[i].parent < 0) world.RunCreation(*built[i]);
    return true;
}

std::vector<std::string> AssetDatabase::BuildSceneList() {
    if (impl_->buildScenes) return *impl_->buildScenes;
    const std::string shown = "Scenes/BuildSettings.json";
    std::vector<std::string> names;
    if (auto file = Resolve(shown); !file.empty()) {
        nlohmann::json doc = impl_->Json(file, shown);
        if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
            throw LoadErrorAt(shown, "", "expected {\"scenes\": [\"Title\", ...]}");
        const auto& list = doc["scenes"];
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string())
                throw LoadErrorAt(shown, "scenes[" + std::to_string(i) + "]",
                                  "expected a scene name, got " + Shown(list[i]));
            names.push_back(list[i].get<std::string>());
        }
    }
    // Reached without a file as well, so the absence is remembered as an empty list.
    impl_->buildScenes = names;
    return names;
}

const SortingLayers& AssetDatabase::LoadSortingLayers() {
    if (impl_->sortingLayers) return *impl_->sortingLayers;
    const std::string shown = "Render/SortingLayers.json";
    std::vector<std::string> names{"Default"};
    if (auto file = Resolve(shown); !file.empty()) {
        nlohmann::json doc = impl_->Json(file, shown);
        if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array())
            throw LoadErrorAt(shown, "", "expected {\"layers\": [\"Background\", \"Default\", ...]}");
        const auto& list = doc["layers"];
        // The file's list replaces the built-in "Default" entirely, whereas the collision layer
        // table keeps its Default entry.
        names.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string())
                throw LoadErrorAt(shown, "layers[" + std::to_string(i) + "]",
                                  "expected a sorting layer name, got " + Shown(list[i]));
            names.push_back(list[i].get<std::string>());
        }
    }
    try {
        // If the constructor rejects the names, the optional stays unset and the error is rethrown
        // with the file's name.
        impl_->sortingLayers.emplace(std::move(names));
    } catch (const SortingLayerError& e) {
        throw LoadErrorAt(shown, "layers", e.what());
    }
    return *impl_->sortingLayers;
}

// The scene builder captures this database by raw pointer, so it must outlive the world's scene
// loading. A bad file throws partway, leaving the steps already done in place.
void AssetDatabase::AttachTo(World& world) {
    world.SetBuildScenes(BuildSceneList());
    world.SetSceneBuilder([this](World& w, const std::string& n) { return BuildScene(w, n); });
    world.SetAssets(this);
    // The collision layer matrix lives beside the layer names, so templates and pairs agree.
    const std::string shown = "Physics/Layers.json";
    if (auto file = Resolve(shown); !file.empty()) {
        try {
            world.physics().layers() = ReadLayerMatrix(impl_->Json(file, shown));
        } catch (const std::exception& e) {
            throw LoadError(shown + ": " + e.what());
        }
    }
    // The result is ignored: loading now reports a bad file while attaching instead of at first
    // use.
    LoadSortingLayers();
}

// An optional is needed because 0 is a real layer number and cannot stand for an unknown name.
std::optional<int> AssetDatabase::LayerByName(std::string_view name) {
    const LayerTable& layers = impl_->Layers();
    if (auto it = layers.find(name); it != layers.end()) return it->second;
    return std::nullopt;
}

}  // namespace engine

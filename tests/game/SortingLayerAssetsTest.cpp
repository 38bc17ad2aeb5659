// Every sorting layer the game's scenes and templates name is one the layer file lists, so none
// of them falls back to "Default" by a misspelling.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "BattleSceneFixture.h"
#include "engine/scene/Template.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"

namespace {

class SortingLayerAssetsTest : public battlescene::Fixture {
protected:
    SortingLayerAssetsTest() : Fixture(7) {}

    // Names in use by every renderer of the world, inactive ones included, with where they are.
    std::set<std::pair<std::string, std::string>> NamesInUse() const {
        std::set<std::pair<std::string, std::string>> names;
        for (auto* r : world.FindComponents<engine::SpriteRenderer>(true))
            names.insert({r->sortingLayerName, r->sceneObject().name()});
        for (auto* p : world.FindComponents<engine::ParticleSystem>(true))
            names.insert({p->sortingLayerName, p->sceneObject().name()});
        for (auto* t : world.FindComponents<engine::WorldText>(true))
            names.insert({t->sortingLayerName, t->sceneObject().name()});
        return names;
    }
};

TEST_F(SortingLayerAssetsTest, TheBattleSceneAndEveryTemplateNameListedLayers) {
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    int templates = 0;
    const std::filesystem::path dir = db.Resolve("Templates");
    ASSERT_FALSE(dir.empty());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::string key = entry.path().lexically_relative(dir).replace_extension().generic_string();
        const engine::Template* t = db.LoadTemplate(key);
        ASSERT_NE(t, nullptr) << key;
        ASSERT_NE(world.Instantiate(*t, engine::Vec3{0, 0, 0}), nullptr) << key;
        ++templates;
    }
    ASSERT_GT(templates, 0);
    const engine::SortingLayers& layers = db.LoadSortingLayers();
    std::set<std::string> seen;
    for (const auto& [layer, object] : NamesInUse()) {
        EXPECT_TRUE(layers.Contains(layer)) << object << " draws on \"" << layer << "\", which is not listed";
        seen.insert(layer);
    }
    // The battle's own layers are among them: the lawn, the enemies, the shots and the character.
    for (const char* layer : {"Background", "Enemy", "Projectiles", "Player"})
        EXPECT_TRUE(seen.count(layer)) << layer;
}

}  // namespace

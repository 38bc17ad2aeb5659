/*
 * Loads scene files from the fixture folders through an AssetDatabase into a World and checks what
 * stands there afterwards. The world gets its scenes from the attached database: LoadSceneNow
 * swaps at once, while LoadScene waits for the end of the next Step. Probe components write to the
 * shared g_log and record what they saw at creation, which shows that references are linked before
 * creation and that activation follows later.
 */
#include <gtest/gtest.h>

#include "TemplateProbes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/scene/World.h"

using namespace engine;
using fixtures::TplMarker;
using fixtures::TplProbe;

namespace {

class AssetSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene files name their components by type, so the probes are registered before a
        // load. g_log outlives a single test and has to start empty.
        fixtures::RegisterProbes();
        fixtures::g_log.clear();
        db.AttachTo(world);
    }
    // Declared before the world, so it is destroyed after it: the world keeps a pointer to the
    // database.
    AssetDatabase db{{fixtures::SourceRoot(), fixtures::GeneratedRoot()}};
    World world;
};

TEST_F(AssetSceneTest, BuildSettingsGiveTheBuildIndices) {
    EXPECT_EQ(db.BuildSceneList(), (std::vector<std::string>{"Menu", "Arena"}));
    EXPECT_EQ(world.buildScenes(), db.BuildSceneList());
    EXPECT_EQ(world.assets(), &db);
    // A root without build settings gives an empty list rather than a LoadError.
    AssetDatabase none({fixtures::GeneratedRoot()});
    EXPECT_TRUE(none.BuildSceneList().empty());
}

TEST_F(AssetSceneTest, ASceneBuildsItsRootsResolvesPathsAcrossThemAndCreatesInFileOrder) {
    ASSERT_TRUE(world.LoadSceneNow("Arena"));
    EXPECT_EQ(world.activeScene().name, "Arena");
    EXPECT_EQ(world.activeScene().buildIndex, 1);

    SceneObject* spawner = world.Find("Spawner");
    SceneObject* board = world.Find("Board");
    SceneObject* slot = world.Find("Board/Slot");
    SceneObject* wave = world.Find("Wave");
    SceneObject* tip = world.Find("Wave/Tip");
    ASSERT_TRUE(spawner && board && slot && wave && tip);
    EXPECT_EQ(board->tag(), "Board");
    EXPECT_EQ(world.objectCount(), 5u);

    auto* p = spawner->GetComponent<TplProbe>();
    EXPECT_EQ(p->target.get(), slot);  // a later root's child
    ASSERT_EQ(p->others.size(), 2u);
    EXPECT_EQ(p->others[0].get(), board);
    EXPECT_EQ(p->others[1].get(), tip);  // inside a template instance
    EXPECT_EQ(p->marker.get(), slot->GetComponent<TplMarker>());
    EXPECT_EQ(p->awakeTarget, "Slot");
    // The instance's own paths still start at its root.
    EXPECT_EQ(wave->GetComponent<TplProbe>()->target.get(), tip);
    EXPECT_EQ(wave->GetComponent<TplProbe>()->self.get(), wave);
    // Only creation has run so far; the start entries need a Step.
    EXPECT_EQ(fixtures::g_log, (std::vector<std::string>{"awake Spawner", "awake Wave"}));
    world.Step(0.016f);
    EXPECT_EQ(fixtures::g_log,
              (std::vector<std::string>{"awake Spawner", "awake Wave", "start Spawner", "start Wave"}));
}

TEST_F(AssetSceneTest, LoadSceneAtTheEndOfTheFrameKeepsObjectsThatSurviveLoads) {
    ASSERT_TRUE(world.LoadSceneNow("Arena"));
    SceneObject& keeper = world.CreateObject("Music");
    world.SurviveSceneLoads(keeper);
    // Handles turn false once their object is gone, where a plain pointer would dangle across the
    // load.
    Handle<SceneObject> kept(&keeper);
    Handle<SceneObject> spawner(world.Find("Spawner"));

    world.LoadScene("Menu");
    EXPECT_TRUE(spawner);  // nothing changes before the end of the frame
    world.Step(0.016f);
    EXPECT_FALSE(spawner);
    EXPECT_TRUE(kept);
    EXPECT_EQ(world.activeScene().name, "Menu");
    EXPECT_EQ(world.activeScene().buildIndex, 0);
    SceneObject* menuKeeper = world.Find("Keeper");
    ASSERT_NE(menuKeeper, nullptr);
    EXPECT_EQ(menuKeeper->GetComponent<TplProbe>()->target.get(), world.Find("Camera"));
    EXPECT_EQ(world.objectCount(), 3u);  // Keeper, Camera and the surviving Music

    // Index 1 is the second entry of the build list, Arena. Keeper goes with its scene, while
    // Music outlives a second load.
    world.LoadScene(1);
    world.Step(0.016f);
    EXPECT_EQ(world.activeScene().name, "Arena");
    EXPECT_NE(world.Find("Spawner"), nullptr);
    EXPECT_EQ(world.Find("Keeper"), nullptr);
    EXPECT_TRUE(kept);
}

TEST_F(AssetSceneTest, AMissingSceneIsFalseAndLeavesNothingBuilt) {
    EXPECT_FALSE(db.BuildScene(world, "Nowhere"));
    EXPECT_FALSE(db.BuildScene(world, ""));
    EXPECT_FALSE(world.LoadSceneNow("Nowhere"));
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(AssetSceneTest, ReloadingASceneBuildsFreshObjects) {
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    Handle<SceneObject> first(world.Find("Keeper"));
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    // Loading the active scene again is not skipped: the old Keeper is gone straight away, without
    // a Step.
    EXPECT_FALSE(first);
    SceneObject* again = world.Find("Keeper");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetComponent<TplProbe>()->target.get(), world.Find("Camera"));
    EXPECT_EQ(world.objectCount(), 2u);
}

}  // namespace

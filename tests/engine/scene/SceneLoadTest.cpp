/*
 * Checks how a world swaps scenes and which objects outlive the swap. The fixture registers two
 * build scenes and a builder that puts one tagged root in each and counts its calls. LoadSceneNow
 * acts at once, while LoadScene only takes effect in the next Step, so tests read the world before
 * and after stepping.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"

using namespace engine;

namespace {

class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetBuildScenes({"Title", "Battle"});
        // Each build leaves one object tagged "Root", so counting that tag shows how many built
        // scenes are present.
        world.SetSceneBuilder([this](World& w, const std::string& name) {
            ++builds;
            w.CreateObject(name + "Root").SetTag("Root");
            return true;
        });
    }
    World world;
    int builds = 0;
};

TEST_F(SceneLoadTest, LoadHappensAtEndOfFrameAndKeepsSurvivors) {
    ASSERT_TRUE(world.LoadSceneNow("Title"));
    EXPECT_EQ(world.activeScene().buildIndex, 0);
    SceneObject& keeper = world.CreateObject("Keeper");
    world.SurviveSceneLoads(keeper);
    Handle<SceneObject> titleRoot(world.Find("TitleRoot"));
    ASSERT_TRUE(titleRoot);

    // Indexes follow the order given to SetBuildScenes, so 1 is "Battle".
    world.LoadScene(1);
    EXPECT_TRUE(titleRoot) << "nothing changes before the end of the frame";
    world.Step(0.1f);
    EXPECT_FALSE(titleRoot);
    EXPECT_EQ(world.activeScene().name, "Battle");
    EXPECT_EQ(world.activeScene().buildIndex, 1);
    EXPECT_NE(world.Find("BattleRoot"), nullptr);
    EXPECT_EQ(world.Find("Keeper"), &keeper);
    EXPECT_EQ(keeper.scene(), kSurvivorScene);

    // A reload of the same scene rebuilds it; the survivor still stays.
    Handle<SceneObject> battleRoot(world.Find("BattleRoot"));
    world.LoadScene("Battle");
    world.Step(0.1f);
    EXPECT_FALSE(battleRoot);
    EXPECT_NE(world.Find("BattleRoot"), nullptr);
    // A second root here would mean that the reload built the scene on top of the old one.
    EXPECT_EQ(world.CountWithTag("Root"), 1u);
    EXPECT_EQ(world.Find("Keeper"), &keeper);
    // Title, Battle, and Battle once more.
    EXPECT_EQ(builds, 3);
}

TEST_F(SceneLoadTest, BadBuildIndexIsIgnored) {
    // Only indexes 0 and 1 exist in the fixture's list.
    world.LoadScene(7);
    world.LoadScene(-1);
    world.Step(0.1f);
    EXPECT_EQ(builds, 0);
}

TEST_F(SceneLoadTest, ChildOfSurvivorSurvives) {
    world.LoadSceneNow("Title");
    SceneObject& keeper = world.CreateObject("Keeper");
    SceneObject& child = world.CreateObject("Child");
    child.transform().SetParent(&keeper.transform());
    world.SurviveSceneLoads(child);  // marks the whole tree through its root
    world.LoadScene("Battle");
    world.Step(0.1f);
    // The path is found only if both objects survived and are still linked as parent and child.
    EXPECT_EQ(world.Find("Keeper/Child"), &child);
}

}  // namespace

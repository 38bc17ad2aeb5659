// Where the game looks for its assets: the installed copy beside the program first, then the
// build tree, then a folder beside the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/assets/AssetDatabase.h"

namespace fs = std::filesystem;

namespace {

class AssetRootsTest : public ::testing::Test {
protected:
    // Each test works in a folder carrying its own name, and remove_all clears what an interrupted
    // run may have left there. base / "missing" is not created, so Roots() can offer a candidate
    // that does not exist.
    void SetUp() override {
        base = fs::temp_directory_path() /
               ("arena-asset-roots-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(base);
        fs::create_directories(base / "prefix/bin");
        fs::create_directories(base / "source");
        fs::create_directories(base / "generated");
    }
    void TearDown() override { fs::remove_all(base); }

    // The Scenes folder is what makes the installed copy count; creating the assets folder alone
    // would not be enough.
    void Install() const { fs::create_directories(base / "prefix/share/arena/assets/Scenes"); }
    std::vector<fs::path> Roots() const {
        return engine::DefaultAssetRoots(base / "prefix/bin", "../share/arena/assets",
                                         {base / "source", base / "generated", base / "missing"});
    }

    fs::path base;
};

TEST_F(AssetRootsTest, AnInstalledGameReadsOnlyItsInstalledCopy) {
    Install();
    // Paths compare by their text, not by the folder they reach, so the result must already have
    // "bin/.." folded away: prefix/bin plus ../share/arena/assets has to come back as
    // prefix/share/arena/assets.
    EXPECT_EQ(Roots(), std::vector<fs::path>{base / "prefix/share/arena/assets"});
}

TEST_F(AssetRootsTest, WithoutAnInstalledCopyTheBuildTreesFoldersThatExistServe) {
    EXPECT_EQ(Roots(), (std::vector<fs::path>{base / "source", base / "generated"}));
}

TEST_F(AssetRootsTest, AnInstalledFolderWithoutScenesIsNotTakenForTheGame) {
    fs::create_directories(base / "prefix/share/arena/assets/Images");
    EXPECT_EQ(Roots(), (std::vector<fs::path>{base / "source", base / "generated"}));
}

TEST_F(AssetRootsTest, WithNeitherTheFolderBesideTheProgramIsTried) {
    // Nothing here creates prefix/bin/assets, so this last choice is returned without having to
    // exist.
    EXPECT_EQ(engine::DefaultAssetRoots(base / "prefix/bin", "../share/arena/assets", {base / "missing"}),
              std::vector<fs::path>{base / "prefix/bin/assets"});
}

}  // namespace

// The asset loader reading through SDL's file streams, as the Android build reads the APK's
// assets: every fixture file reads the same as from disk, and a database over a merged package
// folder, named by relative paths from its root as inside an APK, loads what the disk one does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TemplateProbes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlAssetFiles.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Directories are left out because a stream read only makes sense on regular files. The order
// follows the directory iterator and is unspecified, which is fine as long as callers compare file
// by file.
std::vector<fs::path> FixtureFiles() {
    std::vector<fs::path> files;
    for (const fs::path& root : {fixtures::SourceRoot(), fixtures::GeneratedRoot()})
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

TEST(SdlAssetFilesTest, EveryFixtureFileReadsAsFromDisk) {
    const AssetFiles& sdl = SdlAssetFiles::Instance();
    const AssetFiles& disk = DiskAssetFiles::Instance();
    const std::vector<fs::path> files = FixtureFiles();
    // An empty walk would let the loop below pass without comparing a single file.
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(sdl.Exists(file));
        std::optional<std::string> bytes = sdl.Read(file);
        // Stops here on a failed read: two empty optionals compare equal, so the next line alone
        // would pass if both readers failed.
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes, disk.Read(file));
        EXPECT_EQ(sdl.Read(file, 5), disk.Read(file, 5));
    }
}

// Read reports a missing file through an empty optional, while ReadAssetBytes turns the same miss
// into a LoadError.
TEST(SdlAssetFilesTest, AMissingFileIsNeitherThereNorRead) {
    const fs::path missing = fixtures::SourceRoot() / "Images/none.png";
    EXPECT_FALSE(SdlAssetFiles::Instance().Exists(missing));
    EXPECT_FALSE(SdlAssetFiles::Instance().Read(missing).has_value());
    EXPECT_THROW(ReadAssetBytes(SdlAssetFiles::Instance(), missing, "Images/none.png"), LoadError);
}

// The package: both roots merged into one folder, read by paths relative to it.
class PackagedAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::RegisterProbes();
        package = fs::temp_directory_path() / ("arena_package_" + std::to_string(::getpid()));
        // Clears a folder left by an earlier process with the same id, whose stale files
        // skip_existing would otherwise keep. Removing a path that does not exist is not an error.
        fs::remove_all(package);
        // The source root is copied first, so a file present in both roots keeps the source
        // version. Without skip_existing the second copy would throw on the first such file.
        for (const fs::path& root : {fixtures::SourceRoot(), fixtures::GeneratedRoot()})
            fs::copy(root, package, fs::copy_options::recursive | fs::copy_options::skip_existing);
        // The working directory belongs to the whole process, so it is saved here for TearDown.
        // The copy above comes first, while any relative root still resolves.
        previous = fs::current_path();
        fs::current_path(package);
    }
    void TearDown() override {
        // Leaves the package before deleting it, and gives later tests the directory they started
        // with.
        fs::current_path(previous);
        fs::remove_all(package);
    }

    fs::path package, previous;
    // Initialized when the fixture is constructed, before SetUp changes directory, so fs::absolute
    // still resolves against the original one.
    AssetDatabase disk{{fs::absolute(fixtures::SourceRoot()), fs::absolute(fixtures::GeneratedRoot())}};
};

TEST_F(PackagedAssetsTest, LoadsWhatTheDiskDatabaseLoads) {
    AssetDatabase packaged({""}, SdlAssetFiles::Instance());
    for (const char* key : {"Images/pea", "Images/glow", "Images/bars/bars_8", "Images/icons/star"}) {
        SCOPED_TRACE(key);
        const Sprite* a = packaged.LoadSprite(key);
        const Sprite* b = disk.LoadSprite(key);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->name, b->name);
        EXPECT_EQ(a->rect, b->rect);
        EXPECT_EQ(a->pivot, b->pivot);
        EXPECT_FLOAT_EQ(a->pixelsPerUnit, b->pixelsPerUnit);
        // The backend opens the image by the same relative path inside the package.
        EXPECT_EQ(fs::path(a->texturePath).is_relative(), true) << a->texturePath;
    }
    const AudioClip* clip = packaged.LoadClip("Audio/beep");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length, disk.LoadClip("Audio/beep")->length);
    ASSERT_NE(packaged.LoadMaterial("Gold"), nullptr);
    EXPECT_EQ(packaged.LoadMaterial("Gold")->color, disk.LoadMaterial("Gold")->color);
    EXPECT_EQ(packaged.BuildSceneList(), disk.BuildSceneList());
    // An unknown key gives null, whereas the broken file in the next test throws.
    EXPECT_EQ(packaged.LoadSprite("Images/none"), nullptr);

    World world;
    packaged.AttachTo(world);
    ASSERT_TRUE(world.LoadSceneNow("Arena"));
    ASSERT_NE(world.Find("Board/Slot"), nullptr);
    ASSERT_NE(world.Find("Wave"), nullptr);
    EXPECT_EQ(world.Find("Board")->tag(), "Board");
}

TEST_F(PackagedAssetsTest, ABrokenFileIsReportedAsFromDisk) {
    AssetDatabase packaged({""}, SdlAssetFiles::Instance());
    // Both stay empty if nothing is thrown, and would then compare equal; the check that fromDisk
    // is not empty rules that out.
    std::string fromPackage, fromDisk;
    try {
        packaged.LoadClip("Audio/broken");
    } catch (const LoadError& e) {
        fromPackage = e.what();
    }
    try {
        disk.LoadClip("Audio/broken");
    } catch (const LoadError& e) {
        fromDisk = e.what();
    }
    EXPECT_FALSE(fromDisk.empty());
    EXPECT_EQ(fromPackage, fromDisk);
}

}  // namespace

// Sorting layers come from the game's data file: the list's rules and the loader's messages.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

TEST(RenderSortingLayers, IndicesFollowTheListAndUnlistedNamesTakeDefaults) {
    // Default sits in the middle on purpose: its index 1 cannot be confused with a fallback to the
    // first entry, 0.
    SortingLayers layers({"Back", "Default", "Front"});
    EXPECT_EQ(layers.IndexOf("Back"), 0);
    EXPECT_EQ(layers.IndexOf("Front"), 2);
    EXPECT_EQ(layers.IndexOf("Default"), 1);
    EXPECT_EQ(layers.IndexOf("Elsewhere"), 1);
    EXPECT_EQ(layers.IndexOf(""), 1);
    EXPECT_TRUE(layers.Contains("Front"));
    // IndexOf gives an unlisted name a valid index, so only Contains can tell that it is missing.
    EXPECT_FALSE(layers.Contains("Elsewhere"));
    EXPECT_EQ(SortingLayers().names(), (std::vector<std::string>{"Default"}));
    EXPECT_EQ(SortingLayers().IndexOf("Front"), 0);
}

// One refused list. The name becomes part of the gtest case name, so it must be unique and hold
// only letters, digits or underscores; message is a piece of the expected error text.
struct BadList {
    const char* name;
    std::vector<std::string> layers;
    const char* message;
};

// gtest finds this by argument lookup, so it has to stay in the same namespace as BadList.
// Failures then show the case name instead of raw bytes.
void PrintTo(const BadList& c, std::ostream* os) {
    *os << c.name;
}

class RenderSortingLayersBad : public ::testing::TestWithParam<BadList> {};

TEST_P(RenderSortingLayersBad, IsRefusedWithTheReason) {
    try {
        SortingLayers layers(GetParam().layers);
        FAIL() << "expected a SortingLayerError";
    } catch (const SortingLayerError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// Returns n names counting "Default", for n of at least 1: Numbered(3) is Default, L1, L2.
std::vector<std::string> Numbered(int n) {
    std::vector<std::string> names{"Default"};
    for (int i = 1; i < n; ++i) names.push_back("L" + std::to_string(i));
    return names;
}

// Positions in the messages count from 0, so the empty second name is layer 1. Seventeen is the
// smallest list over the limit, and an empty list fails for lacking "Default".
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderSortingLayersBad,
    ::testing::Values(BadList{"NoDefault", {"Back", "Front"}, "must include \"Default\""},
                      BadList{"Empty", {}, "must include \"Default\""},
                      BadList{"Repeated", {"Default", "Back", "Back"}, "\"Back\" is listed twice"},
                      BadList{"Unnamed", {"Default", ""}, "sorting layer 1 has no name"},
                      BadList{"TooMany", Numbered(17), "at most 16 sorting layers, got 17"}),
    [](const ::testing::TestParamInfo<BadList>& row) { return std::string(row.param.name); });

TEST(RenderSortingLayers, SixteenIsEnough) {
    EXPECT_EQ(SortingLayers(Numbered(16)).IndexOf("L15"), 15);
}

// ---- the data file ----------------------------------------------------------------------------

TEST(RenderSortingLayersFile, TheGameDrawsItsLayersInItsOwnOrder) {
    const SortingLayers& layers = AssetDatabase::Default().LoadSortingLayers();
    EXPECT_EQ(&AssetDatabase::Default().LoadSortingLayers(), &layers);  // read once
    // What the battle relies on: the lawn behind everything, enemies behind shots, shots behind
    // the character, effects and floating numbers over all of them.
    const char* backToFront[] = {"Background", "Default", "Enemy", "Projectiles",
                                 "Player",     "Effects", "Text"};
    // Only neighbours are compared, so the data file may put further layers in between. Contains
    // comes first because a missing name would borrow Default's index. "Text" is never the
    // left-hand name, but if it were missing it would rank with Default, below "Effects", and fail
    // the comparison.
    for (size_t i = 0; i + 1 < std::size(backToFront); ++i) {
        ASSERT_TRUE(layers.Contains(backToFront[i])) << backToFront[i];
        EXPECT_LT(layers.IndexOf(backToFront[i]), layers.IndexOf(backToFront[i + 1]))
            << backToFront[i] << " before " << backToFront[i + 1];
    }
}

// An asset root of its own holding one Render/SortingLayers.json.
class SortingLayersRoot : public ::testing::Test {
protected:
    // Must run before root is used. The process id and test name keep tests running side by side
    // out of each other's folders.
    void Write(const std::string& text) {
        root = std::filesystem::temp_directory_path() /
               ("arena_sorting_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A parameterised test's name contains a slash, so root itself can be several folders
        // deep.
        std::filesystem::create_directories(root / "Render");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a database reads it.
        std::ofstream(root / "Render/SortingLayers.json") << text;
    }
    void TearDown() override {
        // A test that never called Write has an empty root and nothing to remove.
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

TEST_F(SortingLayersRoot, AListedFileGivesItsNamesInOrder) {
    // The loader accepts a leading // comment, which plain JSON does not allow.
    Write(R"(// back to front
             {"layers": ["Sky", "Default", "Ground"]})");
    AssetDatabase db({root});
    EXPECT_EQ(db.LoadSortingLayers().names(), (std::vector<std::string>{"Sky", "Default", "Ground"}));
}

TEST_F(SortingLayersRoot, WithoutTheFileEverythingIsDefault) {
    Write("{}");
    // The lookup goes to Render/Render/SortingLayers.json, which does not exist, so the "{}"
    // written above is never read.
    AssetDatabase db({root / "Render"});  // a root with no Render folder
    EXPECT_EQ(db.LoadSortingLayers().names(), (std::vector<std::string>{"Default"}));
}

struct BadFile {
    const char* name;
    const char* text;
    const char* message;
};

void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from SortingLayersRoot.
class SortingLayersBadFile : public SortingLayersRoot, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SortingLayersBadFile, IsALoadErrorNamingTheFileAndThePlace) {
    Write(GetParam().text);
    AssetDatabase db({root});
    try {
        db.LoadSortingLayers();
        FAIL() << "expected a LoadError";
    } catch (const LoadError& e) {
        std::string what = e.what();
        // rfind from position 0 matches only at the very start, so the message must open with the
        // path relative to the asset root.
        EXPECT_EQ(what.rfind("Render/SortingLayers.json", 0), 0u) << what;
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
    // Attaching a world reads the file too, so a game with a broken one stops at start-up.
    World world;
    // The same database has already failed once; the failure must not leave a list behind that
    // lets this second read succeed.
    EXPECT_THROW(db.AttachTo(world), LoadError);
}

// Errors about one entry carry its index from 0, as in layers[1] for the 3. Errors about the list
// as a whole, such as a missing "Default", are placed at layers.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortingLayersBadFile,
    ::testing::Values(BadFile{"NotJson", "{\"layers\": [\"Default\",", "line"},
                      BadFile{"NotAnObject", R"(["Default"])", "expected {\"layers\": [\"Background\""},
                      BadFile{"LayersNotAList", R"({"layers": {"Default": 0}})", "expected {\"layers\""},
                      BadFile{"NameNotAString", R"({"layers": ["Default", 3]})",
                              "layers[1]: expected a sorting layer name, got 3"},
                      BadFile{"NoDefault", R"({"layers": ["Back"]})",
                              "layers: the sorting layers must include"},
                      BadFile{"Repeated", R"({"layers": ["Default", "Default"]})", "listed twice"}),
    [](const ::testing::TestParamInfo<BadFile>& row) { return std::string(row.param.name); });

}  // namespace

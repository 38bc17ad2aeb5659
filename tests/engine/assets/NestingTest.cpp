// Files nested deeper than any asset needs are refused with a LoadError instead of running the
// loader out of stack.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/ObjectTreeCompiler.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// An object `levels` deep: each level the only child of the one above; the innermost is `leaf`.
std::string Chain(int levels, const std::string& leaf = R"({"name": "Leaf"})") {
    // Both loops run levels - 1 times: Chain(3) opens two parents, adds the leaf and closes two.
    // Building by appending needs no recursion, so 200000 levels cost the test no stack.
    std::string text;
    for (int i = 1; i < levels; ++i) text += R"({"name": "L", "children": [)";
    text += leaf;
    for (int i = 1; i < levels; ++i) text += "]}";
    return text;
}

class NestingTest : public ::testing::Test {
protected:
    // Static because it fills the root member before the fixture is complete. Process id and test
    // name keep parallel runs out of each other's folders.
    static std::filesystem::path ScratchRoot() {
        auto path = std::filesystem::temp_directory_path() /
                    ("nesting_test_" + std::to_string(getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(path / "Templates");
        return path;
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::string& key, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded.
        std::ofstream(root / "Templates" / (key + ".json")) << text;
    }
    // The method hides the type of the same name, hence engine::LoadError in the catch. A missing
    // template also gives "no LoadError".
    std::string LoadError(const std::string& key) {
        try {
            // Field values are read when the tree is first built.
            if (const Template* t = db.LoadTemplate(key)) world.Instantiate(*t);
        } catch (const engine::LoadError& e) {
            return e.what();
        }
        return "no LoadError";
    }

    // Members are built in the order they are declared, and db is given this path.
    std::filesystem::path root = ScratchRoot();
    AssetDatabase db{{root}};
    World world;
};

TEST_F(NestingTest, ObjectsNestSixtyFourLevelsAndNoDeeper) {
    // Ties the 64 and 65 below to the limit, so changing it stops the build here.
    static_assert(ObjectTreeCompiler::kMaxDepth == 64);
    Write("Deepest", Chain(64));
    Write("TooDeep", Chain(65));

    const Template* deepest = db.LoadTemplate("Deepest");
    ASSERT_NE(deepest, nullptr);
    SceneObject* top = world.Instantiate(*deepest);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(world.objectCount(), 64u);

    EXPECT_NE(LoadError("TooDeep").find("Templates/TooDeep.json: children[0]"), std::string::npos);
    EXPECT_NE(LoadError("TooDeep").find("objects nest deeper than 64 levels"), std::string::npos);
}

TEST_F(NestingTest, AnInstanceCountsTheLevelsOfItsTemplate) {
    Write("Guest", Chain(3));
    // The instance stands at level 62 and Guest adds two below its root, which reaches 64. From
    // level 63 the same guest would reach 65.
    Write("Fits", Chain(62, R"({"template": "Guest"})"));
    Write("Overflows", Chain(63, R"({"template": "Guest"})"));
    EXPECT_NE(db.LoadTemplate("Fits"), nullptr);
    EXPECT_NE(LoadError("Overflows").find("template: objects nest deeper than 64 levels"), std::string::npos)
        << LoadError("Overflows");
}

TEST_F(NestingTest, ValuesNestAtMostTheFileDepthAndNoDeeper) {
    const auto arrays = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    // Exactly at the limit the text parses and fails only for not being an object, which shows
    // that the depth check let it through.
    Write("Deepest", arrays(kMaxJsonDepth));
    Write("TooDeep", arrays(kMaxJsonDepth + 1));
    Write("FarTooDeep", arrays(500000));
    // Each parent adds two JSON levels, its object and its children array, so this file is refused
    // by the value limit and not by the object limit.
    Write("DeepObjects", Chain(200000));
    Write("DeepField",
          R"({"components": [{"type": "SpriteRenderer", "sortingOrder": )" + arrays(500000) + "}]}");
    EXPECT_NE(LoadError("Deepest").find("Templates/Deepest.json: expected an object"), std::string::npos);
    for (const char* key : {"TooDeep", "FarTooDeep", "DeepObjects", "DeepField"})
        EXPECT_NE(LoadError(key).find(std::string("Templates/") + key +
                                      ".json: values nest deeper than 256 levels"),
                  std::string::npos)
            << LoadError(key);
}

}  // namespace

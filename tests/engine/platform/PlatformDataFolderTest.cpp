#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/platform/DataFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "arena-data-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder.SetPath((root / "save").string());
    }
    void TearDown() override { fs::remove_all(root); }

    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.path()))
            names.insert(e.path().filename().string());
        return names;
    }

    fs::path root;
    DataFolder folder;
};

TEST_F(DataFolderTest, WritesCreateTheFolderAndReadBack) {
    EXPECT_FALSE(folder.FileExists("settings.json"));
    EXPECT_EQ(folder.ReadAllText("settings.json"), std::nullopt);
    ASSERT_TRUE(folder.WriteAllText("settings.json", "{\"volume\": 0.5}"));
    EXPECT_TRUE(folder.FileExists("settings.json"));
    EXPECT_EQ(folder.ReadAllText("settings.json"), "{\"volume\": 0.5}");
    ASSERT_TRUE(folder.WriteAllText("settings.json", "{}"));
    EXPECT_EQ(folder.ReadAllText("settings.json"), "{}") << "a shorter text replaces the whole file";
    EXPECT_EQ(Listing(), std::set<std::string>{"settings.json"}) << "no temporary file is left";
    ASSERT_TRUE(folder.WriteAllText("empty.txt", ""));
    EXPECT_EQ(folder.ReadAllText("empty.txt"), "");
}

TEST_F(DataFolderTest, AppendAddsToTheEndAndCreatesMissingFiles) {
    ASSERT_TRUE(folder.AppendAllText("log.txt", "one\n"));
    ASSERT_TRUE(folder.AppendAllText("log.txt", "two\n"));
    EXPECT_EQ(folder.ReadAllText("log.txt"), "one\ntwo\n");
}

class AtomicWrite : public DataFolderTest, public ::testing::WithParamInterface<DataFolder::WriteStep> {};

TEST_P(AtomicWrite, OldFileSurvivesAFailureAtAnyStep) {
    ASSERT_TRUE(folder.WriteAllText("save.json", "old contents"));
    folder.FailWritesAt(GetParam());
    DataFolder::Result r = folder.WriteAllText("save.json", std::string(4096, 'n'));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot write \"save.json\": "), std::string::npos) << r.error;
    EXPECT_EQ(folder.ReadAllText("save.json"), "old contents");
    EXPECT_EQ(Listing(), std::set<std::string>{"save.json"}) << "the temporary file is cleaned up";

    folder.FailWritesAt(std::nullopt);
    ASSERT_TRUE(folder.WriteAllText("save.json", "new contents"));
    EXPECT_EQ(folder.ReadAllText("save.json"), "new contents");
}

INSTANTIATE_TEST_SUITE_P(Steps, AtomicWrite,
                         ::testing::Values(DataFolder::WriteStep::Open, DataFolder::WriteStep::Write,
                                           DataFolder::WriteStep::Sync, DataFolder::WriteStep::Rename));

TEST_F(DataFolderTest, RealRenameFailureLeavesNoTemporaryFile) {
    // Renaming a file over a folder fails for every user, root included.
    ASSERT_TRUE(folder.WriteAllText("probe", "x"));
    fs::create_directory(fs::path(folder.path()) / "dir.json");
    DataFolder::Result r = folder.WriteAllText("dir.json", "text");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("replacing the old file failed"), std::string::npos) << r.error;
    EXPECT_TRUE(fs::is_directory(fs::path(folder.path()) / "dir.json"));
    EXPECT_FALSE(folder.FileExists("dir.json")) << "a folder is not a file";
    EXPECT_EQ(folder.ReadAllText("dir.json"), std::nullopt);
    EXPECT_EQ(Listing(), (std::set<std::string>{"dir.json", "probe"}));
}

struct NameCase {
    std::string name;
    bool accepted;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << "\"" << c.name << "\" " << (c.accepted ? "accepted" : "refused");
}

class FileNames : public DataFolderTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileNames, OnlyPlainNamesInsideTheFolder) {
    const NameCase& c = GetParam();
    fs::create_directories(folder.path());
    fs::create_directories(root / "a");
    EXPECT_EQ(!DataFolder::CheckName(c.name).has_value(), c.accepted);
    DataFolder::Result w = folder.WriteAllText(c.name, "data");
    DataFolder::Result a = folder.AppendAllText(c.name, "more");
    EXPECT_EQ(w.ok, c.accepted) << w.error;
    EXPECT_EQ(a.ok, c.accepted) << a.error;
    EXPECT_EQ(folder.FileExists(c.name), c.accepted);
    EXPECT_EQ(folder.ReadAllText(c.name).has_value(), c.accepted);
    if (!c.accepted) {
        EXPECT_NE(w.error.find(*DataFolder::CheckName(c.name)), std::string::npos) << w.error;
        EXPECT_TRUE(Listing().empty()) << "nothing written inside";
        EXPECT_FALSE(fs::exists(root / "x")) << "nothing written outside";
        EXPECT_FALSE(fs::exists(root / "a" / "b"));
    } else {
        EXPECT_EQ(folder.ReadAllText(c.name), "datamore");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FileNames,
                         ::testing::Values(NameCase{"../x", false}, NameCase{"a/b", false},
                                           NameCase{"", false}, NameCase{"ok.json", true},
                                           NameCase{"..", false}, NameCase{".", false},
                                           NameCase{"..\\x", false}, NameCase{"/x", false},
                                           NameCase{"c:x", false}, NameCase{std::string("x\0y", 3), false},
                                           NameCase{"a..b.json", true}, NameCase{".hidden", true},
                                           NameCase{"\xE5\xAD\x98\xE6\xA1\xA3.json", true}));

TEST(DataFolder, WithoutAFolderEverythingFailsClearly) {
    DataFolder none;
    DataFolder::Result r = none.WriteAllText("a.json", "{}");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "cannot write \"a.json\": no data folder is set");
    EXPECT_FALSE(none.AppendAllText("a.json", "{}").ok);
    EXPECT_FALSE(none.FileExists("a.json"));
    EXPECT_EQ(none.ReadAllText("a.json"), std::nullopt);
}

TEST(DataFolder, RefusalMessagesNameTheFault) {
    EXPECT_EQ(DataFolder::CheckName(""), "the file name is empty");
    EXPECT_EQ(DataFolder::CheckName(".."), "\"..\" is not a file name");
    EXPECT_EQ(DataFolder::CheckName("a/b"),
              "the file name \"a/b\" contains '/': only plain names inside the data folder are allowed");
    EXPECT_EQ(DataFolder::CheckName("ok.json"), std::nullopt);
}

}  // namespace

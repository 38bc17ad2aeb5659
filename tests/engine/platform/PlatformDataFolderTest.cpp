/*
 * Exercises DataFolder, which reads and writes files by plain name inside one folder, against real
 * directories under the system's temporary path. The fixture gives each test a fresh root and
 * points the folder at a child of it, so anything that escapes the folder lands where a test can
 * look for it. A whole-file write goes to a temporary file that is then renamed over the old one;
 * the tests make single steps fail, run writers side by side and list the folder afterwards to see
 * that old contents survive and no temporary file stays. The others cover refused names, symbolic
 * links, permissions and the wording of errors.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/platform/DataFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters with the name it chose, so it needs this
        // writable string rather than a literal.
        std::string pattern = (fs::temp_directory_path() / "arena-data-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The data folder sits one level below root, so a write to "../x" would land in root,
        // which TearDown removes as well.
        folder.SetPath((root / "save").string());
    }
    void TearDown() override { fs::remove_all(root); }

    // Includes names that begin with a dot, so leftover temporary files show up. The iterator
    // throws if the folder does not exist, so a test must have created it by a write or by hand.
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
    // An empty file reads back as an empty string and not as nullopt, which is how a caller tells
    // it from a missing file.
    ASSERT_TRUE(folder.WriteAllText("empty.txt", ""));
    EXPECT_EQ(folder.ReadAllText("empty.txt"), "");
}

TEST_F(DataFolderTest, AppendAddsToTheEndAndCreatesMissingFiles) {
    // There is no log.txt yet, so this first append has to create it; the second finds it and adds
    // to its end.
    ASSERT_TRUE(folder.AppendAllText("log.txt", "one\n"));
    ASSERT_TRUE(folder.AppendAllText("log.txt", "two\n"));
    EXPECT_EQ(folder.ReadAllText("log.txt"), "one\ntwo\n");
}

// Runs the test once for each listed WriteStep. FailWritesAt makes a write fail at that step until
// it is called again with nullopt.
class AtomicWrite : public DataFolderTest, public ::testing::WithParamInterface<DataFolder::WriteStep> {};

TEST_P(AtomicWrite, OldFileSurvivesAFailureAtAnyStep) {
    // Written before the fault is switched on, so there are old contents to lose.
    ASSERT_TRUE(folder.WriteAllText("save.json", "old contents"));
    folder.FailWritesAt(GetParam());
    // Much longer than the old text, so a file that was overwritten even in part could not compare
    // equal below.
    DataFolder::Result r = folder.WriteAllText("save.json", std::string(4096, 'n'));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot write \"save.json\": "), std::string::npos) << r.error;
    EXPECT_EQ(folder.ReadAllText("save.json"), "old contents");
    EXPECT_EQ(Listing(), std::set<std::string>{"save.json"}) << "the temporary file is cleaned up";

    // With the fault switched off, the same name must be writable again: a failed write may leave
    // nothing behind that blocks the next one.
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
    // create_directory makes only the last part of a path, so the probe write above is what
    // ensures that the data folder exists.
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

// Prints a failing row as the name and its expected verdict instead of raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << "\"" << c.name << "\" " << (c.accepted ? "accepted" : "refused");
}

class FileNames : public DataFolderTest, public ::testing::WithParamInterface<NameCase> {};

// CheckName, writing, appending, FileExists and ReadAllText must all give the same verdict on a
// name, so no single call lets through what another refuses.
TEST_P(FileNames, OnlyPlainNamesInsideTheFolder) {
    const NameCase& c = GetParam();
    // Created by hand because a refused name may write nothing, and Listing needs a folder to
    // walk.
    fs::create_directories(folder.path());
    // With this directory present, a write that wrongly resolved "a/b" against root would succeed
    // and be noticed below, instead of failing for want of a parent.
    fs::create_directories(root / "a");
    EXPECT_EQ(!DataFolder::CheckName(c.name).has_value(), c.accepted);
    DataFolder::Result w = folder.WriteAllText(c.name, "data");
    DataFolder::Result a = folder.AppendAllText(c.name, "more");
    EXPECT_EQ(w.ok, c.accepted) << w.error;
    EXPECT_EQ(a.ok, c.accepted) << a.error;
    EXPECT_EQ(folder.FileExists(c.name), c.accepted);
    EXPECT_EQ(folder.ReadAllText(c.name).has_value(), c.accepted);
    if (!c.accepted) {
        // The write's error has to contain CheckName's own text, so both report a refusal in the
        // same words.
        EXPECT_NE(w.error.find(*DataFolder::CheckName(c.name)), std::string::npos) << w.error;
        EXPECT_TRUE(Listing().empty()) << "nothing written inside";
        EXPECT_FALSE(fs::exists(root / "x")) << "nothing written outside";
        EXPECT_FALSE(fs::exists(root / "a" / "b"));
    } else {
        EXPECT_EQ(folder.ReadAllText(c.name), "datamore");
    }
}

// Two dots are refused only as the whole name, so "a..b.json" passes, as do a leading dot and
// bytes outside ASCII. The explicit length 3 keeps the null byte in the string; without it the
// name would end there and become the acceptable "x".
INSTANTIATE_TEST_SUITE_P(Table, FileNames,
                         ::testing::Values(NameCase{"../x", false}, NameCase{"a/b", false},
                                           NameCase{"", false}, NameCase{"ok.json", true},
                                           NameCase{"..", false}, NameCase{".", false},
                                           NameCase{"..\\x", false}, NameCase{"/x", false},
                                           NameCase{"c:x", false}, NameCase{std::string("x\0y", 3), false},
                                           NameCase{"a..b.json", true}, NameCase{".hidden", true},
                                           NameCase{"\xE5\xAD\x98\xE6\xA1\xA3.json", true}));

TEST(DataFolder, WithoutAFolderEverythingFailsClearly) {
    // Default-constructed, so it has no path. Each call must report that through its return value
    // rather than by throwing.
    DataFolder none;
    DataFolder::Result r = none.WriteAllText("a.json", "{}");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "cannot write \"a.json\": no data folder is set");
    EXPECT_FALSE(none.AppendAllText("a.json", "{}").ok);
    EXPECT_FALSE(none.FileExists("a.json"));
    EXPECT_EQ(none.ReadAllText("a.json"), std::nullopt);
}

// CheckName returns the reason for a refusal, so nullopt means that the name is accepted.
TEST(DataFolder, RefusalMessagesNameTheFault) {
    EXPECT_EQ(DataFolder::CheckName(""), "the file name is empty");
    EXPECT_EQ(DataFolder::CheckName(".."), "\"..\" is not a file name");
    EXPECT_EQ(DataFolder::CheckName("a/b"),
              "the file name \"a/b\" contains '/': only plain names inside the data folder are allowed");
    EXPECT_EQ(DataFolder::CheckName("ok.json"), std::nullopt);
}

// ---- long runs and hostile folders -----------------------------------------------------------

void Put(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Reads a file directly, without DataFolder's name and link rules, so a test can inspect files
// outside the folder.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(DataFolderTest, OpeningRemovesStaleTemporariesAndTheyNeverBlockAWrite) {
    fs::create_directories(folder.path());
    const fs::path dir = folder.path();
    const std::string oldForm = fmt::format(".save.json.tmp{}-1", ::getpid());
    // What crashes left: this process id (reused since), the older name form, a process long gone.
    Put(dir / oldForm, "torn");
    // The id belongs to a live process, this one, but none of its writes made the file. A live id
    // alone therefore does not prove that a write is under way.
    Put(dir / fmt::format(".save.json.tmp-{}-00000000000000a1", ::getpid()), "torn");
    // Far above the highest process id Linux hands out, so no running process can own it.
    Put(dir / ".save.json.tmp-2147483646-00000000000000b2", "torn");
    // A write of another live process still under way, and files that only look alike.
    Put(dir / ".save.json.tmp-1-00000000000000c3", "in progress");
    Put(dir / ".hidden", "kept");
    // This has the ".tmp-" part but no leading dot, while ".hidden" has the dot but not the part;
    // neither alone makes a temporary name.
    Put(dir / "notes.tmp-1-2", "kept");

    // Setting the path is what triggers the removal, even when the path is unchanged. The three
    // torn files go, while the one with id 1 stays because that process is always running.
    folder.SetPath(folder.path());
    EXPECT_EQ(Listing(),
              (std::set<std::string>{".hidden", ".save.json.tmp-1-00000000000000c3", "notes.tmp-1-2"}));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(folder.WriteAllText("save.json", fmt::format("v{}", i)));
    EXPECT_EQ(folder.ReadAllText("save.json"), "v2");

    // Even a temporary name still taken when a write starts only makes it pick another.
    Put(dir / oldForm, "torn");
    // Opening removes the file just put there, so the next line puts it back; only then does the
    // write itself meet a name that is taken.
    DataFolder fresh(folder.path());
    Put(dir / oldForm, "torn");
    EXPECT_TRUE(fresh.WriteAllText("save.json", "v3"));
    EXPECT_EQ(fresh.ReadAllText("save.json"), "v3");
}

TEST_F(DataFolderTest, WritersOfOneNameNeverCollide) {
    // Each writer opens the folder while the others are writing: opening must not take away a
    // temporary file of a write under way, nor two writes share one.
    constexpr int kWriters = 4, kWrites = 150;
    std::vector<std::thread> threads;
    std::vector<int> failures(kWriters, 0);
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < kWrites; ++i) {
                // A new DataFolder on each pass repeats the clean-up 4 * 150 = 600 times while
                // other threads have temporary files open.
                DataFolder mine(folder.path());
                // Each thread counts in its own element, so the vector needs no lock, and it is
                // read only after every thread has been joined.
                if (!mine.WriteAllText("shared.json", fmt::format("writer {}", w))) ++failures[size_t(w)];
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
    // Which writer finishes last is open, so only the start is compared; rfind with position 0
    // tests for a prefix.
    EXPECT_EQ(folder.ReadAllText("shared.json")->rfind("writer ", 0), 0u);
    EXPECT_EQ(Listing(), std::set<std::string>{"shared.json"});
}

TEST_F(DataFolderTest, LinksOutOfTheFolderAreNeitherReadNorAppendedThrough) {
    fs::create_directories(folder.path());
    const fs::path dir = folder.path();
    Put(root / "outside.txt", "secret");
    fs::create_symlink(root / "outside.txt", dir / "away.txt");
    // A relative target is resolved from the folder that holds the link, so this names the same
    // outside file as the link above.
    fs::create_symlink("../outside.txt", dir / "relative.txt");
    // Opening a dangling link for creation would make its target, so append has to refuse this one
    // too, not just links whose target exists.
    fs::create_symlink(root / "missing.txt", dir / "dangling.txt");
    Put(dir / "real.txt", "inside");
    fs::create_symlink("real.txt", dir / "alias.txt");

    for (const char* name : {"away.txt", "relative.txt", "dangling.txt"}) {
        std::string why;
        EXPECT_EQ(folder.ReadAllText(name, &why), std::nullopt) << name;
        EXPECT_NE(why.find(fmt::format("cannot read \"{}\": it is a symbolic link", name)), std::string::npos)
            << why;
        EXPECT_FALSE(folder.FileExists(name)) << name;
        DataFolder::Result r = folder.AppendAllText(name, " appended");
        EXPECT_FALSE(r.ok) << name;
        EXPECT_NE(r.error.find("symbolic link"), std::string::npos) << r.error;
    }
    EXPECT_EQ(Slurp(root / "outside.txt"), "secret");
    EXPECT_FALSE(fs::exists(root / "missing.txt")) << "nothing was created outside";

    EXPECT_EQ(folder.ReadAllText("alias.txt"), "inside") << "a link that stays inside is followed";
    // Renaming over a link replaces the link and leaves its target alone, so a rewrite is allowed
    // where reading and appending are refused.
    ASSERT_TRUE(folder.WriteAllText("away.txt", "own file")) << "a rewrite replaces the link itself";
    EXPECT_EQ(folder.ReadAllText("away.txt"), "own file");
    EXPECT_EQ(Slurp(root / "outside.txt"), "secret");
}

TEST_F(DataFolderTest, NamesUpToTheFileSystemLimitWork) {
    struct Case {
        size_t length;
        bool accepted;
    };
    // A temporary name adds a dot, ".tmp-", the process id, a dash and 16 digits: with a
    // seven-digit id that is 1 + 5 + 7 + 1 + 16 = 30 bytes. It fits at NAME_MAX - 32, but for the
    // longer names the same scheme would pass the limit, although the names themselves are valid.
    for (Case c : {Case{NAME_MAX - 32, true}, Case{NAME_MAX - 1, true}, Case{NAME_MAX, true},
                   Case{NAME_MAX + 1, false}}) {
        const std::string name(c.length, 'n');
        EXPECT_EQ(folder.WriteAllText(name, "first").ok, c.accepted) << c.length;
        // The second write replaces an existing file, so that path is tried at each length as well
        // as creation.
        EXPECT_EQ(folder.WriteAllText(name, "second").ok, c.accepted) << c.length;
        EXPECT_EQ(folder.AppendAllText(name, "+").ok, c.accepted) << c.length;
        EXPECT_EQ(folder.ReadAllText(name), c.accepted ? std::optional<std::string>("second+") : std::nullopt)
            << c.length;
        if (!c.accepted) {
            EXPECT_EQ(
                DataFolder::CheckName(name),
                fmt::format("the file name is {} bytes long, more than the limit of {}", c.length, NAME_MAX));
        }
    }
    // Shows that no temporary file is left and that a long plain name is not taken for one. The
    // three entries are the three accepted lengths.
    for (const std::string& name : Listing()) EXPECT_FALSE(DataFolder::IsTemporaryName(name)) << name;
    EXPECT_EQ(Listing().size(), 3u);
}

TEST_F(DataFolderTest, ARewriteKeepsTheFilesPermissions) {
    // The rename puts a new file in place of the old one, so the old mode has to be carried over
    // to it. Several modes are tried so that the one a new file happens to get cannot satisfy them
    // all.
    for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0755)}) {
        ASSERT_TRUE(folder.WriteAllText("keys.txt", "one"));
        fs::permissions(fs::path(folder.path()) / "keys.txt", mode);
        ASSERT_TRUE(folder.WriteAllText("keys.txt", "two"));
        EXPECT_EQ(fs::status(fs::path(folder.path()) / "keys.txt").permissions() & fs::perms::mask, mode);
        EXPECT_EQ(folder.ReadAllText("keys.txt"), "two");
    }
}

TEST_F(DataFolderTest, AnUnreadableFileSaysWhy) {
    // Starts with a text so that the check below proves the call cleared it. An empty reason with
    // nullopt means missing; a filled one means that the file could not be read.
    std::string why = "untouched";
    EXPECT_EQ(folder.ReadAllText("missing.json", &why), std::nullopt);
    EXPECT_EQ(why, "") << "a missing file is no fault";

    fs::create_directories(fs::path(folder.path()) / "folder.json");
    EXPECT_EQ(folder.ReadAllText("folder.json", &why), std::nullopt);
    // Linux lets a directory be opened for reading and fails only at the read, so the message
    // names reading and not opening.
    EXPECT_EQ(why, "cannot read \"folder.json\": reading failed: Is a directory");

    EXPECT_EQ(folder.ReadAllText("a/b", &why), std::nullopt);
    EXPECT_NE(why.find("contains '/'"), std::string::npos) << why;

    ASSERT_TRUE(folder.WriteAllText("locked.json", "{}"));
    fs::permissions(fs::path(folder.path()) / "locked.json", fs::perms::none);
    if (::geteuid() != 0) {  // the superuser reads every file
        EXPECT_EQ(folder.ReadAllText("locked.json", &why), std::nullopt);
        EXPECT_EQ(why, "cannot read \"locked.json\": opening failed: Permission denied");
    }
    // The string still holds an earlier error here, so this shows that a missing file clears a
    // stale reason.
    EXPECT_TRUE(folder.ReadAllText("missing.json", &why) == std::nullopt && why.empty());
}

}  // namespace

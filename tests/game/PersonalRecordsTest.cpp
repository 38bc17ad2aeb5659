// Personal records: kept per mode in records.json in the data folder, announced on the game-over
// panel of the battle scene and listed on the title screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "BattleSceneFixture.h"
#include "Script/PersonalRecords.h"
#include "Script/UI/RecordLine.h"
#include "TestDataFolder.h"
#include "Title/Script/UI/RecordsBoard.h"
#include "engine/assets/NumberTable.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fs = std::filesystem;

namespace {

using Mode = PersonalRecords::Mode;

// Runs the personal records against a real records.json in a folder of the test's own. SetUp
// starts the base fixture first, because the data path is set through its world, and TearDown
// undoes the two in reverse. Some tests call Submit and Load directly. Others load a scene and
// read the text it shows. Results are checked twice where it matters: in what the game code
// returns or displays, and in the numbers parsed back from the file.
class PersonalRecordsTest : public battlescene::Fixture {
protected:
    PersonalRecordsTest() : battlescene::Fixture(5) {}

    void SetUp() override {
        battlescene::Fixture::SetUp();
        folder = testsupport::FreshTestFolder("arena-records-tests");
        world.platform().SetPersistentDataPath(folder.string());
    }
    void TearDown() override {
        fs::remove_all(folder);
        battlescene::Fixture::TearDown();
    }

    // Binary mode keeps the bytes on disk equal to the string, which the comparison with
    // records.json.bad relies on. The temporary stream closes at the end of the statement, so the
    // file is complete before the caller goes on.
    void Write(const char* name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    // A missing file gives nullopt and an empty one gives an empty string, so a test can tell the
    // two apart.
    std::optional<std::string> Read(const char* name) const {
        std::ifstream in(folder / name, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Here a missing file is parsed as empty text, so absence does not show. The tests pass -1 as
    // the fallback to Get, a value no real record has.
    engine::NumberTable Stored() const { return engine::ReadNumberTable(Read("records.json").value_or("")); }

    fs::path folder;
};

struct SubmitStep {
    Mode mode;
    uint64_t score;
    double survival;
    bool scoreBroken;
    bool survivalBroken;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SubmitStep.
void PrintTo(const SubmitStep& s, std::ostream* os) {
    *os << PersonalRecords::ModeKey(s.mode) << " " << s.score << " in " << s.survival << " s";
}

// The steps share one file, so their order matters: each is judged against the best so far. 9000
// in 120.5 s beats only the 100.0 s survival, then 20000 in 50.0 s beats only the 14925 score.
// Normal mode ends with 20000 and 120.5, taken from two different runs.
TEST_F(PersonalRecordsTest, OnlyABetterResultInTheSameModeBreaksARecord) {
    const std::vector<SubmitStep> steps = {
        {Mode::Normal, 14925, 100.0, true, true},    // a first result always sets both
        {Mode::Normal, 10000, 90.0, false, false},   // worse in both
        {Mode::Normal, 14925, 100.0, false, false},  // equal is not better
        {Mode::Normal, 9000, 120.5, false, true},    // lasted longer with a lower score
        {Mode::Normal, 20000, 50.0, true, false},
        {Mode::DebugStart, 500, 10.0, true, true},  // modes are kept apart
        {Mode::Video, 0, 0.0, false, false},        // nothing to beat a zero with
    };
    for (const SubmitStep& s : steps) {
        const PersonalRecords::Broken b = PersonalRecords::Submit(s.mode, s.score, s.survival);
        EXPECT_EQ(b.score, s.scoreBroken) << ::testing::PrintToString(s);
        EXPECT_EQ(b.survival, s.survivalBroken) << ::testing::PrintToString(s);
    }
    const PersonalRecords::Table t = PersonalRecords::Load();
    EXPECT_EQ(t[0].bestScore, 20000u);
    EXPECT_DOUBLE_EQ(t[0].longestSurvival, 120.5);
    EXPECT_EQ(t[1].bestScore, 500u);
    EXPECT_EQ(t[2].bestScore, 0u);
    const engine::NumberTable stored = Stored();
    ASSERT_TRUE(stored.ok()) << stored.error;
    EXPECT_EQ(stored.Get("normal", "bestScore", -1), 20000);
    EXPECT_EQ(stored.Get("debug", "longestSurvival", -1), 10.0);
}

// DebugMode is still true when VideoMode is set, so the last check also shows that video wins over
// debug.
TEST_F(PersonalRecordsTest, TheModeFollowsTheBattlesStart) {
    EXPECT_EQ(PersonalRecords::CurrentMode(), Mode::Normal);
    GameManager::DebugMode = true;
    EXPECT_EQ(PersonalRecords::CurrentMode(), Mode::DebugStart);
    GameManager::VideoMode = true;
    EXPECT_EQ(PersonalRecords::CurrentMode(), Mode::Video);
}

class CorruptRecordsTest : public PersonalRecordsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorruptRecordsTest, ABadFileIsKeptAsideAndAFreshOneStarted) {
    Write("records.json", GetParam());
    const PersonalRecords::Table t = PersonalRecords::Load();
    EXPECT_EQ(t[0].bestScore, 0u);
    EXPECT_EQ(Read("records.json.bad"), std::optional<std::string>(GetParam()));
    EXPECT_TRUE(Stored().ok()) << "a fresh records file replaces the bad one";

    // The table restarted from zeros, so even 7 points in 3 seconds is a record.
    EXPECT_TRUE(PersonalRecords::Submit(Mode::Normal, 7, 3.0).any());
    EXPECT_EQ(Stored().Get("normal", "bestScore", -1), 7);
    EXPECT_EQ(Read("records.json.bad"), std::optional<std::string>(GetParam())) << "the kept file stays";
}

// In order: an object cut off midway, valid JSON whose root is an array, a string where a number
// belongs, and control bytes.
INSTANTIATE_TEST_SUITE_P(Texts, CorruptRecordsTest,
                         ::testing::Values("{\"normal\": {\"bestScore\": 12", "[1, 2, 3]",
                                           R"({"normal": {"bestScore": "lots"}})", "\x01\x02 not text"));

TEST_F(PersonalRecordsTest, ABlankFileIsAnEmptyTableNotACorruptOne) {
    Write("records.json", "\n");
    EXPECT_EQ(PersonalRecords::Load()[0].bestScore, 0u);
    EXPECT_FALSE(fs::exists(folder / "records.json.bad"));
}

// The same result breaks both records when a folder is set, so the empty path alone makes the
// difference here. The folder from SetUp still exists and has to stay empty.
TEST_F(PersonalRecordsTest, WithoutADataFolderNothingIsWrittenOrAnnounced) {
    world.platform().SetPersistentDataPath("");
    EXPECT_FALSE(PersonalRecords::Submit(Mode::Normal, 14925, 100.0).any());
    EXPECT_TRUE(fs::is_empty(folder));
}

// ---- the real scenes ----------------------------------------------------------------------------

class RecordScenesTest : public PersonalRecordsTest {
protected:
    // ASSERT macros return void and cannot be used in a function that returns a string. The
    // placeholder makes the caller's comparison fail instead of dereferencing null.
    std::string PanelLine() {
        engine::SceneObject* o = world.Find("ReStart/ReStartUI/Window/RecordText");
        EXPECT_NE(o, nullptr);
        return o ? o->GetComponent<engine::Text>()->text : std::string("<missing>");
    }
};

TEST_F(RecordScenesTest, TheGameOverPanelAnnouncesABrokenRecordUnderItsTexts) {
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    Frame();
    Spawn::SetTotalTimer(100);
    GameManager::Sun = 80;
    ReStart::ShowReStartUI(true);
    EXPECT_EQ(PanelLine(), "<color=yellow>new record</color>: best score and longest survival");
    EXPECT_EQ(Stored().Get("normal", "bestScore", -1), static_cast<double>(ReStart::GameScore));
    EXPECT_EQ(Stored().Get("normal", "longestSurvival", -1), 100.0);

    // The same result again breaks nothing, and the line says nothing.
    ReStart::ShowReStartUI(true);
    // An empty line also proves that the earlier announcement was cleared.
    EXPECT_EQ(PanelLine(), "");

    Spawn::SetTotalTimer(150);
    GameManager::Sun = 0;
    ReStart::ShowReStartUI(false);
    // 150 s beats the stored 100 s. Searching for part of the text leaves open whether the score
    // broke as well.
    EXPECT_NE(PanelLine().find("longest survival"), std::string::npos);
}

TEST_F(RecordScenesTest, TheTitleScreenListsTheRecordsItFinds) {
    // The file has to exist before the scene loads. It has no debug entry, and the board skips
    // that mode. The survival of 1 is shown as 1.0, with one decimal.
    Write("records.json", R"({"normal": {"bestScore": 14925, "longestSurvival": 100.5},
                              "video": {"bestScore": 3, "longestSurvival": 1}})");
    ASSERT_TRUE(world.LoadSceneNow("Title"));
    Frame();
    engine::SceneObject* o = world.Find("Canvas/RecordsBoard/Text");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<engine::Text>()->text,
              "<color=yellow>records</color>\nnormal: 14925 pts, 100.5 s\nvideo: 3 pts, 1.0 s");
}

TEST_F(RecordScenesTest, AFullBoardOfLongRecordsFitsItsBox) {
    // 4294967295 is the largest 32-bit unsigned value, and 86399.9 s is just short of 24 hours, so
    // the lines are about as wide as they get.
    Write("records.json", R"({"normal": {"bestScore": 4294967295, "longestSurvival": 86399.9},
                              "debug": {"bestScore": 4294967295, "longestSurvival": 86399.9},
                              "video": {"bestScore": 4294967295, "longestSurvival": 86399.9}})");
    ASSERT_TRUE(world.LoadSceneNow("Title"));
    Frame();
    engine::SceneObject* o = world.Find("Canvas/RecordsBoard/Text");
    ASSERT_NE(o, nullptr);
    engine::Text& text = *o->GetComponent<engine::Text>();
    const engine::Rect box = o->GetComponent<engine::RectTransform>()->rect();
    std::istringstream lines(text.text);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(text.MeasureWidth(line), box.width) << line;
    // One heading and three modes.
    EXPECT_EQ(count, 4);
    // Each line is taken as 1.2 times the font size high: at size 20, four lines need 96 units.
    // The extra 1 absorbs rounding.
    EXPECT_LE(count * text.fontSize * 1.2f, box.height + 1.f);
}

TEST_F(RecordScenesTest, AFirstStartSaysThereAreNoRecordsYet) {
    ASSERT_TRUE(world.LoadSceneNow("Title"));
    Frame();
    engine::SceneObject* o = world.Find("Canvas/RecordsBoard/Text");
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o->GetComponent<engine::Text>()->text.find("no records yet"), std::string::npos);
}

}  // namespace

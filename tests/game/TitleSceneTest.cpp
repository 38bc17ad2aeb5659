// The title scene as it ships: its buttons and check boxes clicked through the event system,
// the settings file read on activation and written on every change.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BattleSceneFixture.h"
#include "TestDataFolder.h"
#include "Title/Script/UI/ClickStart.h"
#include "Title/Script/UI/Logo.h"
#include "Title/Script/UI/Setting.h"
#include "Title/Script/UI/infoANDexit.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a data folder of its own and helpers that drive the title scene through queued
// mouse input. The tests load the scene themselves with OpenTitle, so they can prepare the
// platform, the settings file and the static settings first.
class TitleSceneTest : public battlescene::Fixture {
protected:
    TitleSceneTest() : battlescene::Fixture(7) {}

    // The data path is set here, ahead of any OpenTitle call, because Setting reads its file when
    // it is activated.
    void SetUp() override {
        battlescene::Fixture::SetUp();
        folder = testsupport::FreshTestFolder("arena-title-tests");
        world.platform().SetPersistentDataPath(folder.string());
    }
    // Removing the whole folder also takes away anything a save left beside settings.json.
    void TearDown() override {
        fs::remove_all(folder);
        battlescene::Fixture::TearDown();
    }

    fs::path file() const { return folder / "settings.json"; }
    // Binary mode keeps the bytes exactly as given. The temporary stream closes at the end of the
    // statement, so the file is complete before the scene is opened.
    void WriteFile(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    // Returns nothing for a missing file and an empty string for an empty one; the load cases
    // treat these two as different inputs. The bytes come back untranslated, so tests can compare
    // the layout of the file exactly.
    std::optional<std::string> ReadFile() const {
        std::ifstream in(file(), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The title scene after its first frame: every component activated.
    void OpenTitle() {
        ASSERT_TRUE(world.LoadSceneNow("Title"));
        Frame();
        // Looked up on every call, because a test may open the title twice and the second load
        // brings a new component.
        setting = world.FindComponent<Setting>();
        ASSERT_NE(setting, nullptr);
    }

    // A missing object is recorded with its path and then thrown, since a reference cannot be
    // null. The exception ends the test at that point, whereas the EXPECT alone would let it run
    // on.
    engine::SceneObject& Find(const char* path) {
        engine::SceneObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) throw std::runtime_error(path);
        return *o;
    }
    engine::Toggle& ToggleAt(const char* path) { return *Find(path).GetComponent<engine::Toggle>(); }

    // A left click in the middle of the element, as the player makes it.
    void Click(const char* path) {
        // A failed ASSERT leaves only this helper: a hidden target is reported and not clicked,
        // and the test body carries on.
        engine::SceneObject& target = Find(path);
        ASSERT_TRUE(target.activeInHierarchy()) << path << " is hidden";
        ClickAt(target.GetComponent<engine::RectTransform>()->screenRect());
    }
    // Move, press and release each get a frame of their own, so the event system meets them one
    // after another. A rectangle at (100, 50) of size 40 × 20 is clicked at (120, 60). The click
    // goes to a point, not to an object, so whatever lies on top there receives it.
    void ClickAt(const engine::Rect& r) {
        world.input().QueueMouseMove({r.x + r.width / 2, r.y + r.height / 2});
        Frame();
        world.input().QueueMouseButton(0, true);
        Frame();
        world.input().QueueMouseButton(0, false);
        Frame();
    }

    // A source without a clip never plays, so playing also proves the clip loaded.
    bool Playing(const char* path) { return Find(path).GetComponent<engine::AudioSource>()->isPlaying(); }

    // Both check boxes are inside the settings page, so a test must open the page before Click
    // accepts them.
    static constexpr const char* kEffects = "Canvas/SettingPage/Window/EnableAllEffects";
    static constexpr const char* kSelection = "Canvas/SettingPage/Window/AlternativeProjectileSelection";

    fs::path folder;
    // Null until OpenTitle has run. It belongs to the loaded title scene and must not be used
    // after that scene is replaced.
    Setting* setting = nullptr;
};

// ---- the settings file on activation --------------------------------------------------------------

struct LoadCase {
    // Printed when a case fails and also turned into the test's name, so it must stay unique once
    // everything but letters and digits is dropped.
    const char* what;
    std::optional<std::string> file;  // nothing: no file at all
    // Matters where there is no file: the alternative selection then starts off on Linux and on on
    // Android.
    engine::PlatformKind platform;
    bool effects, selection;  // the settings after activation
    bool controlsFollow;      // the check boxes show them (else they keep their scene states)
};

// GoogleTest finds this overload through the argument's type and prints the description instead of
// the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.what;
}

// TitleSceneTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TitleLoadTest : public TitleSceneTest, public ::testing::WithParamInterface<LoadCase> {};

// The settings start as false and true, the opposite of the check boxes' scene states, so a value
// that was kept can be told from one that was loaded. For {"EffectsEnabled": 0} the settings stay
// false and true while the boxes stay on and off.
TEST_P(TitleLoadTest, ActivationReadsTheFileIntoBothSettingsAndTheCheckBoxes) {
    const LoadCase& c = GetParam();
    // Platform and file both have to be in place before OpenTitle, whose first frame activates
    // Setting.
    world.platform().SetPlatform(c.platform);
    if (c.file) WriteFile(*c.file);
    // Values a previous visit left: only an unreadable file keeps them.
    Setting::EffectsEnabled = false;
    Setting::UseAlternativeProjectileSelection = true;
    OpenTitle();
    EXPECT_EQ(Setting::EffectsEnabled, c.effects);
    EXPECT_EQ(Setting::UseAlternativeProjectileSelection, c.selection);
    EXPECT_EQ(setting->settingspath, (folder / "settings.json").string());
    // Scene states: effects on, alternative selection off.
    EXPECT_EQ(ToggleAt(kEffects).isOn(), c.controlsFollow ? c.effects : true);
    EXPECT_EQ(ToggleAt(kSelection).isOn(), c.controlsFollow ? c.selection : false);
    // Loading never writes.
    EXPECT_EQ(ReadFile(), c.file);
}

// The cases fall into three groups. A valid object sets the members it names, and a member left
// out becomes effects on or selection off, whatever the previous visit left: {} gives true and
// false even on Android. An empty or blank file turns both on, unlike a missing file on Linux.
// Broken JSON, a member of the wrong type or a top-level array changes neither settings nor check
// boxes.
INSTANTIATE_TEST_SUITE_P(
    Files, TitleLoadTest,
    ::testing::Values(
        LoadCase{"no file on a desktop", std::nullopt, engine::PlatformKind::Linux, true, false, true},
        LoadCase{"no file on Android", std::nullopt, engine::PlatformKind::Android, true, true, true},
        LoadCase{"both members", R"({"EffectsEnabled": false, "UseAlternativeProjectileSelection": true})",
                 engine::PlatformKind::Linux, false, true, true},
        LoadCase{"only effects off", R"({"EffectsEnabled": false})", engine::PlatformKind::Linux, false,
                 false, true},
        LoadCase{"only the selection on", R"({"UseAlternativeProjectileSelection": true})",
                 engine::PlatformKind::Linux, true, true, true},
        LoadCase{"an empty object", "{}", engine::PlatformKind::Android, true, false, true},
        LoadCase{"an empty file", "", engine::PlatformKind::Linux, true, true, true},
        LoadCase{"a blank file", " \n", engine::PlatformKind::Linux, true, true, true},
        LoadCase{"invalid JSON", R"({"EffectsEnabled": tru)", engine::PlatformKind::Linux, false, true,
                 false},
        LoadCase{"a member that is not a boolean", R"({"EffectsEnabled": 0})", engine::PlatformKind::Linux,
                 false, true, false},
        LoadCase{"not an object", "[true, false]", engine::PlatformKind::Linux, false, true, false}),
    [](const ::testing::TestParamInfo<LoadCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "no file on a
        // desktop" becomes "nofileonadesktop".
        std::string name;
        for (const char* p = param.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// ---- the settings page ----------------------------------------------------------------------------

TEST_F(TitleSceneTest, TheSettingsButtonOpensThePageAndBackClosesItEachWithAClick) {
    OpenTitle();
    engine::SceneObject& page = Find("Canvas/SettingPage");
    EXPECT_FALSE(page.activeSelf());
    EXPECT_EQ(setting->SettingPage.get(), &page);
    Click("Canvas/Setting");
    EXPECT_TRUE(page.activeSelf());
    EXPECT_TRUE(Playing("Sounds/ClickSource"));
    // Stopped so that the second Playing check can only be satisfied by the Back button's own
    // click.
    Find("Sounds/ClickSource").GetComponent<engine::AudioSource>()->Stop();
    Click("Canvas/SettingPage/Window/Back Button");
    EXPECT_FALSE(page.activeSelf());
    EXPECT_TRUE(Playing("Sounds/ClickSource"));
}

TEST_F(TitleSceneTest, EachCheckBoxSetsItsOwnSettingAndWritesBothToTheFile) {
    OpenTitle();
    Click("Canvas/Setting");
    // Opening the title and the page are not changes, so neither may create the file.
    EXPECT_FALSE(fs::exists(file())) << "the file is created by the first change";

    Click(kEffects);
    EXPECT_FALSE(ToggleAt(kEffects).isOn());
    EXPECT_FALSE(Setting::EffectsEnabled);
    EXPECT_FALSE(Setting::UseAlternativeProjectileSelection);
    EXPECT_TRUE(Playing("Sounds/BrivoClickSource"));
    // The exact text is compared: four spaces of indentation, a fixed member order and one newline
    // at the end. Both members are written although only one changed.
    EXPECT_EQ(ReadFile().value_or(""),
              "{\n    \"EffectsEnabled\": false,\n    \"UseAlternativeProjectileSelection\": false\n}\n");

    Click(kSelection);
    EXPECT_TRUE(Setting::UseAlternativeProjectileSelection);
    EXPECT_FALSE(Setting::EffectsEnabled) << "the selection box changed the effects";
    EXPECT_EQ(ReadFile().value_or(""),
              "{\n    \"EffectsEnabled\": false,\n    \"UseAlternativeProjectileSelection\": true\n}\n");

    // A second click on the same box turns the effects on again and must leave the selection at
    // the value set in between.
    Click(kEffects);
    EXPECT_TRUE(Setting::EffectsEnabled);
    EXPECT_TRUE(Setting::UseAlternativeProjectileSelection);
}

TEST_F(TitleSceneTest, WhatTheCheckBoxesWroteIsReadBackOnTheNextVisit) {
    OpenTitle();
    Click("Canvas/Setting");
    Click(kEffects);
    Click(kSelection);
    // The settings are static and outlive the scene. Without this reset the second visit would
    // find the right values in memory even if the file were never read; the ASSERT below confirms
    // that the old value is gone.
    engine::ClassState::ResetAll();
    ASSERT_TRUE(Setting::EffectsEnabled);
    // The reloaded scene brings its check boxes back in their scene states, effects on and
    // selection off, so the opposite states checked below must come from the file.
    OpenTitle();
    EXPECT_FALSE(Setting::EffectsEnabled);
    EXPECT_TRUE(Setting::UseAlternativeProjectileSelection);
    EXPECT_FALSE(ToggleAt(kEffects).isOn());
    EXPECT_TRUE(ToggleAt(kSelection).isOn());
}

// Relies on a save writing a temporary file first and then renaming it over settings.json, so that
// a failure at the rename leaves the old content alone.
TEST_F(TitleSceneTest, ASaveCutShortBeforeTheRenameLeavesThePreviousFileWhole) {
    const std::string before =
        "{\n    \"EffectsEnabled\": true,\n    \"UseAlternativeProjectileSelection\": true\n}\n";
    WriteFile(before);
    OpenTitle();
    Click("Canvas/Setting");
    // The failure stays armed until it is cleared with nullopt further down.
    world.platform().dataFolder().FailWritesAt(engine::DataFolder::WriteStep::Rename);
    Click(kEffects);
    EXPECT_FALSE(Setting::EffectsEnabled) << "the setting holds the new value";
    EXPECT_EQ(ReadFile(), before);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1) << "a temporary file was left beside settings.json";
    // The next change that can be saved is saved whole.
    world.platform().dataFolder().FailWritesAt(std::nullopt);
    // Turns the selection from true to false. The file must then show both settings as false, so
    // the effects change whose save failed earlier is caught up by this one.
    Click(kSelection);
    EXPECT_EQ(ReadFile().value_or(""),
              "{\n    \"EffectsEnabled\": false,\n    \"UseAlternativeProjectileSelection\": false\n}\n");
}

TEST_F(TitleSceneTest, EffectsTurnedOffOnTheTitleScreenSpawnNoEffectsInTheBattle) {
    OpenTitle();
    Click("Canvas/Setting");
    Click(kEffects);
    Click("Canvas/SettingPage/Window/Back Button");
    Click("Canvas/StartButton");
    ASSERT_EQ(world.activeScene().name, "SampleScene");
    Frame();
    // The effect has to exist, or the null result of SpawnEffect on the next line would say
    // nothing about the setting.
    ASSERT_NE(GameManager::Effects[0], nullptr);
    EXPECT_EQ(GameManager::SpawnEffect(GameManager::Effects[0]), nullptr);
    // Loading the battle must not put the static setting back to its starting value.
    EXPECT_FALSE(Setting::EffectsEnabled);
}

// ---- start, information, exit, logo -------------------------------------------------------------

TEST_F(TitleSceneTest, TheStartButtonReplacesTheTitleWithTheBattle) {
    OpenTitle();
    EXPECT_NE(Find("TitleMenu").GetComponent<ClickStart>(), nullptr);
    Click("Canvas/StartButton");
    EXPECT_EQ(world.activeScene().name, "SampleScene");
    // Setting exists in the title scene, so finding none shows that the battle was not merely
    // loaded beside it.
    EXPECT_EQ(world.FindComponent<Setting>(), nullptr) << "the title scene was not replaced";
    EXPECT_NE(world.FindWithTag("Player"), nullptr);
}

TEST_F(TitleSceneTest, AGamepadsFirstButtonStartsTheGame) {
    OpenTitle();
    engine::Gamepad& pad = world.input().AddFakeGamepad();
    // A frame with the pad connected but no button down shows that connecting it does not start
    // the game by itself.
    Frame();
    EXPECT_EQ(world.activeScene().name, "Title");
    world.input().QueueGamepadButton(pad.index(), 0, true);
    Frame();
    EXPECT_EQ(world.activeScene().name, "SampleScene");
}

TEST_F(TitleSceneTest, TheInformationButtonShowsThePanelAndItsCloseButtonHidesIt) {
    OpenTitle();
    engine::SceneObject& panel = Find("Canvas/InfoPanel");
    auto* info = Find("TitleMenu").GetComponent<infoANDexit>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->infoUI.get(), &panel);
    EXPECT_FALSE(panel.activeSelf());
    Click("Canvas/infoText");
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(Playing("Sounds/ClickSource"));
    Click("Canvas/InfoPanel/Window/ExitSV");
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(world.activeScene().name, "Title");
}

TEST_F(TitleSceneTest, TheExitButtonAsksToQuit) {
    OpenTitle();
    // Checked before the click too, so the request is known to come from the button. Quitting is
    // only recorded by the platform, which lets the test go on and read it.
    EXPECT_FALSE(world.platform().quitRequested());
    Click("Canvas/ExitButton");
    EXPECT_TRUE(world.platform().quitRequested());
}

TEST_F(TitleSceneTest, TappingTheLogoPlaysItsSound) {
    OpenTitle();
    auto* logo = Find("Canvas/Logo").GetComponent<Logo>();
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->AC.get(), nullptr);
    ASSERT_NE(logo->AC->clip, nullptr) << "the logo's sound has no clip";
    // Rules out a source that starts playing with the scene, which would make the check after the
    // click pass without it.
    EXPECT_FALSE(logo->AC->isPlaying());
    Click("Canvas/Logo");
    EXPECT_TRUE(logo->AC->isPlaying());
}

// ---- layout ----------------------------------------------------------------------------------------

struct TitleScreen {
    int width, height;
};

void PrintTo(const TitleScreen& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class TitleLayoutTest : public TitleSceneTest, public ::testing::WithParamInterface<TitleScreen> {
protected:
    engine::Rect RectOf(const char* path) {
        return Find(path).GetComponent<engine::RectTransform>()->screenRect();
    }
    // The limits are inclusive: an element flush with the edge of the screen counts as on it.
    void ExpectOnScreen(const engine::Rect& r) {
        EXPECT_GE(r.x, 0.f);
        EXPECT_GE(r.y, 0.f);
        EXPECT_LE(r.xMax(), static_cast<float>(GetParam().width));
        EXPECT_LE(r.yMax(), static_cast<float>(GetParam().height));
    }
};

// Strict comparisons let neighbours touch. Two 10 × 10 boxes at x = 0 and x = 10 do not overlap,
// because 10 < 10 is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST_P(TitleLayoutTest, TheControlsAreOnTheScreenClearOfEachOtherAndLargeEnoughToHit) {
    // The size is reported before the scene loads, so the first frame already lays it out for this
    // screen.
    world.platform().screen().ReportWindow(GetParam().width, GetParam().height,
                                           engine::FullScreenMode::Windowed);
    OpenTitle();
    const char* controls[] = {"Canvas/Logo",     "Canvas/GameName",   "Canvas/StartButton", "Canvas/Setting",
                              "Canvas/infoText", "Canvas/ExitButton", "Canvas/Hint"};
    std::vector<engine::Rect> rects;
    for (const char* path : controls) {
        SCOPED_TRACE(path);
        const engine::Rect r = RectOf(path);
        ExpectOnScreen(r);
        // Each rectangle is compared with those stored before it, so every pair is tested once and
        // none with itself.
        for (size_t i = 0; i < rects.size(); ++i)
            EXPECT_FALSE(Overlap(r, rects[i])) << "overlaps " << controls[i];
        rects.push_back(r);
    }
    // Measured in screen pixels, so the smallest screen decides: at a scale of about 0.89 a button
    // needs roughly 45 layout units to reach 40.
    for (const char* path : {"Canvas/StartButton", "Canvas/Setting", "Canvas/infoText", "Canvas/ExitButton"})
        EXPECT_GE(RectOf(path).height, 40.f) << path << " is too small to hit";
    Click("Canvas/Setting");
    ExpectOnScreen(RectOf("Canvas/SettingPage/Window"));
    const engine::Rect effects = RectOf(kEffects), selection = RectOf(kSelection);
    EXPECT_FALSE(Overlap(effects, selection));
    EXPECT_FALSE(Overlap(selection, RectOf("Canvas/SettingPage/Window/Back Button")));
    Click("Canvas/SettingPage/Window/Back Button");
    Click("Canvas/infoText");
    ExpectOnScreen(RectOf("Canvas/InfoPanel/Window"));
    // The open panel covers the buttons beneath it.
    ClickAt(RectOf("Canvas/StartButton"));
    // Had the click reached the start button, the active scene would now be SampleScene.
    EXPECT_EQ(world.activeScene().name, "Title");
}

// All three have the shape 16:9, 854 × 480 only nearly so; other proportions are not covered here.
INSTANTIATE_TEST_SUITE_P(Screens, TitleLayoutTest,
                         ::testing::Values(TitleScreen{1280, 720}, TitleScreen{854, 480},
                                           TitleScreen{1920, 1080}));

TEST_F(TitleSceneTest, EveryTextFitsItsBoxAndReadsAtTheSmallestScreen) {
    OpenTitle();
    int texts = 0;
    for (engine::Text* text : world.FindComponents<engine::Text>(true)) {
        SCOPED_TRACE(text->sceneObject().name() + ": " + text->text);
        // The local rectangle, not screenRect, because text widths and font sizes are compared in
        // layout units here.
        const engine::Rect box = text->sceneObject().GetComponent<engine::RectTransform>()->rect();
        std::istringstream lines(text->text);
        // Counts the lines broken by newlines in the text. Each must fit the width by itself, so
        // no further wrapping is needed and the count holds for the height check.
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_LE(text->MeasureWidth(line), box.width);
        // Allows 1.2 times the font size per line and one unit of slack. Two lines of 16 points
        // take 38.4 units, so the box must be at least 37.4 high.
        EXPECT_LE(count * text->fontSize * 1.2f, box.height + 1.f);
        // 854 x 480 shows the 960 x 540 layout at 0.89: 16 points stay above 14 pixels.
        EXPECT_GE(text->fontSize, 16);
        ++texts;
    }
    // Without a minimum, a search that found no labels would pass the loop unchecked.
    EXPECT_GE(texts, 12) << "the scene's labels were not found";
}

}  // namespace

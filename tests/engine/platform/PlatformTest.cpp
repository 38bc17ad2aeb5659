/*
 * Checks the platform state together with the static Application and Screen calls that reach it.
 * Most tests create a World first, because the static calls act on that world's platform; a value
 * set on one side is then read back from the other. A change of window size is only recorded as a
 * request in ScreenModel until it is applied or taken. Tests that need no static calls use a bare
 * Platform or ScreenModel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

struct PlatformCase {
    PlatformKind platform;
    bool mobile;
};

class PlatformKinds : public ::testing::TestWithParam<PlatformCase> {};

// Sets the kind on the world's platform and reads it back through Application, then expects both
// mobile queries to agree.
TEST_P(PlatformKinds, AreSettableAndKnowWhetherTheyAreMobile) {
    World world;
    world.platform().SetPlatform(GetParam().platform);
    EXPECT_EQ(Application::platform(), GetParam().platform);
    EXPECT_EQ(Application::isMobilePlatform(), GetParam().mobile);
    EXPECT_EQ(world.platform().isMobile(), GetParam().mobile);
}

INSTANTIATE_TEST_SUITE_P(Table, PlatformKinds,
                         ::testing::Values(PlatformCase{PlatformKind::Linux, false},
                                           PlatformCase{PlatformKind::Windows, false},
                                           PlatformCase{PlatformKind::MacOS, false},
                                           PlatformCase{PlatformKind::Android, true},
                                           PlatformCase{PlatformKind::IOS, true}));

TEST(Platform, DefaultsOfAHeadlessRun) {
    Platform p;
#if defined(__linux__) && !defined(__ANDROID__)
    // The default follows the system the build is for, so it is checked only where that is known.
    // Android defines __linux__ too and has to be excluded.
    EXPECT_EQ(p.platform(), PlatformKind::Linux);
#endif
    EXPECT_EQ(p.dataFolderPath(), "");
    EXPECT_EQ(p.targetFrameRate(), -1);
    EXPECT_FALSE(p.quitRequested());
    EXPECT_EQ(p.screen().width(), 1280);
    EXPECT_EQ(p.screen().height(), 720);
    EXPECT_EQ(p.screen().fullScreenMode(), FullScreenMode::Windowed);
    // The display's resolution is separate from the window's size, so a 1280 by 720 window sits on
    // a 1920 by 1080 display.
    EXPECT_EQ(p.screen().currentResolution(), (Resolution{1920, 1080, 60}));
    EXPECT_FALSE(p.screen().hasPendingRequest());
}

TEST(Platform, TargetFrameRateTreatsZeroAndBelowAsUnlimited) {
    World world;
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // Zero and negative rates are stored as -1, so a reader has one value to test for no limit.
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(-5);
    EXPECT_EQ(world.platform().targetFrameRate(), -1);
}

TEST(Platform, QuitIsAFlagTheLoopReads) {
    World world;
    EXPECT_FALSE(Application::quitRequested());
    // Quit ends nothing by itself: it sets a flag that stays until CancelQuit clears it, so the
    // request can still be turned down.
    Application::Quit();
    EXPECT_TRUE(world.platform().quitRequested());
    world.platform().CancelQuit();
    EXPECT_FALSE(Application::quitRequested());
}

TEST(Platform, DataFolderThroughApplication) {
    World world;
    EXPECT_FALSE(Application::WriteAllText("a.json", "{}").ok) << "no folder yet";
    std::string pattern = (std::filesystem::temp_directory_path() / "arena-app-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Until a path is set, writes through Application fail, as the first check shows; from here on
    // they go to the new folder.
    world.platform().SetPersistentDataPath(pattern);
    EXPECT_EQ(Application::dataFolderPath(), pattern);
    EXPECT_TRUE(Application::WriteAllText("a.json", "{}").ok);
    EXPECT_TRUE(Application::AppendAllText("a.json", "\n").ok);
    EXPECT_TRUE(Application::FileExists("a.json"));
    EXPECT_EQ(Application::ReadAllText("a.json"), "{}\n");
    EXPECT_FALSE(Application::WriteAllText("../a.json", "{}").ok);
    std::filesystem::remove_all(pattern);
}

TEST(Screen, ResolutionChangesWaitForTheBackend) {
    World world;
    EXPECT_TRUE(Screen::SetResolution(1920, 1080, FullScreenMode::FullScreenWindow));
    EXPECT_EQ(Screen::width(), 1280) << "unchanged until the backend applies it";
    ScreenModel& screen = world.platform().screen();
    ASSERT_TRUE(screen.hasPendingRequest());
    // The last value is the refresh rate, which is 0 because the call left it out.
    EXPECT_EQ(*screen.pendingRequest(), (ResolutionRequest{1920, 1080, FullScreenMode::FullScreenWindow, 0}));
    // Applying uses the request up, so the second call finds none and returns false. Only now do
    // the static getters show the new size and mode.
    EXPECT_TRUE(screen.ApplyPendingRequest());
    EXPECT_FALSE(screen.hasPendingRequest());
    EXPECT_FALSE(screen.ApplyPendingRequest());
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::FullScreenWindow);
}

TEST(Screen, LaterRequestsReplaceEarlierOnesAndModeKeepsThePendingSize) {
    ScreenModel screen;
    screen.SetResolution(1600, 900, FullScreenMode::Windowed);
    // Changes only the mode; the size comes from the request still waiting, 1600 by 900, and not
    // from the window's present 1280 by 720.
    screen.SetFullScreenMode(FullScreenMode::ExclusiveFullScreen);
    EXPECT_EQ(screen.TakeRequest(), (ResolutionRequest{1600, 900, FullScreenMode::ExclusiveFullScreen, 0}));
    EXPECT_EQ(screen.TakeRequest(), std::nullopt) << "taken once";
    // Nothing is pending now, and taking the request did not apply it, so the size falls back to
    // the window's unchanged 1280 by 720.
    screen.SetFullScreenMode(FullScreenMode::MaximizedWindow);
    EXPECT_EQ(screen.TakeRequest(), (ResolutionRequest{1280, 720, FullScreenMode::MaximizedWindow, 0}));
}

struct BadSize {
    int w, h, hz;
};

class BadResolutions : public ::testing::TestWithParam<BadSize> {};

// A refused size must return false and also leave no request behind for the backend to pick up.
TEST_P(BadResolutions, AreRefusedAndRecordNothing) {
    ScreenModel screen;
    EXPECT_FALSE(screen.SetResolution(GetParam().w, GetParam().h, FullScreenMode::Windowed, GetParam().hz));
    EXPECT_FALSE(screen.hasPendingRequest());
}

// A rate of 0 is valid and means that none was asked for, so the first three rows fail on their
// size and only the last on its rate.
INSTANTIATE_TEST_SUITE_P(Table, BadResolutions,
                         ::testing::Values(BadSize{0, 720, 0}, BadSize{1280, 0, 0}, BadSize{-1, -1, 0},
                                           BadSize{1280, 720, -60}));

TEST(Screen, BackendReportsSortedDisplayModes) {
    World world;
    ScreenModel& screen = world.platform().screen();
    // The modes arrive unsorted and with 1280 by 720 listed twice; the four entries come out as
    // three, ordered by size and then by rate.
    screen.ReportDisplay({2560, 1440, 144},
                         {{2560, 1440, 144}, {1280, 720, 60}, {2560, 1440, 60}, {1280, 720, 60}});
    // A report from the backend takes effect at once, unlike SetResolution, which has to wait as a
    // request.
    screen.ReportWindow(2560, 1440, FullScreenMode::ExclusiveFullScreen);
    EXPECT_EQ(Screen::resolutions(),
              (std::vector<Resolution>{{1280, 720, 60}, {2560, 1440, 60}, {2560, 1440, 144}}));
    EXPECT_EQ(Screen::currentResolution(), (Resolution{2560, 1440, 144}));
    EXPECT_EQ(Screen::width(), 2560);
    // Leaving full screen is again only a request, here for Windowed mode.
    Screen::SetFullScreen(false);
    EXPECT_EQ(screen.pendingRequest()->mode, FullScreenMode::Windowed);
}

}  // namespace

/*
 * Pushes focus events into SDL's queue and checks that a running host passes each one on as a
 * focus notice and an updated focus flag by the end of one frame. Setup opens the host, lets it
 * work off its start-up events and only then subscribes, so the string the listener appends to
 * holds nothing but what a test caused: '+' for focus gained, '-' for focus lost.
 */
#include "WindowTestSupport.h"

#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/EngineComponents.h"
#include "engine/platform/WindowFocus.h"
#include "engine/sdl/SdlHost.h"

using namespace engine;
using namespace wintest;

namespace {

// The window's focus events, pushed into SDL's own queue, reach the class-wide focus notice in
// the frame that handles them.
class WindowFocusSdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineComponents();
        SdlAppConfig cfg = HiddenSoftwareWindow();
        if (std::string why = OpenTestHost(world, cfg, host); !why.empty()) GTEST_SKIP() << why;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(host->RunFrame());  // whatever SDL queued at start
        listener = WindowFocus::Subscribe([this](bool f) { heard += f ? '+' : '-'; });
    }
    void TearDown() override {
        WindowFocus::Unsubscribe(listener);
        host.reset();
    }
    void PushFocus(Uint8 event) {
        SDL_Event e{};
        e.window.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(host->app().window());
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    World world;
    std::unique_ptr<SdlHost> host;
    std::string heard;
    // Stays 0 when SetUp skips before subscribing; TearDown still runs after a skip and passes
    // this value to Unsubscribe.
    int listener = 0;
};

TEST_F(WindowFocusSdlTest, FocusEventsAreRaisedInTheFrameThatHandlesThem) {
    PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(host->RunFrame());
    EXPECT_EQ(heard, "-");
    EXPECT_FALSE(WindowFocus::hasFocus());
    PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(host->RunFrame());
    EXPECT_EQ(heard, "-+");
    EXPECT_TRUE(WindowFocus::hasFocus());
}

}  // namespace

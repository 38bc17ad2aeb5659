// The real battle scene in a window, as the phone runs it: the lifecycle events the activity
// posts when the player leaves the game go through SDL's queue to the pause menu and the mixer.
// The battle is paused with its menu and its clock stands still while away; the music plays on
// from where it was once the game is back, and the menu waits for the player. The back button
// opens the menu too.
#include "WindowTestSupport.h"

#include <SDL2/SDL_mixer.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GameRegistry.h"
#include "Script/Spawn.h"
#include "Script/UI/Pause.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlHost.h"
#include "engine/time/Time.h"

using namespace wintest;

namespace {

class LeavingTheScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        game::RegisterComponents();
        engine::ClassState::ResetAll();
        engine::Random::InitState(20241225);
        engine::SdlAppConfig cfg;
        cfg.hidden = true;
        cfg.vsync = false;
        cfg.renderDriver = "software";
        engine::AssetDatabase::Default().AttachTo(world);
        host = std::make_unique<engine::SdlHost>(world, engine::AssetDatabase::Default(), cfg);
        if (!host->ok()) GTEST_SKIP() << "no display: " << host->error();
        if (std::string driver = HeadlessVideoDriver(); !driver.empty()) {
            host.reset();
            GTEST_SKIP() << "no display (SDL video driver \"" << driver << "\")";
        }
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
        Frames(5);
    }
    void TearDown() override {
        host.reset();
        engine::ClassState::ResetAll();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(host->RunFrame());
    }
    bool MenuShown() const {
        engine::SceneObject* window = world.Find("PauseMenu/PauseWindow");
        return window && window->activeSelf();
    }

    engine::World world;
    std::unique_ptr<engine::SdlHost> host;
};

TEST_F(LeavingTheScreenTest, TheBattlePausesWhileAwayAndTheMusicPlaysOnWhenBack) {
    engine::SdlAudio* audio = host->audio();
    ASSERT_NE(audio, nullptr);
    ASSERT_FALSE(Pause::isPause);
    ASSERT_GT(engine::Time::timeScale(), 0.f);
    if (!audio->isOpen()) GTEST_SKIP() << "no audio device";
    const int playing = Mix_Playing(-1);
    ASSERT_GT(playing, 0) << "the battle's music plays";

    PushLeavingScreen();
    Frames(1);
    EXPECT_TRUE(Pause::isPause);
    EXPECT_TRUE(MenuShown());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(audio->suspended());
    EXPECT_EQ(Mix_Paused(-1), Mix_Playing(-1)) << "every playing sound is held";

    const double clock = Spawn::TotalTimer;
    Frames(10);
    EXPECT_EQ(Spawn::TotalTimer, clock) << "no battle time passes while away";

    PushBackOnScreen();
    Frames(1);
    EXPECT_FALSE(audio->suspended());
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_GT(Mix_Playing(-1), 0) << "the music plays on";
    Frames(10);
    EXPECT_TRUE(Pause::isPause) << "the menu waits for the player";
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(Spawn::TotalTimer, clock);
    EXPECT_FALSE(engine::AppLifecycle::inBackground());
}

// The phone's back button is the Escape key of the battle: it opens the pause menu.
TEST_F(LeavingTheScreenTest, TheBackButtonOpensThePauseMenu) {
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.windowID = SDL_GetWindowID(host->app().window());
    back.key.keysym.sym = SDLK_AC_BACK;
    back.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    ASSERT_EQ(SDL_PushEvent(&back), 1);
    Frames(1);
    EXPECT_TRUE(Pause::isPause);
    EXPECT_TRUE(MenuShown());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
}

}  // namespace

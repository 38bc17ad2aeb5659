// The system's lifecycle events, pushed into SDL's own queue as a phone's activity sends them,
// reach the class-wide lifecycle notice in the frame that handles them; the mixer holds its
// sounds while the application is away and plays on when it is back.
#include "WindowTestSupport.h"

#include <SDL2/SDL_mixer.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/EngineComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/DisplayModes.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlHost.h"

using namespace engine;
using namespace wintest;

namespace {

// A second of an 8 kHz mono 8-bit square wave.
void WriteTone(const std::filesystem::path& file) {
    // One byte per sample, so this is both the sample count and the size of the data.
    constexpr uint32_t n = 8000;
    std::ofstream out(file, std::ios::binary);
    // Writes the lowest byte first, as WAV requires: 8000 is 0x1F40, so four bytes come out as 40
    // 1F 00 00.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    out.write("RIFF", 4);
    // Counts what follows this field: 36 bytes of header and then the samples, 8036 in all.
    put(36 + n, 4);
    out.write("WAVEfmt ", 8);
    // The format block in order: its length of 16, PCM, one channel, 8000 samples a second, 8000
    // bytes a second, one byte per frame, 8 bits per sample.
    put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(8000, 4), put(1, 2), put(8, 2);
    out.write("data", 4);
    put(n, 4);
    // 8-bit WAV samples are unsigned around 0x80. Ten high and ten low ones make a period of 20,
    // which is 400 Hz at this rate.
    for (uint32_t i = 0; i < n; ++i) out.put(static_cast<char>(i % 20 < 10 ? 0x90 : 0x70));
}

class AppLifecycleSdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the host is opened, because SDL reads the variable when it picks its
        // audio driver. The dummy driver needs no sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        RegisterEngineComponents();
        SdlAppConfig cfg = HiddenSoftwareWindow();
        if (std::string why = OpenTestHost(world, cfg, host); !why.empty()) GTEST_SKIP() << why;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(host->RunFrame());  // whatever SDL queued at start
        // Subscribed after the frames above, so heard starts empty. It gains a B for each event of
        // leaving and an F for any other.
        listener = AppLifecycle::Subscribe(
            [this](AppLifecycleEvent e) { heard += AppLifecycle::IsLeaving(e) ? 'B' : 'F'; });
        // The process id keeps test processes that run side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("arena_lifecycle_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        WriteTone(dir / "tone.wav");
        tone = {"tone", (dir / "tone.wav").string(), 1.f};
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so it must be gone before the fixture is.
        // The host is closed next, ahead of the folder with the tone it plays.
        AppLifecycle::Unsubscribe(listener);
        host.reset();
        std::filesystem::remove_all(dir);
    }
    // A failed ASSERT in this helper returns from the helper only; the test that called it carries
    // on.
    void LeaveScreen() {
        PushLeavingScreen();
        ASSERT_TRUE(host->RunFrame());
    }
    void ComeBack() {
        PushBackOnScreen();
        ASSERT_TRUE(host->RunFrame());
    }

    World world;
    std::unique_ptr<SdlHost> host;
    std::string heard;
    int listener = 0;
    std::filesystem::path dir;
    AudioClip tone;
};

TEST_F(AppLifecycleSdlTest, LifecycleEventsAreRaisedInTheFrameThatHandlesThem) {
    LeaveScreen();
    // Leaving the screen raises two events in one frame, and coming back raises two more, which
    // gives "BBFF" at the end.
    EXPECT_EQ(heard, "BB");
    EXPECT_TRUE(AppLifecycle::inBackground());
    ComeBack();
    EXPECT_EQ(heard, "BBFF");
    EXPECT_FALSE(AppLifecycle::inBackground());
}

TEST_F(AppLifecycleSdlTest, TheMixerHoldsItsSoundsInTheBackgroundAndPlaysOnWhenBack) {
    SdlAudio* audio = host->audio();
    ASSERT_NE(audio, nullptr);
    if (!audio->isOpen()) GTEST_SKIP() << "no audio";
    // Looped, so the source is still there after the frames spent away.
    const int music = world.audio().StartSource(tone, 1.f, true);
    const int channel = audio->sourceChannel(music);
    ASSERT_GE(channel, 0);

    LeaveScreen();
    EXPECT_TRUE(audio->suspended());
    EXPECT_EQ(Mix_Paused(channel), 1);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio->deviceId()), SDL_AUDIO_PAUSED);
    // Mix_Playing counts paused channels too, so the held music is part of this number.
    const int before = Mix_Playing(-1);
    world.audio().PlayOneShot(tone, {}, 1.f);
    EXPECT_EQ(Mix_Playing(-1), before) << "nothing starts while the game is away";
    // Several frames pass while the device is paused, which gives the host the chance to mistake
    // it for a lost one.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host->RunFrame());
    EXPECT_TRUE(audio->isOpen()) << "a held device is not a lost one";

    ComeBack();
    EXPECT_FALSE(audio->suspended());
    EXPECT_EQ(Mix_Paused(channel), 0);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio->deviceId()), SDL_AUDIO_PLAYING);
    // The same channel for the same source shows that the sound was resumed and not started again.
    EXPECT_EQ(audio->sourceChannel(music), channel) << "the music plays on where it was";
    world.audio().PlayOneShot(tone, {}, 1.f);
    // The held music plus the new shot: the one asked for while away was dropped, not queued.
    EXPECT_EQ(Mix_Playing(-1), before + 1);
}

TEST_F(AppLifecycleSdlTest, ThePreferredModeIsTheFastestOfTheDisplaysOwnSize) {
    std::optional<Resolution> mode = host->app().PreferredDisplayMode();
    // SDL returns a negative index on failure, and then the first display is used.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(host->app().window()));
    SDL_DisplayMode current{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(display, &current), 0);
    ASSERT_TRUE(mode.has_value()) << "the current mode is one of the display's modes";
    EXPECT_EQ(mode->width, current.w);
    EXPECT_EQ(mode->height, current.h);
    for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
        SDL_DisplayMode m{};
        ASSERT_EQ(SDL_GetDisplayMode(display, i, &m), 0);
        // A faster mode of another size does not count; the preferred mode must match the current
        // size and be at least as fast as each mode that shares it.
        if (m.w == current.w && m.h == current.h) {
            EXPECT_GE(mode->refreshRate, m.refresh_rate);
        }
    }
}

}  // namespace

/*
 * Checks SdlAudio by playing generated tones through the real SDL_mixer on SDL's dummy driver, so
 * no sound hardware is needed. Tests start sounds through SdlAudio, then ask SDL_mixer itself
 * which channels play, with which chunk and at what volume. Long-lived sources use the low
 * channels and one-shots the ones above. SDL_mixer's state is shared by the whole process, so a
 * mixer has to be closed before the next test opens its own. Log lines are collected too, since
 * failures are reported there rather than thrown.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlAudio.h"

using namespace engine;

namespace {

// Source channels are 0 to kSourceChannels - 1 and one-shots run from there to kTotal - 1, which
// is why loops over one-shots start at kSourceChannels.
constexpr int kTotal = SdlAudio::kSourceChannels + SdlAudio::kOneShotChannels;

// WAV fields are little-endian; shifting out one byte at a time gives that on any host. For
// example 8000, or 0x1F40, is written as 40 1F 00 00.
void Put32(std::ofstream& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::ofstream& out, uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
}

// An 8 kHz mono 8-bit tone: small on disk, long enough to still be playing while a test looks.
void WriteWav(const std::filesystem::path& file, float seconds) {
    // One byte per mono sample makes n both the sample count and the data size: 0.05 s gives 400,
    // the default 20 s gives 160000.
    const auto n = static_cast<uint32_t>(seconds * 8000);
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk with its
    // header, 8 for the data header, then the n samples.
    Put32(out, 36 + n);
    out.write("WAVEfmt ", 8);
    // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    Put32(out, 16);
    Put16(out, 1);     // PCM
    Put16(out, 1);     // mono
    Put32(out, 8000);  // rate
    Put32(out, 8000);  // bytes per second
    Put16(out, 1);     // block
    Put16(out, 8);     // bits
    out.write("data", 4);
    Put32(out, n);
    // 8-bit WAV samples are unsigned around 0x80, so these values swing 16 either way. A period of
    // 20 samples at 8 kHz makes a 400 Hz square wave.
    for (uint32_t i = 0; i < n; ++i) out.put(static_cast<char>(i % 20 < 10 ? 0x90 : 0x70));
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before Open, since SDL picks its driver when audio starts. Overwriting
        // also undoes the bad driver name that another test leaves in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id and test name keep tests running in parallel from sharing files.
        dir = std::filesystem::temp_directory_path() /
              ("arena_audio_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        audio.SetLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        // Closes the mixer while log still exists: log is declared after audio, so it is destroyed
        // first, and the sink writes into it.
        audio.Close();
        std::filesystem::remove_all(dir);
    }

    // The file is written once per name and test. Asking again for the same name with another
    // length changes the clip's stated length but not the sound on disk.
    AudioClip Clip(const std::string& name, float seconds = 20.f) {
        std::filesystem::path file = dir / (name + ".wav");
        if (!std::filesystem::exists(file)) WriteWav(file, seconds);
        return {name, file.string(), seconds};
    }

    // One-shot channels playing this clip.
    int ChannelsPlaying(const AudioClip& clip) const {
        // Sounds are recognized by the address of their cached chunk. A clip that is not cached
        // has none and counts as zero.
        const Mix_Chunk* chunk = audio.cachedChunk(clip.path);
        int n = 0;
        for (int ch = SdlAudio::kSourceChannels; ch < kTotal; ++ch)
            if (chunk && Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) ++n;
        return n;
    }

    int LogLinesMentioning(const std::string& text) const {
        int n = 0;
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path dir;
    SdlAudio audio;
    std::vector<std::string> log;
};

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper. The closing static_assert takes the caller's semicolon.
#define OPEN_AUDIO_OR_SKIP()                                                            \
    if (!audio.Open()) GTEST_SKIP() << "no audio: " << (log.empty() ? "" : log.back()); \
    static_assert(true)

TEST_F(SdlAudioTest, OpensStereo44kWith32OneShotChannels) {
    OPEN_AUDIO_OR_SKIP();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns how many times the mixer has been opened, so 1 means open exactly once
    // and 0 means closed.
    EXPECT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    EXPECT_EQ(freq, SdlAudio::kFrequency);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(SDL_AUDIO_BITSIZE(format), 16);
    EXPECT_EQ(Mix_GroupCount(SdlAudio::kOneShotGroup), 32);
    // Passing -1 asks for the number of channels without changing it.
    EXPECT_EQ(Mix_AllocateChannels(-1), kTotal);
    EXPECT_NE(audio.deviceId(), 0u);
    EXPECT_TRUE(log.empty());
}

// The burst is 1 first, 31 filler and 8 late on 32 channels. The eight late sounds must take the
// places of first and seven fillers, which leaves 24 fillers.
TEST_F(SdlAudioTest, FortyShotsAtOnceStealTheOldestAndKeepTheChannelCount) {
    OPEN_AUDIO_OR_SKIP();
    AudioClip first = Clip("first"), filler = Clip("filler"), late = Clip("late");
    // Decoded beforehand, so the burst below falls within about one millisecond, where the
    // mixer's own start times could not tell the sounds apart.
    for (const AudioClip* c : {&first, &filler, &late}) audio.PlayOneShot(*c, {}, 1.f);
    // Stops the warm-up sounds but keeps their decoded chunks, so the burst starts with every
    // channel free.
    Mix_HaltChannel(-1);
    audio.PlayOneShot(first, {}, 1.f);
    for (int i = 0; i < 31; ++i) audio.PlayOneShot(filler, {}, 1.f);
    // All one-shot channels must be busy here; otherwise the late sounds would find free ones and
    // nothing would be stolen.
    ASSERT_EQ(Mix_Playing(-1), 32);
    for (int i = 0; i < 8; ++i) audio.PlayOneShot(late, {}, 1.f);

    EXPECT_EQ(Mix_Playing(-1), 32);
    EXPECT_EQ(Mix_GroupCount(SdlAudio::kOneShotGroup), 32);
    EXPECT_EQ(Mix_AllocateChannels(-1), kTotal);
    EXPECT_EQ(ChannelsPlaying(first), 0) << "the oldest sound goes first";
    EXPECT_EQ(ChannelsPlaying(late), 8) << "new sounds are never dropped nor cut each other";
    EXPECT_EQ(ChannelsPlaying(filler), 24);
    EXPECT_EQ(audio.cachedClipCount(), 3) << "each file is decoded once";

    // The oldest sound is now a filler, so this play replaces one of the 24.
    audio.PlayOneShot(first, {}, 1.f);
    EXPECT_EQ(ChannelsPlaying(first), 1) << "a later play still starts";
    EXPECT_EQ(ChannelsPlaying(filler), 23);
    EXPECT_EQ(Mix_Playing(-1), 32);
}

TEST_F(SdlAudioTest, OneShotVolumeIsSetOnItsChannel) {
    OPEN_AUDIO_OR_SKIP();
    AudioClip clip = Clip("shot");
    struct Case {
        float volume;
        int mixVolume;
    };
    // Volume 1 maps to SDL_mixer's maximum of 128, so 0.5 gives 64 and 0.25 gives 32. Values above
    // 1 are held at 128.
    for (Case c : {Case{1.f, 128}, Case{0.5f, 64}, Case{0.25f, 32}, Case{3.f, 128}}) {
        audio.PlayOneShot(clip, {}, c.volume);
        int found = -1;
        // Every round halts all channels at its end, so the one found playing belongs to this
        // shot.
        for (int ch = SdlAudio::kSourceChannels; ch < kTotal; ++ch)
            if (Mix_Playing(ch)) found = ch;
        ASSERT_GE(found, 0) << c.volume;
        EXPECT_EQ(Mix_Volume(found, -1), c.mixVolume) << c.volume;
        Mix_HaltChannel(-1);
    }
    // NaN is listed because it fails every ordered comparison: a test for volume <= 0 alone would
    // let it through.
    for (float silent : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
        audio.PlayOneShot(clip, {}, silent);
        EXPECT_EQ(Mix_Playing(-1), 0) << silent;
    }
}

TEST_F(SdlAudioTest, MusicSourceStartsChangesVolumeAndStops) {
    OPEN_AUDIO_OR_SKIP();
    // The music lasts only 0.3 s, so it keeps its channel through the test by looping.
    AudioClip music = Clip("music", 0.3f), shot = Clip("shot");
    int id = audio.StartSource(music, 0.5f, true);
    // A source id is not a channel number; sourceChannel translates it and gives -1 when the
    // source holds no channel.
    int ch = audio.sourceChannel(id);
    ASSERT_GE(ch, 0);
    EXPECT_LT(ch, SdlAudio::kSourceChannels);
    EXPECT_TRUE(audio.sourcePlaying(id));
    EXPECT_EQ(Mix_Volume(ch, -1), 64);
    EXPECT_EQ(Mix_GetChunk(ch), audio.cachedChunk(music.path));

    audio.SetSourceVolume(id, 0.25f);
    EXPECT_EQ(Mix_Volume(ch, -1), 32);

    // A storm of one-shots never takes the music's channel.
    for (int i = 0; i < 40; ++i) audio.PlayOneShot(shot, {}, 1.f);
    // Forty shots are more than the 32 one-shot channels, so stealing did take place and had to
    // pass over this one.
    EXPECT_EQ(audio.sourceChannel(id), ch);
    EXPECT_EQ(Mix_GetChunk(ch), audio.cachedChunk(music.path));

    audio.StopSource(id);
    EXPECT_FALSE(Mix_Playing(ch));
    EXPECT_FALSE(audio.sourcePlaying(id));
    EXPECT_EQ(audio.sourceChannel(id), -1);

    // Unknown ids change nothing.
    int other = audio.StartSource(music, 1.f, true);
    // Tries an id not handed out yet, a negative one and one already stopped. The untouched full
    // volume of the other source shows that none of them reached it.
    audio.SetSourceVolume(other + 100, 0.f);
    audio.StopSource(-1);
    audio.StopSource(id);
    EXPECT_EQ(Mix_Volume(audio.sourceChannel(other), -1), 128);
    EXPECT_NE(audio.StartSource(music, 1.f, true), other) << "ids are never reused";
}

TEST_F(SdlAudioTest, SingleSourceEndsAndFreesItsChannel) {
    OPEN_AUDIO_OR_SKIP();
    AudioClip blip = Clip("blip", 0.05f);
    int id = audio.StartSource(blip, 1.f, false);
    int ch = audio.sourceChannel(id);
    ASSERT_GE(ch, 0);
    // Waits for the mixer to reach the end (bounded); the dummy device plays in real time.
    for (int i = 0; i < 300 && audio.sourcePlaying(id); ++i) {
        // At most 300 waits of 10 ms, about 3 s for a 0.05 s clip, so a source that never ends
        // fails the check below instead of hanging the test.
        SDL_Delay(10);
        audio.Poll();
    }
    EXPECT_FALSE(audio.sourcePlaying(id));
    EXPECT_EQ(audio.sourceChannel(id), -1);
    // Looping sources hold on to their channels, so filling every source channel works only if the
    // finished one gave its own back.
    for (int i = 0; i < SdlAudio::kSourceChannels; ++i)
        EXPECT_GE(audio.sourceChannel(audio.StartSource(Clip("loop", 0.3f), 1.f, true)), 0)
            << "the finished source's channel is free again";
}

TEST_F(SdlAudioTest, SourcesBeyondTheirChannelsAreSilentWithOneLogLine) {
    OPEN_AUDIO_OR_SKIP();
    AudioClip loop = Clip("loop", 0.3f);
    std::vector<int> ids;
    // Asks for three sources more than there are channels. They still get ids, but no channel, and
    // the three refusals share one log line.
    for (int i = 0; i < SdlAudio::kSourceChannels + 3; ++i) ids.push_back(audio.StartSource(loop, 1.f, true));
    for (int i = 0; i < SdlAudio::kSourceChannels; ++i) EXPECT_GE(audio.sourceChannel(ids[i]), 0);
    for (int i = SdlAudio::kSourceChannels; i < static_cast<int>(ids.size()); ++i)
        EXPECT_EQ(audio.sourceChannel(ids[i]), -1);
    EXPECT_EQ(LogLinesMentioning("audio sources at once"), 1);
    EXPECT_EQ(Mix_Playing(-1), SdlAudio::kSourceChannels);
}

TEST_F(SdlAudioTest, OpeningTwiceClosingAndReopening) {
    OPEN_AUDIO_OR_SKIP();
    AudioClip clip = Clip("shot");
    EXPECT_TRUE(audio.Open());
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1) << "the second Open does not open the mixer again";
    audio.PlayOneShot(clip, {}, 1.f);
    int music = audio.StartSource(Clip("music", 0.3f), 1.f, true);
    ASSERT_EQ(Mix_Playing(-1), 2);

    audio.Close();
    EXPECT_EQ(audio.state(), SdlAudio::State::Closed);
    // Zero shows that one Close undoes both Open calls; had the second opened the mixer again, a
    // count of 1 would remain.
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(audio.cachedClipCount(), 0);
    EXPECT_FALSE(audio.sourcePlaying(music));
    audio.PlayOneShot(clip, {}, 1.f);  // closed: nothing, and no crash
    // Closing a closed mixer must be harmless, as TearDown also closes whatever state a test
    // leaves.
    audio.Close();

    ASSERT_TRUE(audio.Open());
    EXPECT_EQ(Mix_Playing(-1), 0) << "closing stopped every sound";
    audio.PlayOneShot(clip, {}, 1.f);
    // Close emptied the cache, so this also shows that the file is decoded afresh after reopening.
    EXPECT_EQ(ChannelsPlaying(clip), 1);
    // An ordinary close and reopen logs nothing, unlike the loss of a device.
    EXPECT_TRUE(log.empty());
}

TEST_F(SdlAudioTest, ASecondMixerStaysMutedWhileOneIsOpen) {
    OPEN_AUDIO_OR_SKIP();
    SdlAudio second;
    std::vector<std::string> secondLog;
    second.SetLogSink([&](const std::string& line) { secondLog.push_back(line); });
    // The first object already holds the process-wide mixer. The second has to refuse rather than
    // share it, or its plays would land on the first one's channels.
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(second.state(), SdlAudio::State::Muted);
    ASSERT_EQ(secondLog.size(), 1u);
    EXPECT_NE(secondLog[0].find("muted"), std::string::npos);
    second.PlayOneShot(Clip("shot"), {}, 1.f);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Still 1: the failed Open neither added an opening nor closed the one in use.
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1);
}

TEST_F(SdlAudioTest, NoDeviceRunsMutedWithOneClearLogLine) {
    // Replaces the dummy driver chosen in SetUp, which works because nothing has opened audio yet.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(audio.Open());
    EXPECT_EQ(audio.state(), SdlAudio::State::Muted);
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the line's prefix.
    EXPECT_EQ(log[0].rfind("audio is muted: ", 0), 0u) << log[0];
    AudioClip clip = Clip("shot");
    audio.PlayOneShot(clip, {}, 1.f);
    // A muted mixer still accepts the whole sequence of source calls, so callers need no check of
    // their own; the log stays at the one line from Open.
    int id = audio.StartSource(clip, 1.f, true);
    audio.SetSourceVolume(id, 0.5f);
    audio.StopSource(id);
    audio.Poll();
    EXPECT_EQ(audio.cachedClipCount(), 0);
    EXPECT_EQ(log.size(), 1u);
}

// Builds the event SDL posts when a device goes away. Playback and recording devices are told
// apart by iscapture, so an id alone does not identify the device.
SDL_Event DeviceRemoved(uint32_t device, bool capture) {
    SDL_Event e{};
    e.type = SDL_AUDIODEVICEREMOVED;
    e.adevice.which = device;
    e.adevice.iscapture = capture ? 1 : 0;
    return e;
}

TEST_F(SdlAudioTest, LosingTheDeviceReopensItAndPlaysGoOn) {
    OPEN_AUDIO_OR_SKIP();
    // The test uses the event queue itself, so it takes its own reference on the subsystem. SDL
    // counts these, and the quit at the end gives back this one only.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    AudioClip music = Clip("music", 0.3f), shot = Clip("shot");
    int id = audio.StartSource(music, 0.5f, true);
    audio.PlayOneShot(shot, {}, 1.f);
    ASSERT_NE(audio.deviceId(), 0u);

    SDL_Event removed = DeviceRemoved(audio.deviceId(), false);
    SDL_PushEvent(&removed);
    SDL_Event e;
    while (SDL_PollEvent(&e)) audio.HandleEvent(e);
    // The event only closes the device and marks it lost; reopening waits for the next Poll.
    EXPECT_EQ(audio.state(), SdlAudio::State::Lost);
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the lost device is closed";
    EXPECT_EQ(audio.cachedClipCount(), 0) << "clips of the old device are dropped";
    audio.PlayOneShot(shot, {}, 1.f);  // while lost: dropped, no crash
    EXPECT_TRUE(audio.sourcePlaying(id)) << "the music waits for the device";

    audio.Poll();
    ASSERT_EQ(audio.state(), SdlAudio::State::Open);
    EXPECT_EQ(LogLinesMentioning("lost"), 1);
    EXPECT_EQ(LogLinesMentioning("reopened"), 1);
    int ch = audio.sourceChannel(id);
    ASSERT_GE(ch, 0) << "looping music starts again";
    // The source keeps its id and its volume across the loss: 0.5 is 64 again on the new channel.
    EXPECT_EQ(Mix_Volume(ch, -1), 64);
    audio.PlayOneShot(shot, {}, 1.f);
    EXPECT_EQ(ChannelsPlaying(shot), 1);
    // The restarted music and the new shot. The shots from before and during the loss do not come
    // back.
    EXPECT_EQ(Mix_Playing(-1), 2);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(SdlAudioTest, RemovalOfAnotherDeviceChangesNothing) {
    OPEN_AUDIO_OR_SKIP();
    const uint32_t mine = audio.deviceId();
    // Two near misses: another playback device, and this mixer's own id reported for a recording
    // device.
    for (SDL_Event e : {DeviceRemoved(mine + 1, false), DeviceRemoved(mine, true)}) {
        EXPECT_FALSE(audio.HandleEvent(e)) << "others may want the event too";
        EXPECT_EQ(audio.state(), SdlAudio::State::Open);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(SdlAudioTest, ABadClipIsLoggedOnceAndStaysSilent) {
    OPEN_AUDIO_OR_SKIP();
    std::ofstream(dir / "junk.wav") << "definitely not a sound";
    // Pairs a clip that cannot be played with the text its log line must contain, so that a
    // maintainer can tell which sound is at fault.
    struct Case {
        AudioClip clip;
        std::string named;
    };
    const std::vector<Case> cases = {
        {{"ghost", (dir / "ghost.wav").string(), 1.f}, "ghost.wav"},
        {{"junk", (dir / "junk.wav").string(), 1.f}, "junk.wav"},
        {{"nameless", "", 0.f}, "\"nameless\""},
    };
    AudioClip good = Clip("good");
    for (const Case& c : cases) {
        // Emptied for every case, so the count of one below covers this clip alone: three
        // one-shots and one source, four failed tries in all.
        log.clear();
        for (int i = 0; i < 3; ++i) audio.PlayOneShot(c.clip, {}, 1.f);
        int id = audio.StartSource(c.clip, 1.f, true);
        EXPECT_EQ(audio.sourceChannel(id), -1);
        ASSERT_EQ(log.size(), 1u) << c.named;
        EXPECT_NE(log[0].find(c.named), std::string::npos) << log[0];
        EXPECT_EQ(audio.cachedChunk(c.clip.path), nullptr);
        EXPECT_EQ(Mix_Playing(-1), 0);
        audio.PlayOneShot(good, {}, 1.f);
        EXPECT_EQ(ChannelsPlaying(good), 1) << "other clips still play";
        // Silences the good clip, as the next case expects no channel to be playing.
        Mix_HaltChannel(-1);
    }
}

TEST_F(SdlAudioTest, TheWorldAndItsAudioSourcesPlayThroughTheMixer) {
    auto world = std::make_unique<World>();
    // Constructing the mixer with a world makes it that world's audio output. The fixture's own
    // mixer stays closed here, since only one can be open at a time.
    auto routed = std::make_unique<SdlAudio>(*world);
    routed->SetLogSink([this](const std::string& line) { log.push_back(line); });
    if (!routed->Open()) GTEST_SKIP() << "no audio";
    AudioClip music = Clip("music", 0.3f), shot = Clip("shot");

    world->audio().PlayOneShot(shot, {}, 1.f);
    EXPECT_EQ(Mix_Playing(-1), 1);
    AudioSource::PlayClipAtPoint(&shot, {1, 2, 0}, 0.5f);
    AudioSource::PlayClipAtPoint(nullptr, {1, 2, 0}, 0.5f);
    // One sound from the world and one from PlayClipAtPoint; the call with a null clip adds
    // nothing.
    EXPECT_EQ(Mix_Playing(-1), 2);

    SceneObject& g = world->CreateObject("speaker");
    // Kept inactive while the component is set up. On an active object the source could awake
    // before it had its clip, loop flag and volume.
    g.SetActive(false);
    auto& source = g.AddComponent<AudioSource>();
    source.clip = &music;
    source.loop = true;
    source.volume = 0.5f;
    g.SetActive(true);  // plays on awake
    EXPECT_TRUE(source.isPlaying());
    int sourceChannels = 0;
    for (int ch = 0; ch < SdlAudio::kSourceChannels; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == routed->cachedChunk(music.path)) {
            ++sourceChannels;
            EXPECT_EQ(Mix_Volume(ch, -1), 64);
            // Changing the volume reaches the channel already playing at once: 64 becomes 128.
            source.SetVolume(1.f);
            EXPECT_EQ(Mix_Volume(ch, -1), 128);
        }
    // The checks inside the loop run only if the music is found, so the count proves that they
    // ran, and on one channel only.
    EXPECT_EQ(sourceChannels, 1);
    g.SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 2) << "disabling the source stopped the music only";

    // The mixer goes first: the world falls back to recording.
    routed.reset();
    // The world must not keep pointing at the destroyed mixer; a play after this goes to its
    // headless audio.
    EXPECT_NE(dynamic_cast<HeadlessAudio*>(&world->audio()), nullptr);
    world->audio().PlayOneShot(shot, {}, 1.f);

    // The world goes first: the mixer lives on without it.
    routed = std::make_unique<SdlAudio>(*world);
    ASSERT_TRUE(routed->Open());
    // Destroys the world while the mixer is still attached to it. Neither the next play nor the
    // mixer's own destruction may reach back into it.
    world.reset();
    routed->PlayOneShot(shot, {}, 1.f);
    EXPECT_EQ(Mix_Playing(-1), 1);
    routed.reset();
}

}  // namespace

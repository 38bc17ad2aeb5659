// The headless recorder over a long run: what it keeps stays bounded while tests can still ask
// what played, how often, and which sources are on.
#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kManyPlays = 200000;  // far more than any window: hours of a dense battle

TEST(HeadlessAudioTest, OneShotsKeepARecentWindowAndACountPerClip) {
    World world;
    HeadlessAudio audio;
    AudioClip hit{"hit", "", 0.f}, chime{"chime", "", 0.f};
    // The chime takes every fourth play, and x carries the play's number so that the newest entry
    // can be recognised.
    for (int i = 0; i < kManyPlays; ++i)
        audio.PlayOneShot(i % 4 == 0 ? chime : hit, Vec3{float(i), 0, 0}, 1.f);

    // The window may grow to twice its nominal size before it is cut back, so the test pins a
    // range and not an exact size.
    EXPECT_LE(audio.played().size(), 2 * HeadlessAudio::kRecentOneShots);
    EXPECT_GE(audio.played().size(), HeadlessAudio::kRecentOneShots);
    EXPECT_FLOAT_EQ(audio.played().back().position.x, float(kManyPlays - 1)) << "the newest is last";
    // i % 4 == 0 holds for 50000 of the 200000 plays, which leaves 150000 for hit.
    EXPECT_EQ(audio.PlayCount("chime"), uint64_t(kManyPlays / 4));
    EXPECT_EQ(audio.PlayCount("hit"), uint64_t(kManyPlays - kManyPlays / 4));
    EXPECT_EQ(audio.PlayCount("never"), 0u);

    audio.Clear();
    EXPECT_TRUE(audio.played().empty());
    EXPECT_EQ(audio.PlayCount("hit"), 0u);
}

TEST(HeadlessAudioTest, StoppedSourcesAreForgottenWhilePlayingOnesStayReachable) {
    World world;
    HeadlessAudio audio;
    AudioClip music{"music", "", 0.f}, voice{"voice", "", 1.f};
    // Started first and left on through the loop, so its record is the oldest one that has to
    // survive the trimming.
    const int musicId = audio.StartSource(music, 0.5f, true);
    int last = -1;
    for (int i = 0; i < kManyPlays; ++i) {
        last = audio.StartSource(voice, 1.f, false);
        audio.StopSource(last);
    }
    const int lastPlaying = audio.StartSource(voice, 0.2f, false);

    EXPECT_LE(audio.sources().size(), 2 * HeadlessAudio::kRecentSources);
    EXPECT_NE(lastPlaying, musicId);
    EXPECT_GT(lastPlaying, last) << "ids are never handed out twice";
    // Both ids must still reach their own records after the trimming, so an id cannot be taken for
    // a position in sources().
    audio.SetSourceVolume(musicId, 0.8f);
    audio.SetSourceVolume(lastPlaying, 0.3f);
    ASSERT_EQ(audio.sources().front().clip, "music") << "the long-playing music is still on record";
    EXPECT_TRUE(audio.sources().front().playing);
    EXPECT_FLOAT_EQ(audio.sources().front().volume, 0.8f);
    EXPECT_FLOAT_EQ(audio.sources().back().volume, 0.3f);
    audio.StopSource(musicId);
    EXPECT_FALSE(audio.sources().front().playing);
}

}  // namespace

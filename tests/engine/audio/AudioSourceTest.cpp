/*
 * Drives AudioSource through a World whose backend is a HeadlessAudio, which keeps records that
 * the tests read back. sources() holds what Play or activation started, and played() holds the
 * one-shots. Playing again ends the old record and adds a new one, so indexes into sources()
 * follow the order of starts. MakeSource gives a source that stays silent until a test plays it;
 * the activation and template tests build theirs without it.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "TemplateProbes.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    HeadlessAudio& recorder() { return dynamic_cast<HeadlessAudio&>(world.audio()); }

    // An object holding a source that has not played on awake.
    AudioSource& MakeSource(const AudioClip* c, bool loop = false, float volume = 1.f) {
        SceneObject& g = world.CreateObject("speaker");
        // The object is off while the component is added and its fields are set. Activation then
        // finds playOnActivate already false; on an active object the default of true could start
        // a sound first.
        g.SetActive(false);
        auto& s = g.AddComponent<AudioSource>();
        s.playOnActivate = false;
        s.clip = c;
        s.loop = loop;
        s.volume = volume;
        g.SetActive(true);
        return s;
    }

    World world;
    // The last argument is the length in seconds; 0 stands for unknown, so a sound of this clip
    // runs until something stops it.
    AudioClip music{"music", "/nowhere/music.ogg", 0.f};
    AudioClip beep{"beep", "/nowhere/beep.wav", 0.25f};
};

TEST_F(AudioSourceTest, PlayStartsASourceThatStopAndTheVolumeSetterReach) {
    AudioSource& s = MakeSource(&music, true, 0.5f);
    EXPECT_TRUE(recorder().sources().empty());
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    ASSERT_EQ(recorder().sources().size(), 1u);
    const HeadlessAudio::Source& rec = recorder().sources()[0];
    EXPECT_EQ(rec.clip, "music");
    EXPECT_FLOAT_EQ(rec.volume, 0.5f);
    EXPECT_TRUE(rec.loop);
    EXPECT_TRUE(rec.playing);
    EXPECT_TRUE(s.isPlaying());

    s.SetVolume(0.25f);
    EXPECT_FLOAT_EQ(recorder().sources()[0].volume, 0.25f);
    s.Stop();
    EXPECT_FALSE(recorder().sources()[0].playing);
    EXPECT_FALSE(s.isPlaying());
    s.SetVolume(0.75f);  // stopped: only the field changes
    EXPECT_FLOAT_EQ(s.volume, 0.75f);
    EXPECT_FLOAT_EQ(recorder().sources()[0].volume, 0.25f);
}

TEST_F(AudioSourceTest, PlayingAgainRestartsAndWithoutAClipNothingPlays) {
    AudioSource& s = MakeSource(&music, true);
    s.Play();
    s.Play();
    // The second Play ends the first sound and opens a record of its own, so two are on file and
    // one is playing.
    ASSERT_EQ(recorder().sources().size(), 2u);
    EXPECT_FALSE(recorder().sources()[0].playing);
    EXPECT_TRUE(recorder().sources()[1].playing);

    s.clip = nullptr;
    // Without a clip, Play still stops the running sound but adds no record, so the count stays at
    // 2.
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(recorder().sources()[1].playing) << "the old sound stopped";
    EXPECT_EQ(recorder().sources().size(), 2u);
}

TEST_F(AudioSourceTest, VolumeIsKeptBetweenZeroAndOne) {
    AudioSource& s = MakeSource(&music, true);
    s.Play();
    struct Case {
        float in, out;
    };
    // NaN is the odd row: it compares false with both limits, so a plain clamp would let it
    // through, yet 0 is expected. EXPECT_FLOAT_EQ fails on a NaN, so a leak would show.
    for (Case c : {Case{2.f, 1.f}, Case{-1.f, 0.f}, Case{0.3f, 0.3f},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0.f}}) {
        s.SetVolume(c.in);
        EXPECT_FLOAT_EQ(s.volume, c.out) << c.in;
        EXPECT_FLOAT_EQ(recorder().sources()[0].volume, c.out) << c.in;
    }
    s.volume = 7.f;  // a designer value out of range
    // Writing the field goes around SetVolume, so Play has to bring 7 down to 1 for the backend.
    // It is the second start, hence back().
    s.Play();
    EXPECT_FLOAT_EQ(recorder().sources().back().volume, 1.f);
}

TEST_F(AudioSourceTest, PlaysOnActivationWhenEnabledAndStopsWhenDisabledOrDestroyed) {
    SceneObject& g = world.CreateObject("speaker");
    g.SetActive(false);
    auto& s = g.AddComponent<AudioSource>();
    EXPECT_TRUE(s.playOnActivate);
    s.clip = &music;
    s.loop = true;
    g.SetActive(true);
    ASSERT_EQ(recorder().sources().size(), 1u);
    EXPECT_TRUE(recorder().sources()[0].playing);

    g.SetActive(false);
    EXPECT_FALSE(recorder().sources()[0].playing);
    g.SetActive(true);
    ASSERT_EQ(recorder().sources().size(), 2u);
    EXPECT_TRUE(recorder().sources()[1].playing);

    world.Destroy(g);
    // Destruction is checked after a step. The clip loops and has no known length, so the sound
    // could not have run out by itself in that 0.1 s.
    world.Step(0.1f);
    EXPECT_FALSE(recorder().sources()[1].playing);

    AudioSource& quiet = MakeSource(&music, true);  // playOnActivate off
    EXPECT_FALSE(quiet.isPlaying());
    EXPECT_EQ(recorder().sources().size(), 2u);
}

TEST_F(AudioSourceTest, ASinglePlayEndsAfterTheClipInRealTimeEvenWhenTheGameIsFrozen) {
    AudioSource& once = MakeSource(&beep);             // 0.25 s
    AudioSource& looped = MakeSource(&beep, true);     // never ends by itself
    AudioSource& unknown = MakeSource(&music, false);  // no length known: plays until stopped
    once.Play();
    looped.Play();
    unknown.Play();
    // With the game clock at scale 0, only the real time given to Step can bring a sound to its
    // end.
    world.clock().timeScale = 0.f;
    world.Step(0.1f);
    world.Step(0.1f);
    // Two steps make 0.2 s of the clip's 0.25 s, so it still plays; the third makes 0.3 s and it
    // is over.
    EXPECT_TRUE(once.isPlaying());
    world.Step(0.1f);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_TRUE(unknown.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsGoToTheBackendAndANullClipPlaysNothing) {
    AudioSource::PlayClipAtPoint(nullptr, {1, 2, 3}, 1.f);
    EXPECT_TRUE(recorder().played().empty());
    AudioSource::PlayClipAtPoint(&beep, {1, 2, 3}, 0.5f);
    ASSERT_EQ(recorder().played().size(), 1u);
    EXPECT_EQ(recorder().played()[0].clip, "beep");
    EXPECT_EQ(recorder().played()[0].position, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(recorder().played()[0].volume, 0.5f);

    AudioSource& s = MakeSource(&music, true, 0.5f);
    s.transform().SetPosition({4, 5, 0});
    s.PlayOneShot(&beep, 0.5f);
    s.PlayOneShot(nullptr);
    ASSERT_EQ(recorder().played().size(), 2u);
    EXPECT_EQ(recorder().played()[1].position, (Vec3{4, 5, 0}));
    // The one-shot's volume is multiplied by the source's own: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(recorder().played()[1].volume, 0.25f);
    EXPECT_TRUE(recorder().sources().empty()) << "a one-shot is not a source";
}

TEST_F(AudioSourceTest, ASourceOfAReplacedBackendIsNotTouched) {
    AudioSource& s = MakeSource(&music, true);
    s.Play();
    auto fresh = std::make_unique<HeadlessAudio>();
    // SetAudio takes over the ownership, so a plain pointer is kept for the checks after the move.
    HeadlessAudio* next = fresh.get();
    next->StartSource(beep, 0.9f, true);  // id 0 there too: must not be taken for ours
    world.SetAudio(std::move(fresh));
    EXPECT_FALSE(s.isPlaying());
    s.SetVolume(0.1f);
    s.Stop();
    // The calls above must not have reached this sound, although its id is the same: it plays on
    // at 0.9, not 0.1.
    EXPECT_TRUE(next->sources()[0].playing);
    EXPECT_FLOAT_EQ(next->sources()[0].volume, 0.9f);
}

TEST_F(AudioSourceTest, ATemplateSetsTheDesignerFieldsAndPlaysOnActivation) {
    AudioSource::StaticType();  // known to the loader by name
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("arena_audiosource_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Templates");
    std::ofstream(root / "Templates/Speaker.json") << R"({
        "name": "Speaker",
        "components": [ { "type": "AudioSource", "clip": "Audio/beep", "volume": 0.4, "loop": true } ]
    })";
    std::ofstream(root / "Templates/Silent.json") << R"({
        "name": "Silent",
        "components": [ { "type": "AudioSource", "clip": null, "playOnActivate": false } ]
    })";
    // The templates come from the temporary folder; Audio/beep is not written there, so it has to
    // come from the second root.
    AssetDatabase db({root, fixtures::SourceRoot()});
    db.AttachTo(world);
    const Template* speaker = db.LoadTemplate("Speaker");
    const Template* silent = db.LoadTemplate("Silent");
    ASSERT_NE(speaker, nullptr);
    ASSERT_NE(silent, nullptr);

    SceneObject* g = world.Instantiate(*speaker);
    ASSERT_NE(g, nullptr);
    auto* s = g->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip, db.LoadClip("Audio/beep"));
    // No step has run yet: Instantiate alone activates the object and starts the sound.
    ASSERT_EQ(recorder().sources().size(), 1u);
    EXPECT_EQ(recorder().sources()[0].clip, "beep");
    EXPECT_FLOAT_EQ(recorder().sources()[0].volume, 0.4f);
    EXPECT_TRUE(recorder().sources()[0].loop);

    SceneObject* q = world.Instantiate(*silent);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->GetComponent<AudioSource>()->clip, nullptr) << "no key leaves it empty";
    // With playOnActivate false, the second object adds no record.
    EXPECT_EQ(recorder().sources().size(), 1u);
    std::filesystem::remove_all(root);
}

}  // namespace

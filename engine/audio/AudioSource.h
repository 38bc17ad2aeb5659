#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioBackend;
struct AudioClip;

// Plays a clip through the world's audio backend: music, or any sound a game object owns.
// With playOnActivate it starts when it is enabled (so a template's values are in place) and it
// stops when disabled or destroyed.
class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource, Component)
public:
    static void Describe(TypeBuilder<AudioSource>& t);

    const AudioClip* clip = nullptr;  // a clip key in templates
    float volume = 1.f;               // 0..1; change it while playing with SetVolume
    bool loop = false;
    bool playOnActivate = true;

    // Starts the clip from the beginning (again, if it was playing); nothing without a clip.
    void Play();
    void Stop();
    // A looping source plays until stopped; a single play for the clip's length (until stopped
    // when the length is unknown).
    bool isPlaying() const;
    void SetVolume(float value);
    // A sound of its own at this object's position, at volume times volumeScale.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.f) const;

    // A one-shot at a point through the current world's backend; a null clip plays nothing.
    static void PlayClipAtPoint(const AudioClip* clip, Vec3 position, float volume = 1.f);

    void OnEnabled() override;
    void OnDisabled() override;

private:
    AudioBackend* PlayingBackend() const;

    AudioBackend* backend_ = nullptr;  // where the playing source was started
    int source_ = -1;
    float length_ = 0.f;
    double startedAt_ = 0.0;  // unscaled: sound does not slow down with the time scale
};

}  // namespace engine

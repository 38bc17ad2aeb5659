/*
 * Ties a component to one source on the world's audio backend. Play records the backend, the
 * source id, the clip length and the start time; the other methods reach that source through
 * PlayingBackend, which yields null once it no longer applies. Enabling may start the clip and
 * disabling stops it.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// NaN is handled apart because a clamp built on comparisons may let it through.
float Volume01(float v) {
    return std::isnan(v) ? 0.f : math::Clamp01(v);
}
}  // namespace

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnActivate", &AudioSource::playOnActivate);
}

AudioBackend* AudioSource::PlayingBackend() const {
    // A source started on a backend the world has since replaced is gone with it.
    if (source_ < 0 || backend_ != &sceneObject().world().audio()) return nullptr;
    return backend_;
}

void AudioSource::Play() {
    // Comes before the clip test, so Play with a null clip still silences the earlier sound.
    Stop();
    if (!clip) return;
    volume = Volume01(volume);
    World& world = sceneObject().world();
    backend_ = &world.audio();
    source_ = backend_->StartSource(*clip, volume, loop);
    length_ = clip->length;
    startedAt_ = world.clock().unscaledTime;
}

void AudioSource::Stop() {
    if (AudioBackend* b = PlayingBackend()) b->StopSource(source_);
    backend_ = nullptr;
    source_ = -1;
}

// Judged by the clock, without asking the backend: a 2 second clip started at 10 is playing at
// 11.5 and over at 12.
bool AudioSource::isPlaying() const {
    if (!PlayingBackend()) return false;
    if (loop || length_ <= 0.f) return true;
    return sceneObject().world().clock().unscaledTime - startedAt_ < length_;
}

void AudioSource::SetVolume(float value) {
    volume = Volume01(value);
    if (AudioBackend* b = PlayingBackend()) b->SetSourceVolume(source_, volume);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) const {
    if (!oneShot) return;
    // The product is clamped, not each factor: 0.5 times 3 plays at 1.
    sceneObject().world().audio().PlayOneShot(*oneShot, transform().position(),
                                              Volume01(volume * volumeScale));
}

void AudioSource::PlayClipAtPoint(const AudioClip* clip, Vec3 position, float volume) {
    World* world = World::CurrentOrNull();
    if (!clip || !world) return;
    world->audio().PlayOneShot(*clip, position, volume);
}

void AudioSource::OnEnabled() {
    if (playOnActivate && clip) Play();
}

void AudioSource::OnDisabled() {
    Stop();
}

}  // namespace engine

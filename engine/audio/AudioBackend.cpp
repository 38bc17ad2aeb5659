/*
 * Gives a World its audio backend, installing a HeadlessAudio on first use when none has been set.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/scene/World.h"

namespace engine {

AudioBackend& World::audio() {
    if (AudioBackend* backend = FindSystem<AudioBackend>()) return *backend;
    return SetSystem<AudioBackend>(std::make_unique<HeadlessAudio>());
}

void World::SetAudio(std::unique_ptr<AudioBackend> audio) {
    SetSystem(std::move(audio));
}

}  // namespace engine

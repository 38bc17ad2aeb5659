#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/World.h"

namespace engine {

void HeadlessAudio::PlayOneShot(const AudioClip& clip, Vec3 position, float volume) {
    World* w = World::CurrentOrNull();
    played_.push_back(
        {clip.name, position, volume, w ? w->clock().time : 0.0, w ? w->clock().frameCount : 0});
}

int HeadlessAudio::StartSource(const AudioClip& clip, float volume, bool loop) {
    sources_.push_back({clip.name, volume, loop, true});
    return static_cast<int>(sources_.size()) - 1;
}

void HeadlessAudio::SetSourceVolume(int source, float volume) {
    if (source >= 0 && source < static_cast<int>(sources_.size()))
        sources_[static_cast<size_t>(source)].volume = volume;
}

void HeadlessAudio::StopSource(int source) {
    if (source >= 0 && source < static_cast<int>(sources_.size()))
        sources_[static_cast<size_t>(source)].playing = false;
}

}  // namespace engine

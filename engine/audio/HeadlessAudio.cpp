#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/World.h"

namespace engine {

void HeadlessAudio::PlayOneShot(const AudioClip& clip, Vec3 position, float volume) {
    World* w = World::CurrentOrNull();
    // A long run plays sounds without end: keep the recent ones and a count per clip, so the
    // record stays the same size however long the game goes.
    if (played_.size() >= 2 * kRecentOneShots)
        played_.erase(played_.begin(), played_.end() - static_cast<std::ptrdiff_t>(kRecentOneShots));
    played_.push_back(
        {clip.name, position, volume, w ? w->clock().time : 0.0, w ? w->clock().frameCount : 0});
    ++playCounts_[clip.name];
}

uint64_t HeadlessAudio::PlayCount(std::string_view clip) const {
    auto it = playCounts_.find(clip);
    return it == playCounts_.end() ? 0 : it->second;
}

void HeadlessAudio::Clear() {
    played_.clear();
    playCounts_.clear();
}

int HeadlessAudio::StartSource(const AudioClip& clip, float volume, bool loop) {
    // Stopped sources are only history: past a limit the oldest of them are forgotten. Ids stay
    // increasing, so the record stays sorted by id for the look-ups below.
    if (sources_.size() >= 2 * kRecentSources) {
        size_t drop = sources_.size() - kRecentSources;
        std::erase_if(sources_, [&drop](const Source& s) {
            if (drop == 0 || s.playing) return false;
            --drop;
            return true;
        });
    }
    sources_.push_back({clip.name, volume, loop, true, nextSourceId_});
    return nextSourceId_++;
}

HeadlessAudio::Source* HeadlessAudio::FindSource(int id) {
    auto it = std::lower_bound(sources_.begin(), sources_.end(), id,
                               [](const Source& s, int wanted) { return s.id < wanted; });
    return it != sources_.end() && it->id == id ? &*it : nullptr;
}

void HeadlessAudio::SetSourceVolume(int source, float volume) {
    if (Source* s = FindSource(source)) s->volume = volume;
}

void HeadlessAudio::StopSource(int source) {
    if (Source* s = FindSource(source)) s->playing = false;
}

}  // namespace engine

#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

struct AudioClip;

// Plays sounds. The SDL backend mixes them; the headless one records what was asked.
class AudioBackend : public WorldSystem {
public:
    virtual ~AudioBackend() = default;
    virtual void PlayOneShot(const AudioClip& clip, Vec3 position, float volume) = 0;
    // Looped or single music-like sources, addressed by an id the backend hands out.
    virtual int StartSource(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void SetSourceVolume(int source, float volume) = 0;
    virtual void StopSource(int source) = 0;
};

struct PlayedSound {
    std::string clip;
    Vec3 position;
    float volume;
    double time;  // scaled game time of the request
    uint64_t frame;
};

class HeadlessAudio : public AudioBackend {
public:
    void PlayOneShot(const AudioClip& clip, Vec3 position, float volume) override;
    int StartSource(const AudioClip& clip, float volume, bool loop) override;
    void SetSourceVolume(int source, float volume) override;
    void StopSource(int source) override;

    const std::vector<PlayedSound>& played() const { return played_; }
    void Clear() { played_.clear(); }
    struct Source {
        std::string clip;
        float volume;
        bool loop;
        bool playing;
    };
    const std::vector<Source>& sources() const { return sources_; }

private:
    std::vector<PlayedSound> played_;
    std::vector<Source> sources_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Records what was asked, for tests and headless runs. Memory stays bounded over any run: the
// most recent one-shots (at least kRecentOneShots of them), a count of every clip since the last
// Clear, every playing source and the most recent stopped ones.
class HeadlessAudio : public AudioBackend {
public:
    static constexpr size_t kRecentOneShots = 4096;
    static constexpr size_t kRecentSources = 256;

    void PlayOneShot(const AudioClip& clip, Vec3 position, float volume) override;
    int StartSource(const AudioClip& clip, float volume, bool loop) override;
    void SetSourceVolume(int source, float volume) override;
    void StopSource(int source) override;

    // The recent one-shots, oldest first.
    const std::vector<PlayedSound>& played() const { return played_; }
    // One-shots of this clip since the last Clear, however many have left the recent window.
    uint64_t PlayCount(std::string_view clip) const;
    void Clear();
    struct Source {
        std::string clip;
        float volume;
        bool loop;
        bool playing;
        int id;  // as StartSource returned it
    };
    // Every playing source and the recent stopped ones, in the order they started.
    const std::vector<Source>& sources() const { return sources_; }

private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Source* FindSource(int id);

    std::vector<PlayedSound> played_;
    std::unordered_map<std::string, uint64_t, StringHash, std::equal_to<>> playCounts_;
    std::vector<Source> sources_;
    int nextSourceId_ = 0;
};

}  // namespace engine

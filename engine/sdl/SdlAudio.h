#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
union SDL_Event;

namespace engine {

class World;

// Sound through SDL2_mixer: 44.1 kHz stereo 16-bit, 32 channels for one-shots and a few more
// for sources (music and other looped or long sounds).
//
// One-shots ignore their position: the game is 2D with a fixed camera, so every sound is heard
// alike. When all 32 one-shot channels are busy the one started longest ago is cut for the new
// one; the order is our own count of plays, because the mixer's start times have millisecond
// resolution and a burst of shots in one millisecond would otherwise cut the newest.
//
// Clips are decoded once per file path and kept until the device closes. A file that cannot be
// decoded is reported once and then stays silent.
//
// Failure is never fatal: with no output device the backend runs muted after one log line.
// Losing the open device (an unplugged headset) closes the mixer; Poll reopens it on the
// default device, decodes clips again on demand and restarts looping sources. Until then plays
// are dropped.
//
// Use: `SdlAudio audio(world); audio.Open();` routes the world's sound here (the world must
// stay alive until the SdlAudio is gone, or be given another backend first); then feed it every
// SDL event (HandleEvent) and call Poll once a frame.
class SdlAudio : public AudioBackend {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kOneShotChannels = 32;
    static constexpr int kSourceChannels = 8;
    // Mixer channel tag of the one-shot channels; sources use channels 0..kSourceChannels-1.
    static constexpr int kOneShotGroup = 1;
    // After a lost device: the first reopen is tried on the next Poll, then every this many.
    static constexpr int kReopenInterval = 120;

    enum class State {
        Closed,  // not opened yet, or closed on request
        Open,
        Muted,  // the device could not be opened
        Lost,   // the open device went away; Poll tries to reopen it
    };

    using LogSink = std::function<void(const std::string&)>;

    SdlAudio();
    // Becomes the world's audio backend while it lives.
    explicit SdlAudio(World& world);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default output device. True when open (also when it already was); false leaves
    // the backend muted and says why in one log line. Only one SdlAudio can be open at a time.
    bool Open();
    void Close();
    State state() const { return state_; }
    bool isOpen() const { return state_ == State::Open; }

    // Notices the loss of the open output device, and the application leaving the screen
    // (Suspend) and coming back (Resume). Never consumes the event.
    bool HandleEvent(const SDL_Event& e);
    // Holds every playing sound and the device where they are, and drops new one-shots, while the
    // application is in the background; Resume plays on from the same place.
    void Suspend();
    void Resume();
    bool suspended() const { return suspended_; }
    // Once a frame: reopens a lost device, notices a device that stopped, frees finished sources.
    void Poll();

    // Plays once on a free one-shot channel (or the oldest busy one) at volume 0..1; a volume of
    // 0 or less plays nothing.
    void PlayOneShot(const AudioClip& clip, Vec3 position, float volume) override;
    // Ids are never reused. When every source channel is taken the source is silent.
    int StartSource(const AudioClip& clip, float volume, bool loop) override;
    void SetSourceVolume(int source, float volume) override;
    void StopSource(int source) override;

    // Where log lines go; stderr by default.
    void SetLogSink(LogSink sink) { log_ = std::move(sink); }

    // ---- inspection (tests, debug overlays) ------------------------------------------------------
    // The SDL audio device id the mixer plays on, 0 when not open.
    uint32_t deviceId() const { return deviceId_; }
    int cachedClipCount() const { return static_cast<int>(chunks_.size()); }
    // The decoded clip of this file, or null when it is not (yet) loaded or failed.
    const Mix_Chunk* cachedChunk(const std::string& path) const;
    // Mixer channel of a playing source, -1 when it is silent, finished, stopped or unknown.
    int sourceChannel(int source) const;
    bool sourcePlaying(int source) const;

private:
    class WorldLink;
    struct Source {
        std::string path;
        std::string name;
        float volume;
        bool loop;
        int channel = -1;
    };

    void Log(const std::string& line) const;
    Mix_Chunk* Chunk(const std::string& path, const std::string& name);
    int OneShotChannel();
    int FreeSourceChannel();
    void StartOnChannel(Source& s);
    void ReapFinishedSources();
    void LoseDevice();
    bool OpenDevice(std::string* why);
    void CloseDevice();

    World* world_ = nullptr;
    WorldLink* link_ = nullptr;
    State state_ = State::Closed;
    uint32_t deviceId_ = 0;
    bool subsystemStarted_ = false;
    bool suspended_ = false;
    int framesUntilReopen_ = 0;
    LogSink log_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_set<std::string> failed_;
    std::unordered_map<int, Source> sources_;
    int nextSource_ = 0;
    bool sourcesFullLogged_ = false;
    std::vector<uint64_t> playOrder_;  // per one-shot channel: the play count when it last started
    uint64_t plays_ = 0;
};

}  // namespace engine

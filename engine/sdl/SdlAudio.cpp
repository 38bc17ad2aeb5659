#include "engine/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr int kTotalChannels = SdlAudio::kSourceChannels + SdlAudio::kOneShotChannels;
constexpr int kChunkSize = 1024;  // about 23 ms at 44.1 kHz: short enough for shots to feel instant

// Only one mixer exists per process.
SdlAudio* g_openAudio = nullptr;

float Clamp01(float v) {
    return std::isnan(v) ? 0.f : v < 0.f ? 0.f : v > 1.f ? 1.f : v;
}

int MixVolume(float v) {
    return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME));
}

// The mixer does not say which device it opened; nothing else in the game opens one, so the
// one device that is running is the mixer's.
uint32_t FindRunningDevice() {
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}

}  // namespace

// What the world holds: forwards to the SdlAudio while both live, so either may go first.
class SdlAudio::WorldLink : public AudioBackend {
public:
    explicit WorldLink(SdlAudio* audio) : audio_(audio) {}
    ~WorldLink() override {
        if (audio_) audio_->link_ = nullptr;
    }
    void PlayOneShot(const AudioClip& clip, Vec3 position, float volume) override {
        if (audio_) audio_->PlayOneShot(clip, position, volume);
    }
    int StartSource(const AudioClip& clip, float volume, bool loop) override {
        return audio_ ? audio_->StartSource(clip, volume, loop) : -1;
    }
    void SetSourceVolume(int source, float volume) override {
        if (audio_) audio_->SetSourceVolume(source, volume);
    }
    void StopSource(int source) override {
        if (audio_) audio_->StopSource(source);
    }
    void Detach() { audio_ = nullptr; }

private:
    SdlAudio* audio_;
};

SdlAudio::SdlAudio() = default;

SdlAudio::SdlAudio(World& world) : world_(&world) {
    auto link = std::make_unique<WorldLink>(this);
    link_ = link.get();
    world.SetAudio(std::move(link));
}

SdlAudio::~SdlAudio() {
    Close();
    if (link_) {
        link_->Detach();
        world_->SetAudio(std::make_unique<HeadlessAudio>());
    }
}

void SdlAudio::Log(const std::string& line) const {
    if (log_)
        log_(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// ---- device -------------------------------------------------------------------------------------

bool SdlAudio::Open() {
    if (state_ == State::Open) return true;
    if (g_openAudio && g_openAudio != this) {
        state_ = State::Muted;
        Log("audio is muted: another mixer is already open");
        return false;
    }
    std::string why;
    if (!OpenDevice(&why)) {
        state_ = State::Muted;
        Log("audio is muted: " + why);
        return false;
    }
    state_ = State::Open;
    g_openAudio = this;
    return true;
}

void SdlAudio::Close() {
    if (state_ == State::Open) CloseDevice();
    sources_.clear();
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    if (g_openAudio == this) g_openAudio = nullptr;
    state_ = State::Closed;
    suspended_ = false;
}

namespace {
// The sound library reports each failed probe of an output device on standard error, several lines
// on a machine without sound, before the mixer's one clear "muted" line. Its reports go to a
// handler that drops them; the library is the one the window library loads, so this is found by
// name and skipped where it is not installed.
void DropSoundLibraryReport(const char*, int, const char*, int, const char*, ...) {}

void QuietSoundLibrary() {
    static bool done = false;
    if (done) return;
    done = true;
    void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!library) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler")))
        set(&DropSoundLibraryReport);
}
}  // namespace

bool SdlAudio::OpenDevice(std::string* why) {
    QuietSoundLibrary();
    if (!subsystemStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            *why = std::string("SDL audio could not start (") + SDL_GetError() + ")";
            return false;
        }
        subsystemStarted_ = true;
    }
    Mix_Init(MIX_INIT_OGG);  // Ogg decoding is built into most mixers; WAV needs nothing
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        *why = std::string("no audio output device could be opened (") + Mix_GetError() + ")";
        Mix_Quit();
        return false;
    }
    Mix_AllocateChannels(kTotalChannels);
    Mix_ReserveChannels(kSourceChannels);
    Mix_GroupChannels(kSourceChannels, kTotalChannels - 1, kOneShotGroup);
    playOrder_.assign(kOneShotChannels, 0);
    deviceId_ = FindRunningDevice();
    return true;
}

void SdlAudio::CloseDevice() {
    Mix_HaltChannel(-1);
    // Decoded clips are in the closed device's format, so they go with it.
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    deviceId_ = 0;
    for (auto& [id, s] : sources_) s.channel = -1;
}

void SdlAudio::LoseDevice() {
    Log("audio device lost; trying the default device again");
    CloseDevice();
    std::erase_if(sources_, [](const auto& entry) { return !entry.second.loop; });
    state_ = State::Lost;
    framesUntilReopen_ = 1;
}

bool SdlAudio::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_AUDIODEVICEREMOVED && !e.adevice.iscapture && state_ == State::Open &&
        (deviceId_ == 0 || e.adevice.which == deviceId_))
        LoseDevice();
    if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND) Suspend();
    if (e.type == SDL_APP_DIDENTERFOREGROUND) Resume();
    return false;
}

void SdlAudio::Suspend() {
    if (suspended_) return;
    suspended_ = true;
    if (state_ != State::Open) return;
    Mix_Pause(-1);
    if (deviceId_ != 0) SDL_PauseAudioDevice(deviceId_, 1);
}

void SdlAudio::Resume() {
    if (!suspended_) return;
    suspended_ = false;
    if (state_ != State::Open) return;
    if (deviceId_ != 0) SDL_PauseAudioDevice(deviceId_, 0);
    Mix_Resume(-1);
}

void SdlAudio::Poll() {
    // A held device is not a stopped one, and held sounds have not finished.
    if (suspended_) return;
    if (state_ == State::Lost) {
        if (--framesUntilReopen_ > 0) return;
        std::string why;
        if (!OpenDevice(&why)) {
            framesUntilReopen_ = kReopenInterval;
            return;
        }
        state_ = State::Open;
        Log("audio device reopened");
        for (auto& [id, s] : sources_) StartOnChannel(s);
        return;
    }
    if (state_ != State::Open) return;
    // Some drivers stop the device without a removal event.
    if (deviceId_ != 0 && SDL_GetAudioDeviceStatus(deviceId_) == SDL_AUDIO_STOPPED) {
        LoseDevice();
        return;
    }
    ReapFinishedSources();
}

// ---- clips --------------------------------------------------------------------------------------

Mix_Chunk* SdlAudio::Chunk(const std::string& path, const std::string& name) {
    if (path.empty()) {
        if (failed_.insert('\n' + name).second)
            Log("audio clip \"" + name + "\" has no file; it stays silent");
        return nullptr;
    }
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    if (failed_.contains(path)) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        failed_.insert(path);
        Log("audio clip \"" + path + "\" could not be loaded (" + Mix_GetError() + "); it stays silent");
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

const Mix_Chunk* SdlAudio::cachedChunk(const std::string& path) const {
    auto it = chunks_.find(path);
    return it == chunks_.end() ? nullptr : it->second;
}

// ---- one-shots ----------------------------------------------------------------------------------

int SdlAudio::OneShotChannel() {
    if (int free = Mix_GroupAvailable(kOneShotGroup); free >= 0) return free;
    int oldest = kSourceChannels;
    uint64_t first = std::numeric_limits<uint64_t>::max();
    for (int i = 0; i < kOneShotChannels; ++i)
        if (playOrder_[static_cast<size_t>(i)] < first) {
            first = playOrder_[static_cast<size_t>(i)];
            oldest = kSourceChannels + i;
        }
    Mix_HaltChannel(oldest);
    return oldest;
}

void SdlAudio::PlayOneShot(const AudioClip& clip, Vec3 /*position*/, float volume) {
    if (state_ != State::Open || suspended_ || !(volume > 0.f)) return;
    Mix_Chunk* chunk = Chunk(clip.path, clip.name);
    if (!chunk) return;
    int channel = OneShotChannel();
    // The volume is set before the sound starts so its first samples are not at the old one.
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, 0) < 0) return;
    playOrder_[static_cast<size_t>(channel - kSourceChannels)] = ++plays_;
}

// ---- sources ------------------------------------------------------------------------------------

void SdlAudio::ReapFinishedSources() {
    std::erase_if(sources_, [](const auto& entry) {
        const Source& s = entry.second;
        return !s.loop && (s.channel < 0 || !Mix_Playing(s.channel));
    });
}

int SdlAudio::FreeSourceChannel() {
    ReapFinishedSources();
    for (int ch = 0; ch < kSourceChannels; ++ch) {
        bool taken = false;
        for (const auto& [id, s] : sources_) taken = taken || s.channel == ch;
        if (!taken) return ch;
    }
    return -1;
}

void SdlAudio::StartOnChannel(Source& s) {
    if (state_ != State::Open) return;
    Mix_Chunk* chunk = Chunk(s.path, s.name);
    if (!chunk) return;
    int channel = FreeSourceChannel();
    if (channel < 0) {
        if (!sourcesFullLogged_)
            Log("more than " + std::to_string(kSourceChannels) + " audio sources at once; \"" + s.name +
                "\" stays silent");
        sourcesFullLogged_ = true;
        return;
    }
    Mix_Volume(channel, MixVolume(s.volume));
    if (Mix_PlayChannel(channel, chunk, s.loop ? -1 : 0) < 0) return;
    s.channel = channel;
    // Started in the background: it begins when the application is back.
    if (suspended_) Mix_Pause(channel);
}

int SdlAudio::StartSource(const AudioClip& clip, float volume, bool loop) {
    int id = nextSource_++;
    Source s{clip.path, clip.name, Clamp01(volume), loop};
    StartOnChannel(s);
    // A looping source outlives a lost or closed device and starts again when it is back;
    // a single play that found no channel is simply over.
    if (s.channel >= 0 || (loop && state_ != State::Open)) sources_.emplace(id, std::move(s));
    return id;
}

void SdlAudio::SetSourceVolume(int source, float volume) {
    auto it = sources_.find(source);
    if (it == sources_.end()) return;
    it->second.volume = Clamp01(volume);
    if (it->second.channel >= 0) Mix_Volume(it->second.channel, MixVolume(it->second.volume));
}

void SdlAudio::StopSource(int source) {
    auto it = sources_.find(source);
    if (it == sources_.end()) return;
    if (it->second.channel >= 0 && state_ == State::Open) Mix_HaltChannel(it->second.channel);
    sources_.erase(it);
}

int SdlAudio::sourceChannel(int source) const {
    auto it = sources_.find(source);
    if (it == sources_.end() || it->second.channel < 0 || !Mix_Playing(it->second.channel)) return -1;
    return it->second.channel;
}

bool SdlAudio::sourcePlaying(int source) const {
    auto it = sources_.find(source);
    if (it == sources_.end()) return false;
    return it->second.loop || (it->second.channel >= 0 && Mix_Playing(it->second.channel));
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Plain data read from the recipe file; every field has a usable default so recipes stay short.
namespace soundgen {

inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Pulse, Saw, Triangle, Noise, Crunch, Partials, Sparkle, Crackle };

enum class FilterType { LowPass, HighPass, BandPass };

struct Envelope {
    double attack = 0.002;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.02;
    // 1 is linear; larger values fall away faster at first, like a struck object.
    double curve = 1.0;
};

struct FilterSettings {
    FilterType type = FilterType::LowPass;
    double freq = 1000.0;
    double freqEnd = 1000.0;
    double q = 0.707;
};

// An inharmonic mode of a struck body: frequency ratio, level and its own decay time.
struct Partial {
    double ratio = 1.0;
    double amp = 1.0;
    double decay = 0.1;
};

enum class NoteMode { Step, Strike };

struct Layer {
    Wave wave = Wave::Sine;
    double freq = 440.0;
    double freqEnd = 440.0;
    double sweepTime = 0.0;  // 0 sweeps across the whole layer
    bool sweepLinear = false;
    double gain = 1.0;
    double start = 0.0;
    double length = 0.0;  // 0 runs to the end of the clip
    double duty = 0.5;
    Envelope env;
    std::vector<FilterSettings> filters;
    double fmRatio = 0.0;
    double fmIndex = 0.0;
    double fmIndexEnd = 0.0;
    double vibratoRate = 0.0;
    double vibratoDepth = 0.0;  // semitones
    std::vector<double> notes;  // semitone offsets for an arpeggio
    double noteTime = 0.1;
    NoteMode noteMode = NoteMode::Step;
    std::vector<Partial> partials;
    double density = 40.0;  // grains per second for sparkle and crackle
    double grain = 0.03;
    double drive = 0.0;
    double ratio = 1.0;  // for music voices: multiple of the played pitch
    std::uint32_t seed = 1;
};

struct DelaySettings {
    double time = 0.0;
    double feedback = 0.0;
    double mix = 0.0;
};

struct ReverbSettings {
    double mix = 0.0;
    double size = 0.5;
    double damping = 0.4;
};

struct Sound {
    int index = 0;
    std::string name;
    double duration = 0.2;
    double fadeIn = 0.002;
    double fadeOut = 0.012;
    std::vector<Layer> layers;
    DelaySettings delay;
    ReverbSettings reverb;
};

// One played note or chord; no frequencies means an unpitched hit at the voice's own pitch.
struct NoteEvent {
    double beat = 0.0;
    double beats = 1.0;
    std::vector<double> freqs;
    double velocity = 1.0;
};

struct Track {
    std::string name;
    std::vector<Layer> voice;
    std::vector<NoteEvent> events;
    double gain = 1.0;
    double gate = 0.9;
};

struct Music {
    double bpm = 120.0;
    int beatsPerBar = 4;
    int bars = 16;
    double peakDb = -3.0;
    std::vector<Track> tracks;
    DelaySettings delay;
    ReverbSettings reverb;

    double LoopBeats() const { return static_cast<double>(bars) * beatsPerBar; }
    double SecondsPerBeat() const { return 60.0 / bpm; }
};

struct RecipeBook {
    int count = 0;
    double peakDb = -1.0;
    std::vector<Sound> sounds;  // sorted by index, exactly 0..count-1
    std::optional<Music> music;
};

}  // namespace soundgen

/*
 * Checks the sound generator from recipe text to WAV bytes. The shipped recipes are rendered once
 * and measured for length, level, clean edges and relative brightness, while smaller tests build
 * layers, tracks and scores by hand and compare the result with values worked out from theory.
 * Pitch is measured by counting zero crossings and loudness by RMS over a window, so most limits
 * carry a tolerance. The last groups feed in broken recipes and run the command line in a
 * temporary directory, checking messages, exit codes and files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "soundgen/Analysis.h"
#include "soundgen/Biquad.h"
#include "soundgen/Cli.h"
#include "soundgen/Mastering.h"
#include "soundgen/RecipeError.h"
#include "soundgen/RecipeParser.h"
#include "soundgen/Renderer.h"
#include "soundgen/Score.h"
#include "soundgen/Synth.h"
#include "soundgen/Wav.h"

namespace soundgen {
namespace {

// Expected peak levels relative to full scale: -1 dB is a sample value of about 0.891 and -3 dB
// about 0.708.
constexpr double kClipPeakDb = -1.0;
constexpr double kMusicPeakDb = -3.0;

// What the stored file holds: the rendered clip after 16-bit quantisation.
std::vector<double> Stored(const std::vector<double>& samples) {
    // A round trip through the encoder and decoder as mono, so checks see the rounding that a
    // listener would get.
    return DecodeWav(EncodeWav(WavData{kSampleRate, 1, 16, samples})).samples;
}

// Largest absolute sample; an empty clip gives 0, whose level in dB would be minus infinity.
double Peak(const std::vector<double>& x) {
    double p = 0.0;
    for (double s : x) p = std::max(p, std::abs(s));
    return p;
}

// Root mean square over count samples starting at from. The window must lie inside x and count
// must not be zero, as neither is checked.
double Rms(const std::vector<double>& x, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += x[i] * x[i];
    return std::sqrt(sum / static_cast<double>(count));
}

// Counts sign changes, with zero taken as positive. A plain tone crosses twice per cycle, so
// frequency is crossings / (2 * seconds): 440 Hz for one second gives about 880.
int ZeroCrossings(const std::vector<double>& x) {
    int n = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
        if ((x[i - 1] < 0.0) != (x[i] < 0.0)) ++n;
    return n;
}

std::vector<double> Sine(double hz, double seconds, double amp = 0.5) {
    std::vector<double> x(static_cast<std::size_t>(SampleCount(seconds)));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = amp * std::sin(2.0 * 3.14159265358979 * hz * static_cast<double>(i) / kSampleRate);
    return x;
}

// --- the shipped recipes ---------------------------------------------------------------------

class ShippedSounds : public ::testing::Test {
protected:
    // Rendered once for the whole suite; every check below reads the same clips.
    static void SetUpTestSuite() {
        // Clips are stored in the order of book_.sounds, so Clip(i) is sound i only while the book
        // is sorted by index, which the first test below verifies. The book's peak level is passed
        // for clips only; music is rendered without it.
        book_ = LoadRecipes(SOUNDGEN_RECIPES);
        for (const Sound& s : book_.sounds) clips_.push_back(Stored(RenderSound(s, book_.peakDb)));
        if (book_.music) music_ = Stored(RenderMusic(*book_.music));
    }
    // Uses at(), so an index past the rendered clips throws instead of reading outside the vector.
    static const std::vector<double>& Clip(int index) { return clips_.at(static_cast<std::size_t>(index)); }

    // Shared by all tests of the suite, which must therefore only read them; a change made in one
    // test would show up in the next.
    static inline RecipeBook book_;
    static inline std::vector<std::vector<double>> clips_;
    static inline std::vector<double> music_;
};

// The recipe file may list sounds in another order, but the loaded book must hold index i at
// position i.
TEST_F(ShippedSounds, DefinesEveryIndexOnceAndMusic) {
    // The two size checks are assertions because the loop below indexes up to SOUNDGEN_COUNT and
    // must not run on a shorter list.
    ASSERT_EQ(book_.count, SOUNDGEN_COUNT);
    ASSERT_EQ(book_.sounds.size(), static_cast<std::size_t>(SOUNDGEN_COUNT));
    for (int i = 0; i < SOUNDGEN_COUNT; ++i) {
        EXPECT_EQ(book_.sounds[static_cast<std::size_t>(i)].index, i);
        EXPECT_FALSE(Clip(i).empty()) << "sound " << i;
    }
    EXPECT_TRUE(book_.music.has_value());
    EXPECT_DOUBLE_EQ(book_.peakDb, kClipPeakDb);
}

// One permitted length range, inclusive at both ends, for a group of sound indices.
struct DurationBound {
    std::vector<int> indices;
    double minSeconds;
    double maxSeconds;
};

// Short for snappy feedback; jingles, explosions and the storm are allowed to ring longer.
const std::vector<DurationBound> kDurationBounds = {
    {{0, 1, 3, 4, 8, 15, 26, 27, 30, 33, 38}, 0.05, 0.35},
    {{2, 5, 6, 7, 13, 14, 17, 19, 20, 21, 22, 23, 24, 25, 28, 29, 32}, 0.2, 0.6},
    {{9, 10, 11, 31}, 0.4, 1.2},
    {{12, 16, 34, 35, 36, 37}, 0.5, 1.2},
    {{18}, 1.2, 2.5},
};

// Besides the limits, this checks that the table itself is complete. The sorted indices must equal
// 0, 1, 2 and so on up to the count, so a new sound without a row, or one listed twice, fails the
// last comparison.
TEST_F(ShippedSounds, DurationsFitTheirUse) {
    std::vector<int> covered;
    for (const DurationBound& bound : kDurationBounds) {
        for (int index : bound.indices) {
            double seconds = static_cast<double>(Clip(index).size()) / kSampleRate;
            EXPECT_GE(seconds, bound.minSeconds) << "sound " << index;
            EXPECT_LE(seconds, bound.maxSeconds) << "sound " << index;
            covered.push_back(index);
        }
    }
    std::sort(covered.begin(), covered.end());
    std::vector<int> all(SOUNDGEN_COUNT);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(covered, all);
}

// Runs on the stored samples, so rounding to 16 bits is included in every tolerance.
TEST_F(ShippedSounds, EveryClipIsNormalisedCleanAndClickFree) {
    const double target = DbToGain(kClipPeakDb);
    for (int i = 0; i < SOUNDGEN_COUNT; ++i) {
        const std::vector<double>& x = Clip(i);
        SCOPED_TRACE("sound " + std::to_string(i));
        // More than 20 samples are needed so that the five checked at each end exist and do not
        // overlap.
        ASSERT_GT(x.size(), 20u);
        double peak = Peak(x);
        EXPECT_NEAR(20.0 * std::log10(peak), kClipPeakDb, 0.05);
        EXPECT_LT(peak, 0.99);  // headroom: nothing reaches full scale
        EXPECT_LT(std::abs(x.front()), 1e-3);
        EXPECT_LT(std::abs(x.back()), 1e-3);
        // The edge must rise gently and not only touch zero: the five outermost samples at both
        // ends stay below 2 percent of the target peak, about 0.018.
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_LT(std::abs(x[k]), 0.02 * target) << "sample " << k;
            EXPECT_LT(std::abs(x[x.size() - 1 - k]), 0.02 * target) << "sample from end " << k;
        }
        // A mean away from zero is a constant offset, which wastes headroom and can click at the
        // start and end.
        double mean = std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
        EXPECT_LT(std::abs(mean), 1e-4);
        // Not a lone spike: the clip carries real energy.
        EXPECT_GT(Analyze(x, kSampleRate).rmsDb, -30.0);
    }
}

// Each cone clip is compared with each bucket clip, so all four pairings must hold. If a bucket's
// spectral centroid is at 1000 Hz, both cones must lie above 1600 Hz, and the bucket must also
// ring more than twice as long.
TEST_F(ShippedSounds, ConeHitsAreHigherAndShorterThanBucketHits) {
    for (int cone : {26, 27}) {
        ClipStats c = Analyze(Clip(cone), kSampleRate);
        for (int bucket : {28, 29}) {
            ClipStats b = Analyze(Clip(bucket), kSampleRate);
            EXPECT_GT(c.centroidHz, 1.6 * b.centroidHz) << cone << " vs " << bucket;
            EXPECT_GT(b.decaySeconds, 2.0 * c.decaySeconds) << cone << " vs " << bucket;
        }
    }
}

// Compares whole sample vectors, so a pair passes as soon as one stored sample or the length
// differs. It does not ask for an audible difference.
TEST_F(ShippedSounds, VariantPairsAreNotCopies) {
    for (auto [a, b] : std::vector<std::pair<int, int>>{{26, 27}, {28, 29}, {34, 35}, {36, 37}, {10, 11}})
        EXPECT_NE(Clip(a), Clip(b)) << a << " and " << b;
}

TEST_F(ShippedSounds, ExplosionsSitLowerThanChimes) {
    // Booms should be dominated by low end, bells and tings by their bright partials.
    for (int boom : {12, 16, 18})
        for (int bright : {7, 24, 30}) {
            // Every boom is held against every bright sound, with an octave between them as the
            // least distance: a chime centred at 3000 Hz needs booms below 1500 Hz.
            EXPECT_LT(Analyze(Clip(boom), kSampleRate).centroidHz,
                      0.5 * Analyze(Clip(bright), kSampleRate).centroidHz)
                << boom << " vs " << bright;
        }
}

// On repeat the last sample is followed by the first, so the step between those two is judged like
// any other step in the music.
TEST_F(ShippedSounds, MusicLoopsSeamlessly) {
    ASSERT_FALSE(music_.empty());
    const std::vector<double>& x = music_;
    double seconds = static_cast<double>(x.size()) / kSampleRate;
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 60.0);
    EXPECT_NEAR(20.0 * std::log10(Peak(x)), kMusicPeakDb, 0.05);

    std::vector<double> deltas;
    for (std::size_t i = 1; i < x.size(); ++i) deltas.push_back(std::abs(x[i] - x[i - 1]));
    std::sort(deltas.begin(), deltas.end());
    // The 99.9th percentile of the steps, used instead of the maximum so that one sharp attack
    // cannot excuse a click at the join. For 30 s at 44100 Hz this is entry 1,321,676 of
    // 1,322,999.
    double typical = deltas[deltas.size() * 999 / 1000];
    EXPECT_LE(std::abs(x.front() - x.back()), typical);
    // The join must be carried by sound, not hidden behind a fade to silence.
    const auto window = static_cast<std::size_t>(SampleCount(0.05));
    // Both 50 ms windows beside the join must carry signal, since silence there would pass the
    // step check trivially.
    EXPECT_GT(Rms(x, 0, window), 0.01);
    EXPECT_GT(Rms(x, x.size() - window, window), 0.01);
}

// --- loop construction --------------------------------------------------------------------------

TEST(MusicRender, TailsRingingPastTheEndWrapToTheStart) {
    // One bar; a sustained saw on the last beat with a long release crossing the loop end.
    Music music;
    // One bar is four beats, and at 120 beats per minute a beat lasts 0.5 s, so the loop is 2.0 s
    // long.
    music.bpm = 120.0;
    music.bars = 1;
    Track track;
    Layer saw;
    saw.wave = Wave::Saw;
    // Attack 2 ms, no decay, full sustain and a release of 0.6 s. The release is what has to cross
    // the end of the loop.
    saw.env = Envelope{0.002, 0.0, 1.0, 0.6, 1.0};
    track.voice = {saw};
    track.gate = 1.0;
    // Three beats of rest and then one beat of A3 place the note from 1.5 s to 2.0 s, so its
    // release begins right at the loop end.
    track.events = ParseScore("r:3 A3:1").events;
    music.tracks = {track};

    std::vector<double> x = RenderMusic(music);
    ASSERT_EQ(x.size(), static_cast<std::size_t>(SampleCount(2.0)));
    // The note starts at 1.5 s; its release is heard at the top of the loop, then fades out.
    EXPECT_GT(Rms(x, 0, static_cast<std::size_t>(SampleCount(0.1))), 0.05);
    // The wrapped release is over by 0.6 s and the note does not start until 1.5 s, so the stretch
    // from 0.8 s to 1.3 s must be silent.
    EXPECT_LT(Rms(x, static_cast<std::size_t>(SampleCount(0.8)), static_cast<std::size_t>(SampleCount(0.5))),
              1e-3);
    // A saw jumps once per cycle by nature, so the join is only required to be no larger than the
    // largest step within the loop.
    double maxStep = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i) maxStep = std::max(maxStep, std::abs(x[i] - x[i - 1]));
    EXPECT_LE(std::abs(x.front() - x.back()), maxStep);
}

// The two renders are compared sample by sample without tolerance, so any random source in the
// music has to be seeded from the recipe.
TEST(MusicRender, IsDeterministic) {
    RecipeBook book = LoadRecipes(SOUNDGEN_RECIPES);
    ASSERT_TRUE(book.music.has_value());
    Music small = *book.music;
    // Shortening the loop to two bars leaves 8 beats, so notes that end later are dropped below.
    // One at beat 7 lasting 1 beat ends exactly at 8 and stays; one at 7.5 would go.
    small.bars = 2;
    for (Track& t : small.tracks)
        std::erase_if(t.events, [&](const NoteEvent& e) { return e.beat + e.beats > small.LoopBeats(); });
    EXPECT_EQ(RenderMusic(small), RenderMusic(small));
}

// --- synthesis building blocks -----------------------------------------------------------------

TEST(Synth, EnvelopeFollowsItsStages) {
    // Attack 0.01 s, decay 0.02 s down to a sustain of 0.5, and release 0.1 s, with the note held
    // for 0.2 s.
    Envelope env{0.01, 0.02, 0.5, 0.1, 1.0};
    const double hold = 0.2;
    EXPECT_DOUBLE_EQ(EnvelopeLevel(env, 0.0, hold), 0.0);
    // Halfway through the attack the level is 0.5. At 0.02 s half of the decay from 1 to 0.5 is
    // done, giving 0.75, and at 0.25 s half of the release from 0.5 is done, giving 0.25.
    EXPECT_NEAR(EnvelopeLevel(env, 0.005, hold), 0.5, 1e-9);
    EXPECT_NEAR(EnvelopeLevel(env, 0.01, hold), 1.0, 1e-9);
    EXPECT_NEAR(EnvelopeLevel(env, 0.02, hold), 0.75, 1e-9);
    EXPECT_NEAR(EnvelopeLevel(env, 0.1, hold), 0.5, 1e-9);
    EXPECT_NEAR(EnvelopeLevel(env, 0.25, hold), 0.25, 1e-9);
    EXPECT_NEAR(EnvelopeLevel(env, 0.3, hold), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(EnvelopeLevel(env, 0.5, hold), 0.0);
    // Released during the decay: falls from where it was, with no jump.
    EXPECT_NEAR(EnvelopeLevel(env, 0.02, 0.02), EnvelopeLevel(env, 0.0199999, 0.5), 1e-4);
}

TEST(Synth, BasicWavesSpanFullRangeWithoutOffset) {
    for (Wave w : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle, Wave::Pulse}) {
        const int n = 1000;
        // One cycle is sampled at 1000 even phases. The extremes start at 0, which is harmless
        // because each wave has to swing well to both sides to span 1.8 of the ideal 2.
        double sum = 0.0, lo = 0.0, hi = 0.0;
        for (int i = 0; i < n; ++i) {
            double v = BasicWave(w, static_cast<double>(i) / n, 1.0 / n, 0.25);
            sum += v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_NEAR(sum / n, 0.0, 0.02) << static_cast<int>(w);
        EXPECT_GT(hi - lo, 1.8) << static_cast<int>(w);
    }
}

// A wave shape and the steady frequency at which it is played.
struct PitchCase {
    Wave wave;
    double freq;
};

void PrintTo(const PitchCase& c, std::ostream* os) {
    *os << static_cast<int>(c.wave) << " at " << c.freq << " Hz";
}

class LayerPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(LayerPitch, PlaysTheRequestedFrequency) {
    Layer layer;
    layer.wave = GetParam().wave;
    // Equal start and end frequencies switch the sweep off, so the whole second has one pitch.
    layer.freq = layer.freqEnd = GetParam().freq;
    // The third timing value is the pitch of the played note; 0 leaves the layer's own frequency
    // in force.
    std::vector<double> x = RenderLayer(layer, {1.0, 1.0, 0.0, 0});
    // The clip lasts one second, so half the crossings is the frequency. The tolerance is 1
    // percent plus 2 Hz, which is 6.4 Hz at 440 Hz.
    EXPECT_NEAR(ZeroCrossings(x) / 2.0, GetParam().freq, GetParam().freq * 0.01 + 2.0);
}

INSTANTIATE_TEST_SUITE_P(Waves, LayerPitch,
                         ::testing::Values(PitchCase{Wave::Sine, 440.0}, PitchCase{Wave::Square, 220.0},
                                           PitchCase{Wave::Saw, 330.0}, PitchCase{Wave::Triangle, 1000.0}));

// The note's 220 Hz replaces the layer's 100 Hz and is then doubled by the ratio to 440 Hz. Had
// the layer's frequency been used, the result would be 200 Hz.
TEST(Synth, NotePitchAndRatioOverrideTheLayerFrequency) {
    Layer layer;
    layer.freq = layer.freqEnd = 100.0;
    layer.ratio = 2.0;
    std::vector<double> x = RenderLayer(layer, {1.0, 1.0, 220.0, 0});
    EXPECT_NEAR(ZeroCrossings(x) / 2.0, 440.0, 6.0);
}

TEST(Synth, SweepMovesFromStartToEndFrequency) {
    Layer layer;
    layer.freq = 200.0;
    layer.freqEnd = 2000.0;
    std::vector<double> x = RenderLayer(layer, {1.0, 1.0, 0.0, 0});
    // A tenth of the clip is 0.1 s, so crossings are divided by 2 * 0.1 to get the mean frequency
    // of each end. The limits are loose because the pitch is already moving within that tenth.
    const auto tenth = x.size() / 10;
    std::vector<double> head(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(tenth));
    std::vector<double> tail(x.end() - static_cast<std::ptrdiff_t>(tenth), x.end());
    EXPECT_LT(ZeroCrossings(head) / 0.2, 300.0);
    EXPECT_GT(ZeroCrossings(tail) / 0.2, 1600.0);
}

TEST(Synth, StrikeArpeggioStartsEachNoteOnTime) {
    Layer layer;
    layer.wave = Wave::Sine;
    layer.freq = layer.freqEnd = 440.0;
    // Offsets in semitones: the second note is 12 above 440 Hz, an octave, and so sounds at 880
    // Hz. It is struck after noteTime, at 0.25 s.
    layer.notes = {0.0, 12.0};
    layer.noteTime = 0.25;
    layer.noteMode = NoteMode::Strike;
    // With no sustain and a decay of 0.1 s each strike is silent after about 0.101 s, which leaves
    // a clear gap before the next one.
    layer.env = Envelope{0.001, 0.1, 0.0, 0.01, 1.0};
    std::vector<double> x = RenderLayer(layer, {0.5, 0.5, 0.0, 0});
    // Turns a time in seconds into a sample position.
    const auto at = [](double s) { return static_cast<std::size_t>(SampleCount(s)); };
    EXPECT_LT(Rms(x, at(0.2), at(0.04)), 1e-6);  // first note decayed, second not yet struck
    std::vector<double> second(x.begin() + static_cast<std::ptrdiff_t>(at(0.25)),
                               x.begin() + static_cast<std::ptrdiff_t>(at(0.35)));
    // The slice is 0.1 s long, so an 880 Hz tone should show about 176 crossings.
    EXPECT_NEAR(ZeroCrossings(second) / 0.2, 880.0, 30.0);
}

// Noise has to come from a seeded generator: the same layer and timing repeat exactly, and a
// changed seed alone alters the samples.
TEST(Synth, NoiseIsReproducibleAndSeedDependent) {
    Layer layer;
    layer.wave = Wave::Noise;
    LayerTiming timing{0.1, 0.1, 0.0, 3};
    EXPECT_EQ(RenderLayer(layer, timing), RenderLayer(layer, timing));
    Layer other = layer;
    other.seed = 2;
    EXPECT_NE(RenderLayer(layer, timing), RenderLayer(other, timing));
}

TEST(Synth, FiltersKeepTheirPassBand) {
    std::vector<double> high = Sine(8000.0, 0.2);
    std::vector<double> low = Sine(200.0, 0.2);
    // Takes the signal by value and builds a new filter, so runs share neither samples nor filter
    // memory. Only the second half is measured, which leaves out the settling at the start.
    auto run = [](FilterType type, std::vector<double> x) {
        Biquad f(type, 0.707);
        f.SetCutoff(1000.0, kSampleRate);
        for (double& s : x) s = f.Process(s);
        return Rms(x, x.size() / 2, x.size() / 2);
    };
    // Measured on the high tone but valid for both, since the two sines have the same amplitude.
    const double in = Rms(high, 0, high.size());
    // A second-order filter falls with the square of the frequency ratio. At 8 times the cutoff
    // about 1/64 is left, and at a fifth of it the high-pass leaves about 1/25, or 0.04.
    EXPECT_LT(run(FilterType::LowPass, high), 0.05 * in);
    EXPECT_GT(run(FilterType::LowPass, low), 0.9 * in);
    EXPECT_LT(run(FilterType::HighPass, low), 0.06 * in);
    EXPECT_GT(run(FilterType::HighPass, high), 0.9 * in);
    // The limits are wider here because a second-order band-pass falls only in proportion to the
    // frequency ratio on each side: about 0.18 remains at 8000 Hz and 0.28 at 200 Hz.
    EXPECT_LT(run(FilterType::BandPass, high), 0.2 * in);
    EXPECT_LT(run(FilterType::BandPass, low), 0.3 * in);
}

TEST(Synth, PartialsDecayAtTheirOwnRate) {
    Layer layer;
    layer.wave = Wave::Partials;
    layer.freq = layer.freqEnd = 500.0;
    // A single partial whose last value is its decay time constant of 0.05 s. The envelope below
    // stays at full level, so any fall that is measured comes from the partial.
    layer.partials = {{1.0, 1.0, 0.05}};
    layer.env = Envelope{0.0005, 0.0, 1.0, 0.0, 1.0};
    std::vector<double> x = RenderLayer(layer, {0.3, 0.3, 0.0, 0});
    const auto w = static_cast<std::size_t>(SampleCount(0.02));
    double early = Rms(x, static_cast<std::size_t>(SampleCount(0.01)), w);
    double late = Rms(x, static_cast<std::size_t>(SampleCount(0.11)), w);
    // The two windows start 0.1 s apart, which is two time constants, so the later one should hold
    // exp(-2), about 0.135, of the earlier level.
    EXPECT_NEAR(late / early, std::exp(-0.1 / 0.05), 0.02);
}

TEST(Mastering, FinishedClipStartsAndEndsAtZeroWithoutOffset) {
    std::vector<double> x(4410, 0.4);  // a pure offset is the worst case for a click
    for (std::size_t i = 0; i < x.size(); ++i) x[i] += 0.3 * std::sin(static_cast<double>(i) * 0.05);
    // The order matters. Removing the mean after the fades would lift the ends off zero again,
    // while scaling to the peak keeps zeros at zero and has to come last because both earlier
    // steps change the peak.
    RemoveDc(x);
    ApplyFades(x, 0.002, 0.01);
    NormalisePeak(x, -1.0);
    EXPECT_DOUBLE_EQ(x.front(), 0.0);
    EXPECT_DOUBLE_EQ(x.back(), 0.0);
    EXPECT_NEAR(Peak(x), DbToGain(-1.0), 1e-12);
    // The fades shift the mean slightly after it was removed, hence a small limit rather than
    // zero.
    EXPECT_LT(std::abs(std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size())), 0.01);
}

// A sine of amplitude 0.5 has its peak at about -6.02 dB and its RMS 3 dB lower at about -9.03 dB.
// All of its energy lies at one frequency, so the centroid must fall there.
TEST(Analysis, MeasuresPeakRmsAndCentroidOfASine) {
    ClipStats s = Analyze(Sine(1000.0, 0.5, 0.5), kSampleRate);
    EXPECT_NEAR(s.seconds, 0.5, 1e-4);
    EXPECT_NEAR(s.peakDb, 20.0 * std::log10(0.5), 0.01);
    EXPECT_NEAR(s.rmsDb, 20.0 * std::log10(0.5 / std::sqrt(2.0)), 0.05);
    EXPECT_NEAR(s.centroidHz, 1000.0, 40.0);
    EXPECT_NEAR(Analyze(Sine(4000.0, 0.5), kSampleRate).centroidHz, 4000.0, 80.0);
}

// --- scores -------------------------------------------------------------------------------------

TEST(Score, NoteNamesMapToEqualTemperament) {
    // A4 is the reference and each semitone is a factor of 2^(1/12). C4 lies nine semitones lower:
    // 440 * 2^(-9/12) is about 261.63 Hz.
    EXPECT_NEAR(NoteFrequency("A4"), 440.0, 1e-9);
    EXPECT_NEAR(NoteFrequency("C4"), 261.6256, 1e-3);
    EXPECT_NEAR(NoteFrequency("F#3"), 184.9972, 1e-3);
    EXPECT_NEAR(NoteFrequency("Bb2"), 116.5409, 1e-3);
    // Rejected are a letter outside the scale, a missing octave, a two-digit octave, a lower-case
    // letter, an accidental without an octave and the empty name.
    for (const char* bad : {"H4", "A", "A10", "c4", "A#", ""})
        EXPECT_THROW(NoteFrequency(bad), std::invalid_argument) << bad;
}

TEST(Score, TokensPlaceNotesChordsRestsAndHits) {
    // The lengths add up to 1 + 0.5 + 0.5 + 2 = 4 beats. The rest moves time on without making an
    // event, so the chord at beat 1.5 is event 1 and the hit at beat 2 is event 2.
    ParsedScore s = ParseScore("C4:1 r:0.5 E4+G4:0.5@0.5 x:2");
    EXPECT_DOUBLE_EQ(s.beats, 4.0);
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_DOUBLE_EQ(s.events[1].beat, 1.5);
    EXPECT_EQ(s.events[1].freqs.size(), 2u);
    EXPECT_DOUBLE_EQ(s.events[1].velocity, 0.5);
    EXPECT_DOUBLE_EQ(s.events[2].beat, 2.0);
    EXPECT_TRUE(s.events[2].freqs.empty());
}

// --- bad recipes ---------------------------------------------------------------------------------

struct BadRecipe {
    // Also becomes the test's name, so it must be unique and made of letters, digits and spaces
    // only.
    const char* what;
    std::string json;
    // Each of these has to occur somewhere in the error message.
    std::vector<std::string> mentions;
};

// Both arguments go into the JSON unchanged. A caller can thus pass two layers separated by a
// comma, an empty string for no layers, or a duration that is not a number.
std::string OneSound(const std::string& layer, const std::string& duration = "0.2") {
    return R"({"count": 1, "sounds": [{"index": 0, "name": "pop", "duration": )" + duration +
           R"(, "layers": [)" + layer + "]}]}";
}

// Wraps one track in valid surroundings with a loop of one bar, which is 4 beats, so that an error
// can only come from the track.
std::string WithMusic(const std::string& track) {
    return R"({"count": 1, "sounds": [{"index": 0, "duration": 0.2, "layers": [{"wave": "sine"}]}],
               "music": {"bars": 1, "tracks": [)" +
           track + "]}}";
}

void PrintTo(const BadRecipe& c, std::ostream* os) {
    *os << c.what;
}

class RecipeErrors : public ::testing::TestWithParam<BadRecipe> {};

// Only RecipeError is caught; an exception of another type escapes and fails the test, as does a
// recipe that parses.
TEST_P(RecipeErrors, NameWhatIsWrong) {
    const BadRecipe& c = GetParam();
    try {
        ParseRecipes(c.json);
        FAIL() << "accepted: " << c.what;
    } catch (const RecipeError& e) {
        std::string message = e.what();
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
    }
}

// Positions in the messages count from 0, so the second layer is "layer 1". Some limits follow
// from sums: two beats repeated 3 times make 6 against a loop of 4, a layer starting at 0.1 s of
// 0.2 s has no room for a release of 0.15 s, and 500 bars at 30 beats per minute last 4000 s
// against 120 s allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecipeErrors,
    ::testing::Values(
        BadRecipe{"not json", "{\"count\": 1,", {"not valid JSON"}},
        BadRecipe{"number too large for a double",
                  "{\"count\": 1e400, \"sounds\": []}",
                  {"cannot be read", "1e400"}},
        BadRecipe{"deeply nested value",
                  OneSound(R"({"wave": "sine"})", std::string(500000, '[') + std::string(500000, ']')),
                  {"nests values deeper than 64 levels"}},
        BadRecipe{"missing index",
                  R"({"count": 3, "sounds": [{"index": 0, "duration": 0.1, "layers": [{"wave": "sine"}]},
                                             {"index": 2, "duration": 0.1, "layers": [{"wave": "sine"}]}]})",
                  {"sound index 1 is missing"}},
        BadRecipe{"duplicate index",
                  R"({"count": 1, "sounds": [{"index": 0, "duration": 0.1, "layers": [{"wave": "sine"}]},
                                             {"index": 0, "duration": 0.1, "layers": [{"wave": "sine"}]}]})",
                  {"sound index 0 is defined twice"}},
        BadRecipe{"index out of range",
                  R"({"count": 1, "sounds": [{"index": 4, "duration": 0.1, "layers": [{"wave": "sine"}]}]})",
                  {"position 0", "'index'", "0 to 0", "got 4"}},
        BadRecipe{"unknown oscillator",
                  OneSound(R"({"wave": "sine"}, {"wave": "sqaure"})"),
                  {"sound 0 (pop), layer 1", "'wave'", "'sqaure'", "square"}},
        BadRecipe{"missing oscillator",
                  OneSound(R"({"freq": 300})"),
                  {"sound 0 (pop), layer 0", "'wave' is missing"}},
        BadRecipe{"number as text",
                  OneSound(R"({"wave": "sine", "freq": "loud"})"),
                  {"sound 0 (pop), layer 0", "'freq'", "\"loud\""}},
        BadRecipe{"number out of range",
                  OneSound(R"({"wave": "sine", "freq": -20})"),
                  {"layer 0", "'freq'", "-20"}},
        BadRecipe{"bad duration", OneSound(R"({"wave": "sine"})", "0"), {"sound 0", "'duration'"}},
        BadRecipe{"misspelt envelope key",
                  OneSound(R"({"wave": "sine", "env": {"atack": 0.1}})"),
                  {"layer 0, env", "unknown field 'atack'"}},
        BadRecipe{"bad filter type",
                  OneSound(R"({"wave": "noise", "filter": [{"freq": 300}, {"type": "notch", "freq": 1}]})"),
                  {"layer 0, filter 1", "'type'", "notch"}},
        BadRecipe{"partials without list", OneSound(R"({"wave": "partials"})"), {"layer 0", "'partials'"}},
        BadRecipe{
            "short partial", OneSound(R"({"wave": "partials", "partials": [[1, 0.5]]})"), {"partial 0"}},
        BadRecipe{
            "layer after the end", OneSound(R"({"wave": "sine", "start": 0.5})"), {"layer 0", "'start'"}},
        BadRecipe{"release longer than the layer",
                  OneSound(R"({"wave": "sine", "start": 0.1, "env": {"release": 0.15}})"),
                  {"layer 0, env", "'release'", "0.15 s"}},
        BadRecipe{"no layers", OneSound(""), {"sound 0", "'layers'"}},
        BadRecipe{"bad note",
                  WithMusic(R"({"name": "lead", "voice": [{"wave": "sine"}], "notes": "C4:1 H4:1"})"),
                  {"music track 'lead'", "'notes'", "H4"}},
        BadRecipe{"track longer than the loop",
                  WithMusic(R"({"name": "bass", "voice": [{"wave": "sine"}], "notes": "C3:2", "repeat": 3})"),
                  {"music track 'bass'", "6 beats", "loop is 4"}},
        BadRecipe{"endless loop",
                  R"({"count": 1, "sounds": [{"index": 0, "duration": 0.2, "layers": [{"wave": "sine"}]}],
                      "music": {"bars": 500, "bpm": 30, "tracks": []}})",
                  {"music", "at most 120 s"}},
        BadRecipe{"missing count", R"({"sounds": []})", {"'count' is missing"}}),
    [](const ::testing::TestParamInfo<BadRecipe>& param) {
        // GoogleTest does not accept spaces in the names of parameterised tests, so they become
        // underscores.
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// --- command line --------------------------------------------------------------------------------

class CommandLine : public ::testing::Test {
protected:
    // The directory is named after the running test, which keeps tests of this suite apart. It is
    // emptied first in case an interrupted run left files behind that would spoil the checks for
    // absent files.
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() /
            ("soundgen_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned. A second call in the same test overwrites the first recipe.
    std::string WriteRecipe(const std::string& text) {
        std::filesystem::path file = dir_ / "recipe.json";
        std::ofstream(file) << text;
        return file.string();
    }
    // Output is appended to the same two streams on every call, so a later search also sees text
    // from earlier runs in the test.
    int Run(const std::vector<std::string>& args) { return RunCli(args, out_, err_); }

    std::filesystem::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(CommandLine, WritesOneWavPerIndexWithACorrectHeader) {
    // Index 1 is listed first on purpose: files are named by index and not by position, so sfx01
    // must be the clip of 0.25 s.
    std::string recipe = WriteRecipe(R"({"count": 2, "sounds": [
        {"index": 1, "duration": 0.25, "layers": [{"wave": "square", "freq": 300}]},
        {"index": 0, "duration": 0.1, "layers": [{"wave": "sine", "freq": 500}]}]})");
    ASSERT_EQ(Run({recipe, (dir_ / "out").string()}), 0) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "music.wav"));

    std::ifstream in(dir_ / "out" / "sfx01.wav", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header takes 44 bytes and each mono sample 2. At 44100 Hz, 0.25 s is 11025 samples,
    // which makes 22094 bytes.
    ASSERT_EQ(bytes.size(), 44u + 2u * static_cast<std::size_t>(SampleCount(0.25)));
    // WAV numbers are stored with the lowest byte first, so they are put together byte by byte,
    // whatever the byte order of the machine.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                          bytes[at + 3] << 24);
    };
    auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size does not count the 8 bytes of its own tag and size field.
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1u);  // PCM
    EXPECT_EQ(u16(22), 1u);  // mono
    EXPECT_EQ(u32(24), 44100u);
    // Bytes per second: 44100 samples of 2 bytes each. The next field is the size of one sample
    // frame, 2 bytes.
    EXPECT_EQ(u32(28), 88200u);
    EXPECT_EQ(u16(32), 2u);
    EXPECT_EQ(u16(34), 16u);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(u32(40), bytes.size() - 44);

    WavData first = ReadWav(dir_ / "out" / "sfx00.wav");
    EXPECT_EQ(first.samples.size(), static_cast<std::size_t>(SampleCount(0.1)));
    // The clip lasts 0.1 s, so crossings are divided by 0.2 to get Hz; 500 Hz gives about 100 of
    // them.
    EXPECT_NEAR(ZeroCrossings(first.samples) / 0.2, 500.0, 15.0);

    EXPECT_EQ(Run({"--analyze", (dir_ / "out" / "sfx00.wav").string()}), 0);
    EXPECT_NE(out_.str().find("sfx00"), std::string::npos);
    // The recipe names no peak level, so this also pins the default of -1 dB.
    EXPECT_NE(out_.str().find("-1.00 dB"), std::string::npos);
}

// The first sound is valid and the second is not. No file may appear even for the first, so the
// whole recipe has to be checked before anything is written.
TEST_F(CommandLine, BadRecipeFailsWithAMessageAndWritesNothing) {
    std::string recipe = WriteRecipe(R"({"count": 2, "sounds": [
        {"index": 0, "duration": 0.1, "layers": [{"wave": "sine"}]},
        {"index": 1, "name": "clank", "duration": 0.1, "layers": [{"wave": "sine", "gain": "x"}]}]})");
    EXPECT_EQ(Run({recipe, (dir_ / "out").string()}), 1);
    EXPECT_NE(err_.str().find("sound 1 (clank), layer 0: field 'gain'"), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "sfx00.wav"));
}

// Exit code 1 stands for input that cannot be read or understood, and 2 for a wrong set of
// arguments.
TEST_F(CommandLine, RejectsMissingFilesAndWrongUsage) {
    EXPECT_EQ(Run({(dir_ / "absent.json").string(), dir_.string()}), 1);
    EXPECT_NE(err_.str().find("cannot open"), std::string::npos);
    EXPECT_EQ(Run({"only-one-argument"}), 2);
    EXPECT_EQ(Run({"--analyze"}), 2);
    std::ofstream(dir_ / "junk.wav") << "definitely not audio";
    EXPECT_EQ(Run({"--analyze", (dir_ / "junk.wav").string()}), 1);
    EXPECT_NE(err_.str().find("not a RIFF/WAVE file"), std::string::npos);
}

TEST(Wav, RoundTripsSamplesAndRejectsDamagedFiles) {
    // Includes both ends of the range, where a scaling mistake would overflow 16 bits. The values
    // may come back off by at most one step, 1/32767.
    WavData wav{kSampleRate, 1, 16, {0.0, 0.5, -0.5, 1.0, -1.0, 0.25}};
    std::vector<std::uint8_t> bytes = EncodeWav(wav);
    WavData back = DecodeWav(bytes);
    EXPECT_EQ(back.sampleRate, kSampleRate);
    EXPECT_EQ(back.channels, 1);
    ASSERT_EQ(back.samples.size(), wav.samples.size());
    for (std::size_t i = 0; i < wav.samples.size(); ++i)
        EXPECT_NEAR(back.samples[i], wav.samples[i], 1.0 / 32767);

    // Dropping 4 bytes removes two samples while the header still announces them, which the
    // decoder must notice.
    std::vector<std::uint8_t> truncated(bytes.begin(), bytes.end() - 4);
    EXPECT_THROW(DecodeWav(truncated), WavError);
    std::vector<std::uint8_t> notPcm = bytes;
    // Byte 20 holds the format tag: 1 is PCM and 3 is floating point, which the decoder refuses.
    notPcm[20] = 3;
    EXPECT_THROW(DecodeWav(notPcm), WavError);
    EXPECT_THROW(DecodeWav({}), WavError);
}

}  // namespace
}  // namespace soundgen

/*
 * Renders one layer of sound into a buffer of doubles. RenderLayer first makes the raw wave from
 * grains, partials or a single oscillator, then applies drive, the filters, and last the gain and
 * envelope. A layer with struck notes calls RenderLayer again for each note and sums the finished
 * voices. Random draws within one rendering share a single Rng, so adding or reordering draws
 * changes the sound that follows.
 */
#include "soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "soundgen/Biquad.h"
#include "soundgen/Rng.h"

namespace soundgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Staying below half the sample rate avoids aliasing, and a phase step of at most 0.45 keeps the
// two PolyBlep zones from overlapping.
constexpr double kMaxOscFreq = kSampleRate * 0.45;
constexpr int kFilterUpdate = 16;

// Residual that turns a naive step into a band-limited one (two-sample polynomial).
double PolyBlep(double t, double dt) {
    // Just after the edge the residual climbs from -1 back to 0; just before it, from 0 to 1.
    // Added to a step from -1 to 1, both sides meet at 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Floor also handles negative phases, which FM can produce: -0.25 becomes 0.75.
double Wrap(double phase) {
    return phase - std::floor(phase);
}

struct Grain {
    int start;
    double freq;
    double amp;
};

// Poisson-spaced grains, each a short decaying ping (sparkle) or burst of noise (crackle).
void AddGrains(const Layer& layer, std::vector<double>& out, Rng& rng) {
    const double length = static_cast<double>(out.size()) / kSampleRate;
    const int grainSamples = std::max(2, SampleCount(layer.grain));
    const double lo = std::min(layer.freq, layer.freqEnd);
    const double hi = std::max(layer.freq, layer.freqEnd);
    std::vector<Grain> grains;
    // Gaps are exponentially distributed with a mean of 1 / density seconds. With density 10, a
    // draw of 0.5 gives about 0.069 s.
    for (double t = -std::log(1.0 - rng.Unit()) / layer.density; t < length;
         t += -std::log(1.0 - rng.Unit()) / layer.density) {
        // Picks evenly by pitch rather than by hertz: between 1000 and 4000, a draw of 0.5 gives
        // 2000.
        double freq = lo * std::pow(hi / lo, rng.Unit());
        grains.push_back({SampleCount(t), std::min(freq, kMaxOscFreq), 0.35 + 0.65 * rng.Unit()});
    }
    // At least 1, because grainSamples is at least 2, so the division by attack below is defined.
    const int attack = std::min(grainSamples / 2, SampleCount(0.001) + 1);
    for (const Grain& g : grains) {
        double phase = rng.Unit();
        for (int i = 0; i < grainSamples && g.start + i < static_cast<int>(out.size()); ++i) {
            double x = static_cast<double>(i) / grainSamples;
            // The exponential alone would stop at about 0.007; the linear factor takes the tail
            // down to zero without a click.
            double shape = std::exp(-5.0 * x) * (1.0 - x);
            if (i < attack) shape *= static_cast<double>(i) / attack;
            double v = layer.wave == Wave::Sparkle ? std::sin(kTwoPi * (phase + g.freq * i / kSampleRate))
                                                   : rng.Signed();
            out[static_cast<std::size_t>(g.start + i)] += g.amp * shape * v;
        }
    }
}

}  // namespace

// Release fades from the level reached at hold, not from sustain: with attack 0.1 and hold 0.05 it
// starts at 0.5. A negative hold, which a struck note starting after the layer's hold receives,
// gives silence.
double EnvelopeLevel(const Envelope& env, double t, double hold) {
    auto beforeRelease = [&env](double u) {
        if (u < 0.0) return 0.0;
        if (u < env.attack) return u / env.attack;
        u -= env.attack;
        // With sustain 0.5 and curve 2, halfway through the decay the level is 0.5 + 0.5 * 0.25 =
        // 0.625.
        if (u < env.decay)
            return env.sustain + (1.0 - env.sustain) * std::pow(1.0 - u / env.decay, env.curve);
        return env.sustain;
    };
    if (t < hold) return beforeRelease(t);
    if (env.release <= 0.0 || t >= hold + env.release) return 0.0;
    return beforeRelease(hold) * std::pow(1.0 - (t - hold) / env.release, env.curve);
}

double BasicWave(Wave wave, double phase, double dt, double duty) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Square:
            duty = 0.5;
            [[fallthrough]];
        case Wave::Pulse: {
            double v = phase < duty ? 1.0 : -1.0;
            // The rising edge sits at phase 0 and the falling one at duty, so the second phase is
            // shifted to put duty at 0 and its residual is subtracted.
            v += PolyBlep(phase, dt) - PolyBlep(Wrap(phase + 1.0 - duty), dt);
            // With duty 0.25 the levels become 1.5 and -0.5, which average to zero over the cycle.
            return v - (2.0 * duty - 1.0);  // a lopsided pulse would otherwise carry DC
        }
        case Wave::Saw:
            return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        case Wave::Triangle:
            return 4.0 * std::abs(phase - 0.5) - 1.0;
        default:
            return 0.0;
    }
}

std::vector<double> RenderLayer(const Layer& layer, const LayerTiming& timing) {
    const int n = std::max(0, SampleCount(timing.length));
    std::vector<double> out(static_cast<std::size_t>(n), 0.0);
    if (n == 0) return out;

    double f0 = layer.freq;
    double f1 = layer.freqEnd;
    if (timing.pitch > 0.0) {
        f0 = timing.pitch * layer.ratio;
        // Keeps the sweep's proportion: a layer going from 200 to 100 played at pitch 440 with
        // ratio 1 goes from 440 to 220.
        f1 = f0 * layer.freqEnd / layer.freq;
    }

    if (!layer.notes.empty() && layer.noteMode == NoteMode::Strike) {
        // Each note is its own voice so earlier notes ring on under later ones.
        Layer voice = layer;
        // With no notes left, the nested call takes the ordinary path, which ends the recursion.
        voice.notes.clear();
        for (std::size_t k = 0; k < layer.notes.size(); ++k) {
            double offset = layer.noteTime * static_cast<double>(k);
            if (offset >= timing.length) break;
            double factor = std::pow(2.0, layer.notes[k] / 12.0);
            voice.freq = std::min(f0 * factor, kMaxOscFreq);
            voice.freqEnd = std::min(f1 * factor, kMaxOscFreq);
            voice.ratio = 1.0;
            voice.seed = layer.seed + static_cast<std::uint32_t>(k) * 7919u;
            // Hold is shortened by the offset so that all voices release together. Pitch is 0
            // because voice.freq already includes it.
            LayerTiming t{timing.hold - offset, timing.length - offset, 0.0, timing.salt};
            std::vector<double> part = RenderLayer(voice, t);
            int at = SampleCount(offset);
            // Offset and length are rounded separately, so the end of a voice is also checked
            // against the buffer.
            for (std::size_t i = 0; i < part.size() && at + i < out.size(); ++i) out[at + i] += part[i];
        }
        // Each voice already has drive, filters, gain and envelope applied; going on would apply
        // them twice.
        return out;
    }

    // Seed and salt fill separate halves, so different pairs give different generator seeds.
    Rng rng((static_cast<std::uint64_t>(layer.seed) << 32) ^ timing.salt);
    const double sweepTime = layer.sweepTime > 0.0 ? layer.sweepTime : timing.length;
    auto frequencyAt = [&](double t) {
        double p = std::min(t / sweepTime, 1.0);
        // Halfway from 400 to 100, the linear sweep is at 250 and the exponential one at 200. The
        // exponential form needs both ends above zero.
        double f = layer.sweepLinear ? f0 + (f1 - f0) * p : f0 * std::pow(f1 / f0, p);
        if (!layer.notes.empty()) {
            // Notes here follow one another in a single voice, and the last one holds: with
            // noteTime 0.1, t = 0.25 picks index 2.
            auto k = std::min(static_cast<std::size_t>(t / layer.noteTime), layer.notes.size() - 1);
            f *= std::pow(2.0, layer.notes[k] / 12.0);
        }
        if (layer.vibratoDepth > 0.0)
            f *= std::pow(2.0, layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoRate * t) / 12.0);
        return std::min(f, kMaxOscFreq);
    };

    if (layer.wave == Wave::Sparkle || layer.wave == Wave::Crackle) {
        AddGrains(layer, out, rng);
    } else if (layer.wave == Wave::Partials) {
        std::vector<double> phases(layer.partials.size(), 0.0);
        for (int i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double f = frequencyAt(t);
            double v = 0.0;
            for (std::size_t k = 0; k < layer.partials.size(); ++k) {
                const Partial& p = layer.partials[k];
                double pf = f * p.ratio;
                if (pf < kMaxOscFreq) v += p.amp * std::exp(-t / p.decay) * std::sin(kTwoPi * phases[k]);
                // Phase advances even while the partial is muted for being too high, so it comes
                // back in step if the sweep drops.
                phases[k] = Wrap(phases[k] + pf / kSampleRate);
            }
            out[static_cast<std::size_t>(i)] = v;
        }
    } else {
        // Phase is accumulated rather than computed from f * t, so frequency changes cause no
        // jumps in the wave.
        double phase = 0.0;
        double modPhase = 0.0;
        double held = rng.Signed();
        for (int i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double f = frequencyAt(t);
            double dt = f / kSampleRate;
            double v;
            if (layer.wave == Wave::Noise) {
                v = rng.Signed();
            } else if (layer.wave == Wave::Crunch) {
                v = held;
            } else {
                double p = phase;
                if (layer.fmRatio > 0.0) {
                    double index = layer.fmIndex + (layer.fmIndexEnd - layer.fmIndex) * (t / timing.length);
                    // The index is in radians, hence the division: an index of pi shifts the phase
                    // by up to half a cycle.
                    p = Wrap(p + index * std::sin(kTwoPi * modPhase) / kTwoPi);
                    modPhase = Wrap(modPhase + f * layer.fmRatio / kSampleRate);
                }
                v = BasicWave(layer.wave, p, dt, layer.duty);
            }
            phase += dt;
            if (phase >= 1.0) {
                phase -= std::floor(phase);
                // Crunch keeps one random level per cycle, so its frequency sets how often the
                // level changes.
                held = rng.Signed();
            }
            out[static_cast<std::size_t>(i)] = v;
        }
    }

    if (layer.drive > 0.0) {
        // Dividing by this keeps an input of 1 at 1. With drive 2, an input of 0.5 rises to about
        // 0.79.
        const double norm = std::tanh(layer.drive);
        for (double& v : out) v = std::tanh(layer.drive * v) / norm;
    }

    for (const FilterSettings& settings : layer.filters) {
        Biquad filter(settings.type, settings.q);
        for (int i = 0; i < n; ++i) {
            // True at i = 0, so the cutoff is set before the first sample is processed.
            if (i % kFilterUpdate == 0) {
                double p = static_cast<double>(i) / n;
                filter.SetCutoff(settings.freq * std::pow(settings.freqEnd / settings.freq, p), kSampleRate);
            }
            out[static_cast<std::size_t>(i)] = filter.Process(out[static_cast<std::size_t>(i)]);
        }
    }

    // Gain comes after drive so that it does not alter the distortion, and the envelope comes last
    // so that filter ringing fades too.
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        out[static_cast<std::size_t>(i)] *= layer.gain * EnvelopeLevel(layer.env, t, timing.hold);
    }
    return out;
}

}  // namespace soundgen

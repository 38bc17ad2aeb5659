/*
 * Works on a clip in place to remove its offset, shape its ends and set its level. When all three
 * steps are used, ApplyFades has to follow RemoveDc, whose mean subtraction would move the ends
 * away from zero, and NormalisePeak goes last because the other two change the peak.
 */
#include "soundgen/Mastering.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "soundgen/Synth.h"

namespace soundgen {

namespace {
constexpr double kDcCutoffHz = 12.0;
}

double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

void RemoveDc(std::vector<double>& samples) {
    if (samples.empty()) return;
    // Puts the pole just inside the unit circle: 12 Hz at 44100 samples per second gives r of
    // about 0.9983. An r of 1 or more would let the output never settle.
    const double r = 1.0 - 2.0 * std::numbers::pi * kDcCutoffHz / kSampleRate;
    double prevIn = 0.0;
    double prevOut = 0.0;
    for (double& s : samples) {
        double out = s - prevIn + r * prevOut;
        prevIn = s;
        prevOut = out;
        s = out;
    }
    double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    for (double& s : samples) s -= mean;
}

void ApplyFades(std::vector<double>& samples, double fadeInSeconds, double fadeOutSeconds) {
    const std::size_t n = samples.size();
    if (n < 2) {
        std::fill(samples.begin(), samples.end(), 0.0);
        return;
    }
    auto ramp = [](std::size_t i, std::size_t len) {
        return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(len));
    };
    // The bound n / 2 keeps the two ramps from overlapping, and the early exit above keeps that
    // bound at 1 or more, as std::clamp needs.
    std::size_t in = std::clamp<std::size_t>(static_cast<std::size_t>(SampleCount(fadeInSeconds)), 1, n / 2);
    std::size_t out =
        std::clamp<std::size_t>(static_cast<std::size_t>(SampleCount(fadeOutSeconds)), 1, n / 2);
    std::vector<double> gain(n, 1.0);
    for (std::size_t i = 0; i < in; ++i) gain[i] = ramp(i, in);
    for (std::size_t i = 0; i < out; ++i) gain[n - 1 - i] = std::min(gain[n - 1 - i], ramp(i, out));
    // Fading skews the mean slightly; take it out in proportion to the gain so the ends stay at zero.
    double sum = 0.0;
    double weight = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        samples[i] *= gain[i];
        sum += samples[i];
        weight += gain[i];
    }
    const double offset = sum / weight;
    for (std::size_t i = 0; i < n; ++i) samples[i] -= offset * gain[i];
}

void NormalisePeak(std::vector<double>& samples, double peakDb) {
    double peak = 0.0;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    if (peak < 1e-12) return;
    // With a peak of 0.25 and peakDb of -6, the gain is about 0.501 / 0.25, or 2.0.
    const double gain = DbToGain(peakDb) / peak;
    for (double& s : samples) s *= gain;
}

}  // namespace soundgen

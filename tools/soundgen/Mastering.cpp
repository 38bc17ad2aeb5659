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

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

void RemoveDc(std::vector<double>& samples) {
    if (samples.empty()) return;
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
    std::size_t in = std::clamp<std::size_t>(static_cast<std::size_t>(SampleCount(fadeInSeconds)), 1, n / 2);
    std::size_t out = std::clamp<std::size_t>(static_cast<std::size_t>(SampleCount(fadeOutSeconds)), 1, n / 2);
    for (std::size_t i = 0; i < in; ++i) samples[i] *= ramp(i, in);
    for (std::size_t i = 0; i < out; ++i) samples[n - 1 - i] *= ramp(i, out);
}

void NormalisePeak(std::vector<double>& samples, double peakDb) {
    double peak = 0.0;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    if (peak < 1e-12) return;
    const double gain = DbToGain(peakDb) / peak;
    for (double& s : samples) s *= gain;
}

}  // namespace soundgen

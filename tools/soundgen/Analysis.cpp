/*
 * Measures a finished mono clip so that sounds can be compared by numbers. Analyze gathers peak,
 * RMS and DC offset in one pass, then has Centroid and DecayTime walk the samples again for
 * brightness and ringing time. FormatStats turns the result into one aligned line of text. Nothing
 * is kept between calls.
 */
#include "soundgen/Analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

namespace soundgen {

namespace {

constexpr std::size_t kFrame = 2048;
constexpr std::size_t kHop = 512;
constexpr double kDecayWindow = 0.010;
constexpr double kDecayFloorDb = -30.0;

// Full scale 1.0 gives 0 dB and 0.5 about -6.02 dB. Silence would give minus infinity, so tiny
// values map to -999, the same figure ClipStats starts with.
double ToDb(double linear) {
    return linear > 1e-12 ? 20.0 * std::log10(linear) : -999.0;
}

// In-place radix-2 transform; the length must be a power of two, which kFrame is. The first loop
// puts the elements in bit-reversed order, swapping only when i < j so that no pair is swapped
// back. The second merges blocks of doubling length.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                std::complex<double> u = a[i + k];
                std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

double Centroid(const std::vector<double>& x, int sampleRate) {
    std::vector<double> window(kFrame);
    for (std::size_t i = 0; i < kFrame; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kFrame);
    double weighted = 0.0;
    double total = 0.0;
    std::vector<std::complex<double>> buf(kFrame);
    // The first frame is always taken, so even a very short clip is measured, padded with zeros.
    // Later frames need more than half their length inside the clip: 3000 samples give starts 0,
    // 512, 1024 and 1536.
    for (std::size_t start = 0; start == 0 || start + kFrame / 2 < x.size(); start += kHop) {
        for (std::size_t i = 0; i < kFrame; ++i)
            buf[i] = start + i < x.size() ? x[start + i] * window[i] : 0.0;
        Fft(buf);
        // Bin 0 is the constant offset and would drag the average down; the upper half mirrors the
        // lower for real input. At 44100 Hz bin 100 stands for about 2153 Hz.
        for (std::size_t k = 1; k < kFrame / 2; ++k) {
            double mag = std::abs(buf[k]);
            weighted += mag * static_cast<double>(k) * sampleRate / kFrame;
            total += mag;
        }
    }
    return total > 0.0 ? weighted / total : 0.0;
}

double DecayTime(const std::vector<double>& x, int sampleRate) {
    const auto win = static_cast<std::size_t>(std::max(1.0, kDecayWindow * sampleRate));
    std::vector<double> levels;
    for (std::size_t start = 0; start < x.size(); start += win) {
        double sum = 0.0;
        std::size_t end = std::min(x.size(), start + win);
        for (std::size_t i = start; i < end; ++i) sum += x[i] * x[i];
        // Divides by the real count, so a short last window is not made to look quieter.
        levels.push_back(std::sqrt(sum / static_cast<double>(end - start)));
    }
    if (levels.empty()) return 0.0;
    auto loudest = std::max_element(levels.begin(), levels.end());
    const double floor = *loudest * std::pow(10.0, kDecayFloorDb / 20.0);
    // The search runs to the end of the clip, so a quiet gap followed by a louder part still
    // counts as ringing.
    auto last = loudest;
    for (auto it = loudest; it != levels.end(); ++it)
        if (*it >= floor) last = it;
    return static_cast<double>(last - loudest) * kDecayWindow;
}

}  // namespace

ClipStats Analyze(const std::vector<double>& mono, int sampleRate) {
    ClipStats stats;
    // Keeps the divisions below away from zero; the caller gets the default stats.
    if (mono.empty() || sampleRate <= 0) return stats;
    double sumSq = 0.0;
    double sum = 0.0;
    for (double s : mono) {
        stats.peak = std::max(stats.peak, std::abs(s));
        sumSq += s * s;
        sum += s;
    }
    const auto n = static_cast<double>(mono.size());
    stats.seconds = n / sampleRate;
    stats.peakDb = ToDb(stats.peak);
    stats.rmsDb = ToDb(std::sqrt(sumSq / n));
    stats.dcOffset = sum / n;
    stats.centroidHz = Centroid(mono, sampleRate);
    stats.decaySeconds = DecayTime(mono, sampleRate);
    return stats;
}

std::string FormatStats(const std::string& name, const ClipStats& stats) {
    char line[200];
    std::snprintf(
        line, sizeof line, "%-12s %7.3f s  peak %6.2f dB  rms %6.2f dB  centroid %7.0f Hz  decay %6.3f s",
        name.c_str(), stats.seconds, stats.peakDb, stats.rmsDb, stats.centroidHz, stats.decaySeconds);
    return line;
}

}  // namespace soundgen

/*
 * Mixes a reverberated copy of the input with the dry signal, one sample per call. Each Process
 * call adds up the combs, passes the sum through the all-passes in turn and blends the result by
 * mix. The delay lines persist between calls, so one object should serve one signal.
 */
#include "soundgen/Reverb.h"

#include <algorithm>

namespace soundgen {

namespace {

// Mutually prime lengths (in samples at 44.1 kHz) keep the echoes from lining up into a buzz.
constexpr int kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491};
constexpr int kAllPassLengths[] = {556, 441, 341};
constexpr double kAllPassGain = 0.5;
constexpr double kWetScale = 0.18;

}  // namespace

Reverb::Reverb(const ReverbSettings& settings) : settings_(settings), feedback_(0.7 + 0.27 * settings.size) {
    // A size of 0.5 gives a scale of 0.8, so the 1116 comb becomes 892 samples, and a feedback of
    // 0.835. Even at size 1 the feedback is 0.97, below 1, so the tail dies away. The floor of 1
    // keeps the modulo in Process from dividing by zero.
    double scale = 0.4 + 0.8 * settings.size;
    for (int len : kCombLengths)
        combs_.push_back({std::vector<double>(static_cast<std::size_t>(std::max(1.0, len * scale)), 0.0)});
    for (int len : kAllPassLengths)
        allPasses_.push_back(
            {std::vector<double>(static_cast<std::size_t>(std::max(1.0, len * scale)), 0.0)});
}

double Reverb::Process(double x) {
    double wet = 0.0;
    for (Comb& c : combs_) {
        double out = c.line[c.pos];
        // Smooths what is fed back, so higher damping dulls each further echo.
        c.store = out * (1.0 - settings_.damping) + c.store * settings_.damping;
        c.line[c.pos] = x + c.store * feedback_;
        c.pos = (c.pos + 1) % c.line.size();
        wet += out;
    }
    for (AllPass& a : allPasses_) {
        double delayed = a.line[a.pos];
        double out = delayed - wet;
        a.line[a.pos] = wet + delayed * kAllPassGain;
        a.pos = (a.pos + 1) % a.line.size();
        wet = out;
    }
    return x * (1.0 - settings_.mix) + wet * kWetScale * settings_.mix;
}

}  // namespace soundgen

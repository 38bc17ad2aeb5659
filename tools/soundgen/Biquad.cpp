/*
 * Filters a signal one sample at a time. SetCutoff works out the coefficients for the chosen type,
 * and Process applies them to the new sample and the last two inputs and outputs. Changing the
 * cutoff leaves that history alone, so a sweep continues without a restart. Before the first
 * SetCutoff the input passes through unchanged.
 */
#include "soundgen/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

void Biquad::SetCutoff(double hz, double sampleRate) {
    // Keep clear of Nyquist where the coefficients become unstable.
    double f = std::clamp(hz, 10.0, sampleRate * 0.45);
    double w = 2.0 * std::numbers::pi * f / sampleRate;
    double cosw = std::cos(w);
    double alpha = std::sin(w) / (2.0 * q_);
    double a0 = 1.0 + alpha;
    switch (type_) {
        case FilterType::LowPass:
            b0_ = (1.0 - cosw) / 2.0;
            b1_ = 1.0 - cosw;
            b2_ = b0_;
            break;
        case FilterType::HighPass:
            b0_ = (1.0 + cosw) / 2.0;
            b1_ = -(1.0 + cosw);
            b2_ = b0_;
            break;
        case FilterType::BandPass:  // constant 0 dB peak gain
            b0_ = alpha;
            b1_ = 0.0;
            b2_ = -alpha;
            break;
    }
    // Normalised once here, so Process needs no division.
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
    a1_ = -2.0 * cosw / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Biquad::Process(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

}  // namespace soundgen

#pragma once

#include "soundgen/Recipe.h"

namespace soundgen {

// Second-order filter using the well-known audio cookbook coefficients; the cutoff may be moved
// while running, which is how filter sweeps are made.
class Biquad {
public:
    Biquad(FilterType type, double q) : type_(type), q_(q) {}

    void SetCutoff(double hz, double sampleRate);
    double Process(double x);

private:
    FilterType type_;
    double q_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace soundgen

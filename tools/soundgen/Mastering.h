#pragma once

#include <vector>

namespace soundgen {

double DbToGain(double db);

// Strips any constant offset: a one-pole high-pass at a few hertz, then the leftover mean.
void RemoveDc(std::vector<double>& samples);

// Raised-cosine ramps at both ends so a clip starts and stops exactly at zero, mean kept at zero.
void ApplyFades(std::vector<double>& samples, double fadeInSeconds, double fadeOutSeconds);

// Scales so the largest absolute sample sits at peakDb below full scale; silence stays silent.
void NormalisePeak(std::vector<double>& samples, double peakDb);

}  // namespace soundgen

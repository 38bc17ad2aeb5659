#pragma once

#include <cstdint>
#include <vector>

#include "soundgen/Recipe.h"

namespace soundgen {

// How long one rendering of a layer lasts. The envelope holds until `hold`, then releases;
// `length` is the total rendered time. A non-zero `pitch` replaces the layer's own frequency
// (scaled by its ratio), which is how music voices play notes.
struct LayerTiming {
    double hold = 0.0;
    double length = 0.0;
    double pitch = 0.0;
    std::uint32_t salt = 0;
};

// Envelope level at time t for a note held until `hold`; 0 once the release has run out.
double EnvelopeLevel(const Envelope& env, double t, double hold);

// One cycle of a basic wave at phase in [0, 1); dt is the phase step per sample, used to round
// off the hard edges of square, pulse and saw so high notes do not alias.
double BasicWave(Wave wave, double phase, double dt, double duty);

std::vector<double> RenderLayer(const Layer& layer, const LayerTiming& timing);

inline int SampleCount(double seconds) {
    return static_cast<int>(seconds * kSampleRate + 0.5);
}

}  // namespace soundgen

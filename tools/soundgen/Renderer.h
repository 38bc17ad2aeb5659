#pragma once

#include <vector>

#include "soundgen/Recipe.h"

namespace soundgen {

// A finished mono clip at kSampleRate: DC removed, faded at both ends, peak-normalised.
std::vector<double> RenderSound(const Sound& sound, double peakDb);

// Exactly one loop of the music. The score is played twice through the effects and the second
// pass is kept, so notes and echoes that ring past the loop end are already heard at its start
// and the end joins the start seamlessly.
std::vector<double> RenderMusic(const Music& music);

}  // namespace soundgen

#pragma once

#include <string>
#include <vector>

namespace soundgen {

struct ClipStats {
    double seconds = 0.0;
    double peak = 0.0;  // linear, full scale = 1
    double peakDb = -999.0;
    double rmsDb = -999.0;
    double dcOffset = 0.0;
    double centroidHz = 0.0;  // magnitude-weighted over the whole clip
    // From the loudest 10 ms to the last 10 ms still within 30 dB of it: how long the clip rings.
    double decaySeconds = 0.0;
};

ClipStats Analyze(const std::vector<double>& mono, int sampleRate);

std::string FormatStats(const std::string& name, const ClipStats& stats);

}  // namespace soundgen

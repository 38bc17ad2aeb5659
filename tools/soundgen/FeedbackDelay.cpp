#include "soundgen/FeedbackDelay.h"

#include <algorithm>

#include "soundgen/Synth.h"

namespace soundgen {

FeedbackDelay::FeedbackDelay(const DelaySpec& spec)
    : spec_(spec), line_(static_cast<std::size_t>(std::max(1, SampleCount(spec.time))), 0.0) {}

double FeedbackDelay::Process(double x) {
    double echo = line_[pos_];
    line_[pos_] = x + spec_.feedback * echo;
    pos_ = (pos_ + 1) % line_.size();
    return x + spec_.mix * echo;
}

}  // namespace soundgen

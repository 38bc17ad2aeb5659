/*
 * Uses a ring buffer one delay time long: the slot read as the echo is then overwritten with the
 * input plus the fed-back echo.
 */
#include "soundgen/FeedbackDelay.h"

#include <algorithm>

#include "soundgen/Synth.h"

namespace soundgen {

FeedbackDelay::FeedbackDelay(const DelaySettings& settings)
    : settings_(settings), line_(static_cast<std::size_t>(std::max(1, SampleCount(settings.time))), 0.0) {}

double FeedbackDelay::Process(double x) {
    double echo = line_[pos_];
    line_[pos_] = x + settings_.feedback * echo;
    pos_ = (pos_ + 1) % line_.size();
    return x + settings_.mix * echo;
}

}  // namespace soundgen

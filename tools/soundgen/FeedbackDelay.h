#pragma once

#include <vector>

#include "soundgen/Recipe.h"

namespace soundgen {

// Echo with feedback, mixed over the dry signal.
class FeedbackDelay {
public:
    explicit FeedbackDelay(const DelaySettings& settings);

    double Process(double x);

private:
    DelaySettings settings_;
    std::vector<double> line_;
    std::size_t pos_ = 0;
};

}  // namespace soundgen

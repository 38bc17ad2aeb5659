#pragma once

#include <vector>

#include "soundgen/Recipe.h"

namespace soundgen {

// A small room: parallel damped combs into series all-passes (the classic Schroeder layout).
class Reverb {
public:
    explicit Reverb(const ReverbSettings& settings);

    double Process(double x);

private:
    struct Comb {
        std::vector<double> line;
        std::size_t pos = 0;
        double store = 0.0;
    };
    struct AllPass {
        std::vector<double> line;
        std::size_t pos = 0;
    };

    ReverbSettings settings_;
    double feedback_;
    std::vector<Comb> combs_;
    std::vector<AllPass> allPasses_;
};

}  // namespace soundgen

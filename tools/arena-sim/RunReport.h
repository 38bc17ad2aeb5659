#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Script/RunTally.h"

namespace engine {
class World;
}  // namespace engine

// What a headless run did, second by second of game time, and how it ended: the population,
// the economy and the health of both sides, for balancing and for the plots.
class RunReport {
public:
    struct Sample {
        double t = 0;      // run time, seconds
        double clock = 0;  // the battle's game clock
        uint32_t level = 0;
        size_t enemies = 0, projectiles = 0, pickups = 0, plants = 0;
        uint32_t sun = 0;
        int64_t spend = 0;
        double damage = 0;  // damage dealt so far
        uint32_t playerLevel = 0;
        float health = 0, maxHealth = 0, houseHealth = 0;
        uint64_t cardsUsed = 0;
    };
    struct Summary {
        double survival = 0;  // run time until the game over, or the whole run
        bool gameOver = false;
        uint64_t score = 0;
        std::array<uint64_t, RunTally::kEnemyKinds> kills{};
        uint64_t sunEarned = 0;
        int64_t sunSpent = 0;
        uint64_t seed = 0;
        double startClock = 0;
    };

    RunReport(uint64_t seed, double startClock) {
        summary_.seed = seed;
        summary_.startClock = startClock;
    }

    // Called after every frame with the run time so far; takes a sample at each whole second.
    void AfterFrame(engine::World& world, double elapsed);
    // Sun given from outside the battle (the runner's --sun) is not an earning.
    void Rebase();
    // The end of the run: the last sample and the summary.
    void Finish(engine::World& world, double elapsed);

    const std::vector<Sample>& samples() const { return samples_; }
    const Summary& summary() const { return summary_; }
    std::string Json() const;

private:
    Sample Take(engine::World& world, double elapsed) const;

    std::vector<Sample> samples_;
    Summary summary_;
    double nextSample_ = 0;
    bool started_ = false;
    uint64_t lastPurse_ = 0;  // sun in hand plus sun spent, to tell earnings from spending
};

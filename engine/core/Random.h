#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// The game's one random generator: xoshiro256** seeded through SplitMix64, with the mapping to
// ranges written here, so a seed gives the same sequence with every compiler and standard library
// (std::uniform_*_distribution does not promise that).
//
// Seeding: the global generator starts from kDefaultSeed, so anything that forgets to seed is still
// reproducible. The game's startup calls Random::InitState(Random::ClockSeed()); tests and headless
// runs call Random::InitState with a fixed seed. The global generator is meant for the single game
// thread only.
class Random {
public:
    static constexpr uint64_t kDefaultSeed = 0x5EED5EED5EED5EEDULL;

    explicit Random(uint64_t seed = kDefaultSeed) { Seed(seed); }

    void Seed(uint64_t seed);

    uint64_t NextU64();
    uint32_t NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }

    // Uniform integer in [0, bound); 0 when bound is 0. Unbiased (Lemire's multiply and reject).
    uint32_t Below(uint32_t bound);

    // Uniform integer in [min, max): max itself is never returned. Returns min when max <= min.
    int Range(int min, int max);

    // Uniform float between min and max with both ends reachable. If min > max the result still
    // lies between them. Bounds are expected to be finite.
    float Range(float min, float max);

    // Uniform float in [0, 1], both ends included.
    float Value();

    // Uniform point in the unit disc (boundary included). Rejection sampling keeps it free of
    // sin/cos, whose last bits differ between maths libraries.
    Vec2 InsideUnitCircle();

    // Value() is kUnitSteps + 1 evenly spaced floats; UnitFromStep maps a step in [0, kUnitSteps]
    // to [0, 1] and MapToRange places such a fraction between min and max, hitting both exactly at
    // 0 and 1. Exposed so the end points can be checked without drawing millions of numbers.
    static constexpr uint32_t kUnitSteps = 1u << 24;
    static float UnitFromStep(uint32_t step);
    static float MapToRange(float min, float max, float t);

    // The generator the game uses everywhere.
    static Random& Global();
    static void InitState(uint64_t seed) { Global().Seed(seed); }
    // A seed that differs from run to run, for the game's startup.
    static uint64_t ClockSeed();

    static int RangeInt(int min, int max) { return Global().Range(min, max); }
    static float RangeFloat(float min, float max) { return Global().Range(min, max); }
    static float value() { return Global().Value(); }

    // The generator's whole state, for checking that two runs drew the same numbers.
    const std::array<uint64_t, 4>& state() const { return state_; }

private:
    std::array<uint64_t, 4> state_{};
};

}  // namespace engine

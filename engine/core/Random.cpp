#include "engine/core/Random.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(uint64_t seed) {
    // SplitMix64 is a bijection of its counter, so the four words can never all be zero.
    for (uint64_t& word : state_) word = SplitMix64(seed);
}

uint64_t Random::NextU64() {
    const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

uint32_t Random::Below(uint32_t bound) {
    if (bound == 0) return 0;
    uint64_t m = uint64_t{NextU32()} * bound;
    auto low = static_cast<uint32_t>(m);
    if (low < bound) {
        // Reject the few low products that would make some results one draw more likely.
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = uint64_t{NextU32()} * bound;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<uint32_t>(int64_t{max} - min);
    return static_cast<int>(int64_t{min} + Below(span));
}

float Random::UnitFromStep(uint32_t step) {
    return static_cast<float>(std::min(step, kUnitSteps)) / static_cast<float>(kUnitSteps);
}

float Random::MapToRange(float min, float max, float t) {
    // Both products are exact in double (24-bit values times a 25-bit fraction), so t = 0 and
    // t = 1 give min and max exactly and every result stays between them.
    const double td = t;
    return static_cast<float>(double{min} * (1.0 - td) + double{max} * td);
}

float Random::Value() {
    return UnitFromStep(Below(kUnitSteps + 1));
}

float Random::Range(float min, float max) {
    return MapToRange(min, max, Value());
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const float x = Range(-1.f, 1.f);
        const float y = Range(-1.f, 1.f);
        if (x * x + y * y <= 1.f) return {x, y};
    }
}

Random& Random::Global() {
    static Random global;
    return global;
}

uint64_t Random::ClockSeed() {
    uint64_t mix = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    mix ^= Rotl(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()), 32);
    return SplitMix64(mix);
}

}  // namespace engine

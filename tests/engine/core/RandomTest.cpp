/*
 * Checks Random in three ways: exact outputs for a known seed, exact end points of the float
 * mapping, and statistical spread of the draws. Seeds are fixed, so even the statistical tests
 * give the same result on each run, and their bounds only need room for one particular sequence.
 * Several tests run two equally seeded generators side by side; these agree only while both make
 * the same kinds of calls in the same order, because draws advance the state.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace engine {
namespace {

// Pearson's statistic of observed counts against equal expected counts.
double ChiSquare(const std::vector<int>& counts, int draws) {
    // With 100000 draws in 10 buckets each expects 10000, so a bucket holding 10100 adds 100 * 100
    // / 10000 = 1 to the sum.
    const double expected = static_cast<double>(draws) / static_cast<double>(counts.size());
    double sum = 0;
    for (int c : counts) sum += (c - expected) * (c - expected) / expected;
    return sum;
}

TEST(RandomTest, SequenceForASeedNeverChanges) {
    // Replays and tests depend on these; they come from a separate implementation of SplitMix64
    // seeding and xoshiro256** written from the published reference code.
    Random r(42);
    EXPECT_EQ(r.NextU64(), 0x15780b2e0c2ec716ULL);
    EXPECT_EQ(r.NextU64(), 0x6104d9866d113a7eULL);
    EXPECT_EQ(r.NextU64(), 0xae17533239e499a1ULL);
    EXPECT_EQ(r.NextU64(), 0xecb8ad4703b360a1ULL);
}

TEST(RandomTest, SameSeedSameDrawsAndReseedRestarts) {
    Random a(1234), b(1234), other(1235);
    std::vector<float> first;
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        const int ia = a.Range(0, 1000);
        const float fa = a.Range(-5.f, 5.f);
        const Vec2 pa = a.InsideUnitCircle();
        EXPECT_EQ(ia, b.Range(0, 1000));
        EXPECT_EQ(fa, b.Range(-5.f, 5.f));
        EXPECT_EQ(pa, b.InsideUnitCircle());
        // A single different draw in the 50 rounds is enough; equal values now and then are
        // normal.
        differs = differs || other.Range(0, 1000) != ia;
        first.push_back(fa);
    }
    EXPECT_TRUE(differs) << "a neighbouring seed gave the same sequence";

    // Starting from another seed shows that Seed() replaces the old state completely.
    Random c(99);
    c.Seed(1234);
    for (int i = 0; i < 50; ++i) {
        // The results of this call and of InsideUnitCircle() are unused, but the calls must stay:
        // they move the state on as in the first loop, so that the float draws line up.
        c.Range(0, 1000);
        EXPECT_EQ(c.Range(-5.f, 5.f), first[static_cast<size_t>(i)]);
        c.InsideUnitCircle();
    }
}

struct IntRangeCase {
    int min, max;
};

class RandomIntRange : public ::testing::TestWithParam<IntRangeCase> {};

// An empty or reversed range, such as 5..5 or 7..2, returns min. Small ranges must also produce
// each of their values; with 4000 draws over at most 16 values, a miss points to an unreachable
// value rather than bad luck.
TEST_P(RandomIntRange, StaysInHalfOpenRangeAndCoversSmallOnes) {
    const auto [min, max] = GetParam();
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        const int v = r.Range(min, max);
        if (max <= min) {
            ASSERT_EQ(v, min);
        } else {
            ASSERT_GE(v, min);
            ASSERT_LT(v, max);
        }
        seen.insert(v);
    }
    // INT_MAX - INT_MIN is 4294967295, which overflows int, so the subtraction is done in 64 bits.
    const int64_t span = int64_t{max} - min;
    if (span > 0 && span <= 16) {
        EXPECT_EQ(static_cast<int64_t>(seen.size()), span);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRange,
                         ::testing::Values(IntRangeCase{0, 1}, IntRangeCase{-3, 3}, IntRangeCase{10, 12},
                                           IntRangeCase{5, 5}, IntRangeCase{7, 2},
                                           IntRangeCase{INT_MAX - 2, INT_MAX},
                                           IntRangeCase{INT_MIN, INT_MIN + 3},
                                           IntRangeCase{INT_MIN, INT_MAX}),
                         [](const ::testing::TestParamInfo<IntRangeCase>& param) {
                             // Turns the range -3..3 into "m3_to_3".
                             const auto name = [](int v) {
                                 // Test names allow no '-'.
                                 std::string text = std::to_string(v);
                                 if (v < 0) text[0] = 'm';
                                 return text;
                             };
                             return name(param.param.min) + "_to_" + name(param.param.max);
                         });

// The width of this range does not fit in int, and a mistake there could confine the results to
// one sign. By chance, 200 draws of a single sign practically never happen.
TEST(RandomTest, FullIntRangeReachesBothSigns) {
    Random r(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        const int v = r.Range(INT_MIN, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, IntegersAreRoughlyUniform) {
    Random r(2024);
    constexpr int kDraws = 100000;
    std::vector<int> counts(10);
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<size_t>(r.Range(0, 10))];
    // 9 degrees of freedom: 27.9 is the 0.1% tail; the bound leaves room on top of that.
    EXPECT_LT(ChiSquare(counts, kDraws), 40.0);
}

TEST(RandomTest, LargeBoundHasNoModuloBias) {
    // With bound 3 * 2^30 a plain "raw % bound" makes the lowest third twice as likely.
    Random r(11);
    constexpr uint32_t kBound = 3u << 30;
    constexpr int kDraws = 30000;
    std::vector<int> thirds(3);
    for (int i = 0; i < kDraws; ++i) {
        const uint32_t v = r.Below(kBound);
        ASSERT_LT(v, kBound);
        // The bound is three blocks of 2^30, so the top two bits of v name its third: 0, 1 or 2.
        ++thirds[v >> 30];
    }
    // A plain modulo would give about 15000, 7500 and 7500 draws, a statistic near 3750, far above
    // this limit.
    EXPECT_LT(ChiSquare(thirds, kDraws), 20.0);
}

// A bound of 0 leaves no valid result, and the answer is 0 instead of a division by zero.
TEST(RandomTest, BelowDegenerateBounds) {
    Random r(5);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(r.Below(0), 0u);
        EXPECT_EQ(r.Below(1), 0u);
    }
}

TEST(RandomTest, FloatMappingHitsBothEndsExactly) {
    EXPECT_EQ(Random::UnitFromStep(0), 0.f);
    EXPECT_EQ(Random::UnitFromStep(Random::kUnitSteps), 1.f);
    EXPECT_EQ(Random::UnitFromStep(Random::kUnitSteps / 2), 0.5f);
    // Steps past kUnitSteps are held at 1.
    EXPECT_EQ(Random::UnitFromStep(UINT32_MAX), 1.f);

    // These pairs are hard on the simple form lo + (hi - lo) * t. For -3e38..3e38 the difference
    // is 6e38, beyond the largest float of about 3.4e38, and with ends of very different size
    // rounding can lose the smaller one.
    const std::vector<std::pair<float, float>> ranges = {{0.1f, 0.7f},     {-1.f, 1.f},     {3.f, 1.f},
                                                         {-1e30f, 1e-30f}, {1e-30f, 1e30f}, {-3e38f, 3e38f},
                                                         {2.5f, 2.5f}};
    for (auto [lo, hi] : ranges) {
        EXPECT_EQ(Random::MapToRange(lo, hi, 0.f), lo) << lo << ".." << hi;
        EXPECT_EQ(Random::MapToRange(lo, hi, 1.f), hi) << lo << ".." << hi;
        const float step = Random::UnitFromStep(1);
        const float nearLow = Random::MapToRange(lo, hi, step);
        const float nearHigh = Random::MapToRange(lo, hi, 1.f - step);
        // One step in from an end may round onto that end but must not pass it. fmin and fmax are
        // needed because 3..1 is reversed.
        for (float v : {nearLow, nearHigh}) {
            EXPECT_GE(v, std::fmin(lo, hi));
            EXPECT_LE(v, std::fmax(lo, hi));
        }
    }
}

TEST(RandomTest, ValueDrawsEveryStepIncludingTheLast) {
    // Value() must pick among all kUnitSteps + 1 steps; with the step mapping checked above this
    // shows 0 and 1 are both reachable without drawing millions of numbers.
    Random a(21), b(21);
    // Equality over 1000 rounds also shows that Value() consumes exactly what one Below() call
    // does; otherwise the two generators would drift apart.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.Value(), Random::UnitFromStep(b.Below(Random::kUnitSteps + 1)));
}

TEST(RandomTest, FloatRangeTwoNeighboursBothDrawn) {
    // Only two floats lie in this range, so an end that is never returned shows up at once.
    Random r(8);
    const float lo = 1.f, hi = std::nextafter(1.f, 2.f);
    int low = 0, high = 0;
    for (int i = 0; i < 400; ++i) {
        const float v = r.Range(lo, hi);
        ASSERT_TRUE(v == lo || v == hi) << v;
        (v == lo ? low : high)++;
    }
    // An even split gives about 200 each with a standard deviation of 10, so 100 is far from
    // chance.
    EXPECT_GT(low, 100);
    EXPECT_GT(high, 100);
}

TEST(RandomTest, FloatRangeDegenerateAndReversed) {
    Random r(9);
    // The starting values lie outside 1..3, so the first draw replaces both.
    float minSeen = 10, maxSeen = -10;
    for (int i = 0; i < 5000; ++i) {
        EXPECT_EQ(r.Range(5.f, 5.f), 5.f);
        const float v = r.Range(3.f, 1.f);
        ASSERT_GE(v, 1.f);
        ASSERT_LE(v, 3.f);
        minSeen = std::fmin(minSeen, v);
        maxSeen = std::fmax(maxSeen, v);
    }
    // About 25 of the 5000 draws should fall within 0.01 of each end, as that is 1/200 of the
    // width.
    EXPECT_LT(minSeen, 1.01f);
    EXPECT_GT(maxSeen, 2.99f);
}

TEST(RandomTest, ValueIsUniformOnTheClosedUnitInterval) {
    Random r(77);
    constexpr int kDraws = 100000;
    std::vector<int> counts(10);
    float minSeen = 1, maxSeen = 0;
    for (int i = 0; i < kDraws; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        minSeen = std::fmin(minSeen, v);
        maxSeen = std::fmax(maxSeen, v);
        // Value() can return exactly 1, which would index bucket 10, so it is counted in the last
        // one.
        ++counts[std::min<size_t>(static_cast<size_t>(v * 10), 9)];
    }
    EXPECT_LT(ChiSquare(counts, kDraws), 40.0);
    EXPECT_LT(minSeen, 1e-3f);
    EXPECT_GT(maxSeen, 1 - 1e-3f);
}

TEST(RandomTest, InsideUnitCircleFillsTheDisc) {
    Random r(31);
    constexpr int kDraws = 20000;
    double sumSquares = 0;
    int quadrants[4] = {};
    for (int i = 0; i < kDraws; ++i) {
        const Vec2 p = r.InsideUnitCircle();
        ASSERT_LE(p.SqrMagnitude(), 1.f);
        sumSquares += p.SqrMagnitude();
        // The signs form a two-bit index: negative x adds 1 and negative y adds 2, so a point with
        // both negative counts in quadrant 3.
        ++quadrants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0)];
    }
    // Uniform over the disc the mean squared radius is 1/2 (2/3 over the square, 1/3 if the radius
    // were uniform).
    EXPECT_NEAR(sumSquares / kDraws, 0.5, 0.02);
    for (int q : quadrants) EXPECT_NEAR(q, kDraws / 4, kDraws / 20);
}

// The shortcuts share one global generator, so InitState comes first to discard whatever earlier
// draws did to it. The reference then repeats the calls in the same order.
TEST(RandomTest, GlobalShortcutsFollowInitState) {
    Random::InitState(555);
    const int i1 = Random::RangeInt(0, 100);
    const float f1 = Random::RangeFloat(-2.f, 2.f);
    const float v1 = Random::value();

    Random reference(555);
    EXPECT_EQ(i1, reference.Range(0, 100));
    EXPECT_EQ(f1, reference.Range(-2.f, 2.f));
    EXPECT_EQ(v1, reference.Value());

    Random::InitState(555);
    EXPECT_EQ(Random::RangeInt(0, 100), i1);
    // Compares addresses: Global() must return the same object, not a copy, or state would not
    // carry over between calls.
    EXPECT_EQ(&Random::Global(), &Random::Global());
}

}  // namespace
}  // namespace engine

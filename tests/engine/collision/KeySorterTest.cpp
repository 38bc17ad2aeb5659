/*
 * Compares KeySorter with std::sort on 64-bit keys of many shapes and amounts. Each case has a
 * count and a function that makes the key for an index, drawing on a small random generator when
 * it needs one. The test builds the keys, sorts a copy the standard way and expects the same
 * result, twice with one sorter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/collision/KeySorter.h"

using engine::KeySorter;

namespace {

// An xorshift step that changes the caller's state. The state must not be zero, since zero would
// stay zero for ever.
uint64_t Mix(uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

struct Case {
    const char* name;
    size_t count;
    std::function<uint64_t(size_t i, uint64_t& rng)> key;
};

// Pair keys as the pass makes them: low id << 32 | high id, ids with generations above bit 22.
uint64_t PairLike(size_t, uint64_t& rng) {
    auto id = [&] {
        return static_cast<uint32_t>(Mix(rng) % 5000) | (static_cast<uint32_t>(Mix(rng) % 3) << 22);
    };
    uint32_t a = id(), b = id();
    // The smaller id goes in the upper half, so both orders of a pair give one key: ids 7 and 3
    // make 3 << 32 | 7.
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

// The counts 255 and 256 lie on either side of the radix threshold. Keys that agree in most of
// their bits, or in all of them, check that digits which do not vary leave the order right.
const Case kCases[] = {
    {"empty", 0, [](size_t, uint64_t& r) { return Mix(r); }},
    {"one", 1, [](size_t, uint64_t& r) { return Mix(r); }},
    {"below the radix threshold", 255, [](size_t, uint64_t& r) { return Mix(r); }},
    {"at the threshold", 256, [](size_t, uint64_t& r) { return Mix(r); }},
    {"random full width", 20000, [](size_t, uint64_t& r) { return Mix(r); }},
    {"pair keys", 9000, PairLike},
    {"many equal", 5000, [](size_t, uint64_t& r) { return Mix(r) % 7; }},
    {"all the same", 3000, [](size_t, uint64_t&) { return uint64_t{0xABCDEF0123456789ull}; }},
    {"ascending", 4000, [](size_t i, uint64_t&) { return uint64_t{i} * 977; }},
    {"descending", 4000, [](size_t i, uint64_t&) { return ~uint64_t{i}; }},
    {"only the top bits differ", 3000, [](size_t, uint64_t& r) { return (Mix(r) >> 60) << 60 | 5; }},
};

class KeySorterTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeySorterTest, SortsAsTheStandardSortDoes) {
    KeySorter sorter;
    // A fixed seed gives the same keys in every run, so a failure can be repeated.
    uint64_t rng = 88172645463325252ull;
    for (int round = 0; round < 2; ++round) {  // again with the buffers of the first round
        std::vector<uint64_t> keys;
        for (size_t i = 0; i < GetParam().count; ++i) keys.push_back(GetParam().key(i, rng));
        std::vector<uint64_t> expected = keys;
        std::sort(expected.begin(), expected.end());
        sorter.Sort(keys);
        EXPECT_EQ(keys, expected) << GetParam().name << ", round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(EachInput, KeySorterTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             // GoogleTest does not accept spaces in test names, so "pair keys"
                             // becomes "pairkeys".
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 if (*c != ' ') name += *c;
                             return name;
                         });

}  // namespace

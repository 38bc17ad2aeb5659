#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Sorts 64-bit keys ascending, in the same order std::sort gives. A crowd touching itself makes
// thousands of pairs each pass: a radix sort of 11-bit digits, which skips the digits every key
// shares (the high generation bits, mostly), costs a few passes over them instead of n log n
// compares. Its buffers are kept, so sorting as many keys again allocates nothing.
class KeySorter {
public:
    void Reserve(size_t keys) { scratch_.reserve(keys); }
    void Sort(std::vector<uint64_t>& keys) {
        const size_t n = keys.size();
        if (n < kRadixFrom) {
            std::sort(keys.begin(), keys.end());
            return;
        }
        for (auto& c : counts_) c.fill(0);
        for (uint64_t k : keys)
            for (size_t d = 0; d < kDigits; ++d) ++counts_[d][Digit(k, d)];
        scratch_.resize(n);
        for (size_t d = 0; d < kDigits; ++d) {
            std::array<uint32_t, kBuckets>& c = counts_[d];
            if (c[Digit(keys[0], d)] == n) continue;  // every key has this digit
            uint32_t at = 0;
            for (uint32_t& bucket : c) {
                const uint32_t here = bucket;
                bucket = at;
                at += here;
            }
            for (uint64_t k : keys) scratch_[c[Digit(k, d)]++] = k;
            keys.swap(scratch_);
        }
    }

private:
    static constexpr size_t kRadixFrom = 256;
    static constexpr size_t kBits = 11, kDigits = (64 + kBits - 1) / kBits, kBuckets = size_t{1} << kBits;
    static size_t Digit(uint64_t k, size_t d) {
        return static_cast<size_t>(k >> (d * kBits)) & (kBuckets - 1);
    }

    std::array<std::array<uint32_t, kBuckets>, kDigits> counts_{};
    std::vector<uint64_t> scratch_;
};

}  // namespace engine

#include "engine/render/WideBlend.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ARENA_WIDE_BLEND 1
#include <immintrin.h>

#include <algorithm>
#endif

namespace engine::wide_blend {

#if ARENA_WIDE_BLEND

#define WIDE __attribute__((target("avx2")))

namespace {

struct Constants {
    __m256i zero, alphaMask, tint, c256, lanes;
};

WIDE inline Constants MakeConstants(Tint t) {
    const auto b = static_cast<short>(t.b), g = static_cast<short>(t.g), r = static_cast<short>(t.r),
               a = static_cast<short>(t.a);
    return {_mm256_setzero_si256(), _mm256_set1_epi32(static_cast<int>(0xFF000000u)),
            _mm256_setr_epi16(b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a), _mm256_set1_epi16(256),
            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)};
}

// Lanes below n (1..8) set.
WIDE inline __m256i FirstLanes(int n, const Constants& k) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), k.lanes);
}

// src onto the pixels at dst whose lanes are set in mask (all of them when kFull); other lanes'
// texels are clear.
template <bool kTint, bool kFull>
WIDE inline void Blend(uint32_t* dst, __m256i src, __m256i mask, const Constants& k) {
    if (_mm256_testz_si256(src, k.alphaMask)) return;  // clear texels stay clear under any tint
    __m256i sLo = _mm256_unpacklo_epi8(src, k.zero), sHi = _mm256_unpackhi_epi8(src, k.zero);
    if constexpr (kTint) {
        sLo = _mm256_srli_epi16(_mm256_mullo_epi16(sLo, k.tint), 8);
        sHi = _mm256_srli_epi16(_mm256_mullo_epi16(sHi, k.tint), 8);
        src = _mm256_packus_epi16(sLo, sHi);
        if (_mm256_testz_si256(src, k.alphaMask)) return;
    }
    auto* d = reinterpret_cast<__m256i*>(dst);
    __m256i opaque = _mm256_cmpeq_epi32(_mm256_and_si256(src, k.alphaMask), k.alphaMask);
    if constexpr (!kFull) opaque = _mm256_or_si256(opaque, _mm256_xor_si256(mask, _mm256_set1_epi32(-1)));
    if (_mm256_movemask_epi8(opaque) == -1) {
        if constexpr (kFull)
            _mm256_storeu_si256(d, src);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), mask, src);
        return;
    }
    // Each pixel's alpha, widened to 0..256, in all four of its 16-bit lanes.
    __m256i a32 = _mm256_srli_epi32(src, 24);
    a32 = _mm256_add_epi32(a32, _mm256_srli_epi32(a32, 7));
    __m256i a16 = _mm256_or_si256(a32, _mm256_slli_epi32(a32, 16));
    __m256i aLo = _mm256_unpacklo_epi32(a16, a16), aHi = _mm256_unpackhi_epi32(a16, a16);
    __m256i dv =
        kFull ? _mm256_loadu_si256(d) : _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), mask);
    __m256i dLo = _mm256_unpacklo_epi8(dv, k.zero), dHi = _mm256_unpackhi_epi8(dv, k.zero);
    __m256i rLo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sLo, aLo),
                                                     _mm256_mullo_epi16(dLo, _mm256_sub_epi16(k.c256, aLo))),
                                    8);
    __m256i rHi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sHi, aHi),
                                                     _mm256_mullo_epi16(dHi, _mm256_sub_epi16(k.c256, aHi))),
                                    8);
    __m256i out = _mm256_or_si256(_mm256_packus_epi16(rLo, rHi), k.alphaMask);
    if constexpr (kFull)
        _mm256_storeu_si256(d, out);
    else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), mask, out);
}

template <bool kTint>
WIDE void TurnedRunOf(uint32_t* dst, int count, const uint32_t* tex, int pitch, int32_t u, int32_t v,
                      int32_t du, int32_t dv, Tint t) {
    const Constants k = MakeConstants(t);
    // Whole texel coordinates as 16-bit pairs, multiplied by (1, pitch) and summed in one step.
    __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(k.lanes, _mm256_set1_epi32(du)));
    __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(k.lanes, _mm256_set1_epi32(dv)));
    const __m256i du8 = _mm256_set1_epi32(8 * du), dv8 = _mm256_set1_epi32(8 * dv);
    const __m256i rowStep = _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(pitch) << 16) | 1u));
    const __m256i high = _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
    const auto* base = reinterpret_cast<const int*>(tex);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i at = _mm256_madd_epi16(_mm256_or_si256(_mm256_srli_epi32(uu, 16), _mm256_and_si256(vv, high)),
                                       rowStep);
        Blend<kTint, true>(dst + i, _mm256_i32gather_epi32(base, at, 4), k.zero, k);
        uu = _mm256_add_epi32(uu, du8);
        vv = _mm256_add_epi32(vv, dv8);
    }
    if (i == count) return;
    const __m256i mask = FirstLanes(count - i, k);
    __m256i at =
        _mm256_madd_epi16(_mm256_or_si256(_mm256_srli_epi32(uu, 16), _mm256_and_si256(vv, high)), rowStep);
    Blend<kTint, false>(dst + i, _mm256_mask_i32gather_epi32(k.zero, base, at, mask, 4), mask, k);
}

// The texels of the eight pixels at lanes' positions uu: for steps under two texels they lie
// within sixteen of the lowest, read as two vectors and picked lane by lane, which costs far
// less than fetching each.
WIDE inline __m256i Pick(const uint32_t* row, int rowLength, __m256i uu, int32_t uFirst, int32_t du,
                         __m256i mask) {
    const int lowest = std::min(uFirst >> 16, (uFirst + 7 * du) >> 16);
    const __m256i at = _mm256_srai_epi32(uu, 16);
    if (du > -131072 && du < 131072 && lowest + 16 <= rowLength) {
        const __m256i rel = _mm256_sub_epi32(at, _mm256_set1_epi32(lowest));
        const auto* p = reinterpret_cast<const __m256i*>(row + lowest);
        const __m256i lo = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(p), rel);
        const __m256i hi = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(p + 1), rel);
        const __m256i texels = _mm256_blendv_epi8(lo, hi, _mm256_cmpgt_epi32(rel, _mm256_set1_epi32(7)));
        return _mm256_and_si256(texels, mask);
    }
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(row), at, mask,
                                       4);
}

template <bool kTint>
WIDE void RowRunOf(uint32_t* dst, int count, const uint32_t* row, int rowLength, int32_t u, int32_t du,
                   Tint t) {
    const Constants k = MakeConstants(t);
    int i = 0;
    if (du == 65536) {
        const uint32_t* src = row + (u >> 16);
        for (; i + 8 <= count; i += 8)
            Blend<kTint, true>(dst + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), k.zero,
                               k);
        if (i == count) return;
        const __m256i mask = FirstLanes(count - i, k);
        Blend<kTint, false>(dst + i, _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask), mask,
                            k);
        return;
    }
    __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(k.lanes, _mm256_set1_epi32(du)));
    const __m256i du8 = _mm256_set1_epi32(8 * du), all = _mm256_set1_epi32(-1);
    for (; i + 8 <= count; i += 8) {
        Blend<kTint, true>(dst + i, Pick(row, rowLength, uu, u + i * du, du, all), k.zero, k);
        uu = _mm256_add_epi32(uu, du8);
    }
    if (i == count) return;
    const __m256i mask = FirstLanes(count - i, k);
    Blend<kTint, false>(dst + i, Pick(row, rowLength, uu, u + i * du, du, mask), mask, k);
}

}  // namespace

bool Available() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

void TurnedRun(uint32_t* dst, int count, const uint32_t* tex, int pitch, int32_t u, int32_t v, int32_t du,
               int32_t dv, Tint t, bool tinted) {
    if (count <= 0) return;
    if (tinted)
        TurnedRunOf<true>(dst, count, tex, pitch, u, v, du, dv, t);
    else
        TurnedRunOf<false>(dst, count, tex, pitch, u, v, du, dv, t);
}

void RowRun(uint32_t* dst, int count, const uint32_t* row, int rowLength, int32_t u, int32_t du, Tint t,
            bool tinted) {
    if (count <= 0) return;
    if (tinted)
        RowRunOf<true>(dst, count, row, rowLength, u, du, t);
    else
        RowRunOf<false>(dst, count, row, rowLength, u, du, t);
}

#else

bool Available() {
    return false;
}
void TurnedRun(uint32_t*, int, const uint32_t*, int, int32_t, int32_t, int32_t, int32_t, Tint, bool) {}
void RowRun(uint32_t*, int, const uint32_t*, int, int32_t, int32_t, Tint, bool) {}

#endif

}  // namespace engine::wide_blend

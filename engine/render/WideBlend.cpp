/*
 * Draws texels onto the opaque frame with AVX2 code, eight pixels to a step. The public functions
 * at the end choose a template instance, which sets up shared vectors once and then walks its
 * pixels in groups of eight, with a masked or padded step for what remains. Turned and straight
 * rows both end in Blend, while two-tone rows have a kernel of their own that mixes two flat
 * colours. Callers have to ask Available() first: without the kernels the same functions are empty
 * and draw nothing, and a processor lacking AVX2 cannot run them.
 */
#include "engine/render/WideBlend.h"

#include "engine/render/TexelRuns.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Left undefined on other targets, where the #if below reads it as 0 and the empty versions at the
// end are built.
#define ARENA_WIDE_BLEND 1
#include <immintrin.h>

#include <algorithm>
#endif

namespace engine::wide_blend {

#if ARENA_WIDE_BLEND

// Lets a single function use AVX2 while the rest of the build keeps its baseline. A helper that
// uses these intrinsics needs the mark too, or it does not compile.
#define WIDE __attribute__((target("avx2")))

namespace {

// Vectors the kernels share, made once per call and passed by reference. c256 is the full weight
// in 16-bit lanes; lanes holds the pixel numbers 0 to 7.
struct Constants {
    __m256i zero, alphaMask, tint, c256, lanes;
};

WIDE inline Constants MakeConstants(Tint t) {
    // The order is b, g, r, a because a texel is 0xAARRGGBB and its lowest byte, blue, comes first
    // when the bytes are widened.
    const auto b = static_cast<short>(t.b), g = static_cast<short>(t.g), r = static_cast<short>(t.r),
               a = static_cast<short>(t.a);
    return {_mm256_setzero_si256(), _mm256_set1_epi32(static_cast<int>(0xFF000000u)),
            _mm256_setr_epi16(b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a), _mm256_set1_epi16(256),
            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)};
}

// Lanes below n (1..8) set.
WIDE inline __m256i FirstLanes(int n, const Constants& k) {
    // For n = 3 the test 3 > lane holds in lanes 0, 1 and 2, which become all ones; the other five
    // become zero.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), k.lanes);
}

// src onto the pixels at dst whose lanes are set in mask (all of them when kFull); other lanes'
// texels are clear. The shortcuts skip clear groups and copy opaque ones; without them every
// lane takes the blend, which gives the same pixels (alpha 0 keeps dst, 255 takes src).
template <bool kTint, bool kFull, bool kShortcuts = true>
WIDE inline void Blend(uint32_t* dst, __m256i src, __m256i mask, const Constants& k) {
    if (kShortcuts && _mm256_testz_si256(src, k.alphaMask)) return;  // clear texels stay clear under any tint
    __m256i sLo = _mm256_unpacklo_epi8(src, k.zero), sHi = _mm256_unpackhi_epi8(src, k.zero);
    if constexpr (kTint) {
        // A channel of 255 times a tint of 256 is 65280, which still fits 16 unsigned bits, and
        // the shift gives 255 back. A tint of 128 turns 200 into 100. The tinted halves are kept
        // for the blend below.
        sLo = _mm256_srli_epi16(_mm256_mullo_epi16(sLo, k.tint), 8);
        sHi = _mm256_srli_epi16(_mm256_mullo_epi16(sHi, k.tint), 8);
        // Packing works within each 128-bit half, just as the unpacking did, so the pixels return
        // to their places.
        src = _mm256_packus_epi16(sLo, sHi);
        // Tinting can clear a group that was not clear before: alpha 1 under a tint of 128 becomes
        // 0.
        if (kShortcuts && _mm256_testz_si256(src, k.alphaMask)) return;
    }
    auto* d = reinterpret_cast<__m256i*>(dst);
    if constexpr (kShortcuts) {
        __m256i opaque = _mm256_cmpeq_epi32(_mm256_and_si256(src, k.alphaMask), k.alphaMask);
        // Lanes outside the mask count as opaque here, so they cannot prevent the copy; the masked
        // store leaves their pixels alone.
        if constexpr (!kFull) opaque = _mm256_or_si256(opaque, _mm256_xor_si256(mask, _mm256_set1_epi32(-1)));
        if (_mm256_movemask_epi8(opaque) == -1) {
            if constexpr (kFull)
                _mm256_storeu_si256(d, src);
            else
                _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), mask, src);
            return;
        }
    }
    // Each pixel's alpha, widened to 0..256, in all four of its 16-bit lanes.
    __m256i a32 = _mm256_srli_epi32(src, 24);
    // Adding the top bit maps 255 to 256 and 128 to 129 and keeps 0 to 127 as they are. Without it
    // a solid texel would let a little of dst through.
    a32 = _mm256_add_epi32(a32, _mm256_srli_epi32(a32, 7));
    __m256i a16 = _mm256_or_si256(a32, _mm256_slli_epi32(a32, 16));
    // Doubling each pixel's pair of weights fills its four channel lanes, in the same order as the
    // unpacked bytes of sLo and sHi.
    __m256i aLo = _mm256_unpacklo_epi32(a16, a16), aHi = _mm256_unpackhi_epi32(a16, a16);
    __m256i dv =
        kFull ? _mm256_loadu_si256(d) : _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), mask);
    __m256i dLo = _mm256_unpacklo_epi8(dv, k.zero), dHi = _mm256_unpackhi_epi8(dv, k.zero);
    // The two weights add up to 256, so a sum is at most 255 * 256 = 65280 and cannot overflow.
    // With src 200, dst 100 and alpha 128 (weight 129): 25800 + 12700 = 38500, and the shift gives
    // 150.
    __m256i rLo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sLo, aLo),
                                                     _mm256_mullo_epi16(dLo, _mm256_sub_epi16(k.c256, aLo))),
                                    8);
    __m256i rHi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sHi, aHi),
                                                     _mm256_mullo_epi16(dHi, _mm256_sub_epi16(k.c256, aHi))),
                                    8);
    // The alpha lanes were blended along with the colours, so alpha is set back to 255 to keep the
    // frame opaque.
    __m256i out = _mm256_or_si256(_mm256_packus_epi16(rLo, rHi), k.alphaMask);
    if constexpr (kFull)
        _mm256_storeu_si256(d, out);
    else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), mask, out);
}

// The last, partial group of a run: whole where the frame row goes on (its lanes past the run
// hold clear texels, so those pixels are stored back as they were; the row is this thread's),
// which costs less than the masked store.
template <bool kTint, bool kShortcuts = true>
WIDE inline void BlendLast(uint32_t* dst, int room, __m256i texels, __m256i mask, const Constants& k) {
    // With room under 8 the frame row ends inside this group, and a whole store would write beyond
    // it.
    if (room >= 8)
        Blend<kTint, true, kShortcuts>(dst, texels, k.zero, k);
    else
        Blend<kTint, false, kShortcuts>(dst, texels, mask, k);
}

// Rows of small turned sprites mix clear, edge and solid texels in most groups of eight, where
// the shortcuts for all-clear and all-opaque groups cost more in missed branches than they save.
constexpr bool kShortcutsTurned = false;
template <bool kTint>
WIDE void TurnedRunsOf(const Walk* rows, int n, const uint32_t* tex, int pitch, Tint t) {
    const Constants k = MakeConstants(t);
    // Whole texel coordinates as 16-bit pairs, multiplied by (1, pitch) and summed in one step.
    const __m256i rowStep = _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(pitch) << 16) | 1u));
    // Keeps the whole part of v in the upper 16 bits, where the multiply by pitch expects it.
    const __m256i high = _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
    const auto* base = reinterpret_cast<const int*>(tex);
    for (const Walk* r = rows; r < rows + n; ++r) {
        // Each lane starts at its own 16.16 position, u + lane * du, and later moves on by eight
        // steps at once.
        __m256i uu =
            _mm256_add_epi32(_mm256_set1_epi32(r->u), _mm256_mullo_epi32(k.lanes, _mm256_set1_epi32(r->du)));
        __m256i vv =
            _mm256_add_epi32(_mm256_set1_epi32(r->v), _mm256_mullo_epi32(k.lanes, _mm256_set1_epi32(r->dv)));
        const __m256i du8 = _mm256_set1_epi32(8 * r->du), dv8 = _mm256_set1_epi32(8 * r->dv);
        uint32_t* dst = r->dst;
        int i = 0;
        for (; i + 8 <= r->count; i += 8) {
            // The low half holds the whole part of u and the high half that of v. For u = 5, v = 3
            // and a pitch of 256 the sum is 5 * 1 + 3 * 256 = 773. The halves are multiplied as
            // signed 16-bit numbers, hence the limits on coordinates and pitch.
            __m256i at = _mm256_madd_epi16(
                _mm256_or_si256(_mm256_srli_epi32(uu, 16), _mm256_and_si256(vv, high)), rowStep);
            // k.zero fills the place of the mask, which a full group does not read.
            Blend<kTint, true, kShortcutsTurned>(dst + i, _mm256_i32gather_epi32(base, at, 4), k.zero, k);
            uu = _mm256_add_epi32(uu, du8);
            vv = _mm256_add_epi32(vv, dv8);
        }
        if (i == r->count) continue;
        const __m256i mask = FirstLanes(r->count - i, k);
        __m256i at = _mm256_madd_epi16(_mm256_or_si256(_mm256_srli_epi32(uu, 16), _mm256_and_si256(vv, high)),
                                       rowStep);
        // The masked gather reads no texel for lanes past the run, whose positions may lie outside
        // the texture. Those lanes come out clear, as BlendLast needs.
        BlendLast<kTint, kShortcutsTurned>(dst + i, r->room - i,
                                           _mm256_mask_i32gather_epi32(k.zero, base, at, mask, 4), mask, k);
    }
}

// The texels of the eight pixels at lanes' positions uu: for steps under two texels they lie
// within sixteen of the lowest, read as two vectors and picked lane by lane, which costs far
// less than fetching each.
WIDE inline __m256i Pick(const uint32_t* row, int rowLength, __m256i uu, int32_t uFirst, int32_t du,
                         __m256i mask) {
    // A negative du walks the row backwards, so the lowest position may be the last lane's and not
    // the first's.
    const int lowest = std::min(uFirst >> 16, (uFirst + 7 * du) >> 16);
    const __m256i at = _mm256_srai_epi32(uu, 16);
    // 131072 is two texels in 16.16. Seven steps below that span less than 14 texels, so the
    // offsets from lowest are at most 14 and fit two vectors. The last test keeps the
    // sixteen-texel read from passing rowLength.
    if (du > -131072 && du < 131072 && lowest + 16 <= rowLength) {
        const __m256i rel = _mm256_sub_epi32(at, _mm256_set1_epi32(lowest));
        const auto* p = reinterpret_cast<const __m256i*>(row + lowest);
        // The permute uses the low three bits of an offset. Offset 10 picks lane 2 from both
        // vectors, and the blend below takes the one from hi because 10 is above 7.
        const __m256i lo = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(p), rel);
        const __m256i hi = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(p + 1), rel);
        const __m256i texels = _mm256_blendv_epi8(lo, hi, _mm256_cmpgt_epi32(rel, _mm256_set1_epi32(7)));
        return _mm256_and_si256(texels, mask);
    }
    // Larger steps, and groups near the end of the row, fetch lane by lane and only where mask is
    // set.
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(row), at, mask,
                                       4);
}

template <bool kTint>
WIDE void RowRunOf(uint32_t* dst, int count, int room, const uint32_t* row, int rowLength, int32_t u,
                   int32_t du, Tint t) {
    const Constants k = MakeConstants(t);
    int i = 0;
    // At exactly one texel per pixel the fraction of u never changes, so pixel i takes texel (u >>
    // 16) + i and the texels can be loaded as they lie.
    if (du == 65536) {
        const uint32_t* src = row + (u >> 16);
        for (; i + 8 <= count; i += 8)
            Blend<kTint, true>(dst + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), k.zero,
                               k);
        if (i == count) return;
        const __m256i mask = FirstLanes(count - i, k);
        BlendLast<kTint>(dst + i, room - i,
                         _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask), mask, k);
        return;
    }
    __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(k.lanes, _mm256_set1_epi32(du)));
    const __m256i du8 = _mm256_set1_epi32(8 * du), all = _mm256_set1_epi32(-1);
    for (; i + 8 <= count; i += 8) {
        // The scalar u + i * du is the position of lane 0 of uu; both have to advance together, as
        // Pick finds its lowest texel from the scalar.
        Blend<kTint, true>(dst + i, Pick(row, rowLength, uu, u + i * du, du, all), k.zero, k);
        uu = _mm256_add_epi32(uu, du8);
    }
    if (i == count) return;
    const __m256i mask = FirstLanes(count - i, k);
    BlendLast<kTint>(dst + i, room - i, Pick(row, rowLength, uu, u + i * du, du, mask), mask, k);
}

// The colour of n pixels from dst (any n).
WIDE inline void Fill(uint32_t* dst, int n, __m256i colour, const Constants& k) {
    int i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), colour);
    if (i < n) _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), FirstLanes(n - i, k), colour);
}

// The 0..255 to 0..256 step of Blend. It never reverses the order of two values, which keeps the
// outline weight below from going negative.
WIDE inline __m256i Widen(__m256i x) {
    return _mm256_add_epi32(x, _mm256_srli_epi32(x, 7));
}

// A 32-bit weight per pixel into the 16-bit lanes of the pixel's four channels, for the low
// (pixels 0, 1 of each half) or high pixels.
template <bool kHigh>
WIDE inline __m256i Spread(__m256i w32) {
    __m256i w16 = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
    return kHigh ? _mm256_unpackhi_epi32(w16, w16) : _mm256_unpacklo_epi32(w16, w16);
}

// Eight pixels of dst, face and outline mixed in one pass. For a partial group the mask guards the
// loads as well as the store.
template <bool kFull>
WIDE inline void TwoToneEight(uint32_t* dst, const uint32_t* row, __m256i mask, __m256i face16, __m256i out16,
                              __m256i faceFill, __m256i outlineFill, const Constants& k) {
    const __m256i tex = kFull ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row))
                              : _mm256_maskload_epi32(reinterpret_cast<const int*>(row), mask);
    if (_mm256_testz_si256(tex, k.alphaMask)) return;
    const __m256i low8 = _mm256_set1_epi32(0xFF);
    const __m256i a = _mm256_srli_epi32(tex, 24);
    // The face's share is capped at the coverage, so that wa - wf cannot drop below zero and wrap
    // in the 16-bit products.
    const __m256i f = _mm256_min_epu32(_mm256_and_si256(_mm256_srli_epi32(tex, 16), low8), a);
    if (kFull && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, low8)) == -1) {
        // Inside a glyph's face or its outline ring every texel is one colour.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(f, low8)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), faceFill);
            return;
        }
        if (_mm256_testz_si256(f, f)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), outlineFill);
            return;
        }
    }
    const __m256i wa = Widen(a), wf = Widen(f);
    // The outline takes what the face leaves of the coverage, and dst takes the rest. Coverage 200
    // with face 128 gives wa 201 and wf 129, so wo is 72 and wd is 55: 129 + 72 + 55 = 256, and
    // the sums below stay within 16 bits.
    const __m256i wo = _mm256_sub_epi32(wa, wf), wd = _mm256_sub_epi32(_mm256_set1_epi32(256), wa);
    const __m256i dv = kFull ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst))
                             : _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), mask);
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, k.zero), Spread<false>(wd)),
                         _mm256_add_epi16(_mm256_mullo_epi16(face16, Spread<false>(wf)),
                                          _mm256_mullo_epi16(out16, Spread<false>(wo)))),
        8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, k.zero), Spread<true>(wd)),
                         _mm256_add_epi16(_mm256_mullo_epi16(face16, Spread<true>(wf)),
                                          _mm256_mullo_epi16(out16, Spread<true>(wo)))),
        8);
    const __m256i out = _mm256_or_si256(_mm256_packus_epi16(lo, hi), k.alphaMask);
    if constexpr (kFull)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
    else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), mask, out);
}

WIDE void TwoToneRunOf(uint32_t* dst, int count, const uint32_t* row, const uint8_t* runs, uint32_t faceRgb,
                       uint32_t outlineRgb) {
    // The tint goes unused on this path; 256 is its neutral value.
    const Constants k = MakeConstants(Tint{256, 256, 256, 256});
    const __m256i face16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(faceRgb)), k.zero);
    const __m256i out16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(outlineRgb)), k.zero);
    const __m256i faceFill = _mm256_set1_epi32(static_cast<int>(0xFF000000u | faceRgb));
    const __m256i outlineFill = _mm256_set1_epi32(static_cast<int>(0xFF000000u | outlineRgb));
    int i = 0;
    while (i < count) {
        if (runs && texel_runs::KindOf(runs[i]) != texel_runs::kMixed) {
            // A run may reach past the pixels asked for, so it is cut to count. The code is read
            // at whatever texel the loop has reached, also after a step of eight through mixed
            // ones, so its length has to count from that texel and be at least 1.
            const int n = std::min(texel_runs::LengthOf(runs[i]), count - i);
            const texel_runs::Kind kind = texel_runs::KindOf(runs[i]);
            if (kind != texel_runs::kClear)
                Fill(dst + i, n, kind == texel_runs::kSolid ? faceFill : outlineFill, k);
            i += n;
            continue;
        }
        if (i + 8 <= count) {
            TwoToneEight<true>(dst + i, row + i, k.zero, face16, out16, faceFill, outlineFill, k);
        } else {
            TwoToneEight<false>(dst + i, row + i, FirstLanes(count - i, k), face16, out16, faceFill,
                                outlineFill, k);
        }
        // After a partial group this passes count, which ends the loop.
        i += 8;
    }
}

}  // namespace

bool Available() {
    // The processor is asked once, on the first call; later calls return the stored answer.
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

void TurnedRuns(const Walk* rows, int n, const uint32_t* tex, int pitch, Tint t, bool tinted) {
    // Choosing here keeps the test out of the pixel loops. When tinted is false, t has no effect
    // on the result.
    if (tinted)
        TurnedRunsOf<true>(rows, n, tex, pitch, t);
    else
        TurnedRunsOf<false>(rows, n, tex, pitch, t);
}

void RowRun(uint32_t* dst, int count, int room, const uint32_t* row, int rowLength, int32_t u, int32_t du,
            Tint t, bool tinted) {
    // A negative count would slip past the i == count test and reach the code for the last group.
    if (count <= 0) return;
    if (tinted)
        RowRunOf<true>(dst, count, room, row, rowLength, u, du, t);
    else
        RowRunOf<false>(dst, count, room, row, rowLength, u, du, t);
}

void TwoToneRun(uint32_t* dst, int count, const uint32_t* row, const uint8_t* runs, uint32_t faceRgb,
                uint32_t outlineRgb) {
    if (count > 0) TwoToneRunOf(dst, count, row, runs, faceRgb, outlineRgb);
}

#else

bool Available() {
    return false;
}
void TurnedRuns(const Walk*, int, const uint32_t*, int, Tint, bool) {}
void RowRun(uint32_t*, int, int, const uint32_t*, int, int32_t, int32_t, Tint, bool) {}
void TwoToneRun(uint32_t*, int, const uint32_t*, const uint8_t*, uint32_t, uint32_t) {}

#endif

}  // namespace engine::wide_blend

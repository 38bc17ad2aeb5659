#include "engine/render/SoftwareRasterizer.h"

#include "engine/render/TexelRuns.h"
#include "engine/render/WideBlend.h"

// Four-wide blends where the processor has SSE2 (every x86-64); elsewhere one pixel at a time.
#if defined(__SSE2__) || defined(_M_X64)
#define ARENA_RASTER_SSE2 1
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// Without SSE4.1 the standard ceil and floor are library calls; these run per row of every quad.
inline int CeilInt(float x) {
    int i = static_cast<int>(x);
    return i + (static_cast<float>(i) < x ? 1 : 0);
}
inline int FloorInt(float x) {
    int i = static_cast<int>(x);
    return i - (static_cast<float>(i) > x ? 1 : 0);
}

inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// 0..255 to 0..256 so that a product can be shifted instead of divided.
inline uint32_t Widen(uint32_t c) {
    return c + (c >> 7);
}

struct Tint {
    uint32_t r, g, b, a;  // 0..256
    bool white;
    uint32_t r8, g8, b8;  // as given, 0..255
    bool four = true;     // spans may take four pixels at a time
    wide_blend::Tint wide() const {
        return {static_cast<uint16_t>(r), static_cast<uint16_t>(g), static_cast<uint16_t>(b),
                static_cast<uint16_t>(a)};
    }
};

Tint MakeTint(const Rgba8& c) {
    return {
        Widen(c.r), Widen(c.g), Widen(c.b), Widen(c.a), c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255,
        c.r,        c.g,        c.b};
}

// One texel onto one frame pixel. The frame is opaque, so only colour channels blend.
template <BlendKind kBlend, bool kWhite>
inline void Plot(uint32_t& dst, uint32_t s, const Tint& t) {
    uint32_t a = s >> 24;
    if constexpr (!kWhite) a = (a * t.a) >> 8;
    if (a == 0) return;
    uint32_t r = (s >> 16) & 0xFF, g = (s >> 8) & 0xFF, b = s & 0xFF;
    if constexpr (!kWhite) {
        r = (r * t.r) >> 8;
        g = (g * t.g) >> 8;
        b = (b * t.b) >> 8;
    }
    if constexpr (kBlend == BlendKind::Alpha) {
        if (a == 255) {
            dst = 0xFF000000u | (r << 16) | (g << 8) | b;
            return;
        }
        uint32_t w = Widen(a);
        uint32_t d = dst;
        int dr = static_cast<int>((d >> 16) & 0xFF), dg = static_cast<int>((d >> 8) & 0xFF),
            db = static_cast<int>(d & 0xFF);
        dr += ((static_cast<int>(r) - dr) * static_cast<int>(w)) >> 8;
        dg += ((static_cast<int>(g) - dg) * static_cast<int>(w)) >> 8;
        db += ((static_cast<int>(b) - db) * static_cast<int>(w)) >> 8;
        dst = 0xFF000000u | (static_cast<uint32_t>(dr) << 16) | (static_cast<uint32_t>(dg) << 8) |
              static_cast<uint32_t>(db);
    } else {
        uint32_t w = Widen(a);
        uint32_t d = dst;
        uint32_t dr = std::min(255u, ((d >> 16) & 0xFF) + ((r * w) >> 8));
        uint32_t dg = std::min(255u, ((d >> 8) & 0xFF) + ((g * w) >> 8));
        uint32_t db = std::min(255u, (d & 0xFF) + ((b * w) >> 8));
        dst = 0xFF000000u | (dr << 16) | (dg << 8) | db;
    }
}

// Texel sources for AlphaRun: One(i) is the texel of the i-th pixel of the run, Four(i) those
// of pixels i..i+3.
struct RowFetch {  // along a row with a fixed-point step
    const uint32_t* row;
    int32_t u, du;
    uint32_t One(int i) const { return row[(u + i * du) >> 16]; }
#if ARENA_RASTER_SSE2
    __m128i Four(int i) const {
        return _mm_setr_epi32(static_cast<int>(One(i)), static_cast<int>(One(i + 1)),
                              static_cast<int>(One(i + 2)), static_cast<int>(One(i + 3)));
    }
#endif
};
struct UnitFetch {  // one texel per pixel (glyphs are rasterised at the size they are drawn)
    const uint32_t* row;
    uint32_t One(int i) const { return row[i]; }
#if ARENA_RASTER_SSE2
    __m128i Four(int i) const {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    }
#endif
};
struct MaskFetch {  // coverage in alpha, colour given
    const uint32_t* row;
    int32_t u, du;
    uint32_t rgb;
    uint32_t One(int i) const { return (row[(u + i * du) >> 16] & 0xFF000000u) | rgb; }
#if ARENA_RASTER_SSE2
    __m128i Four(int i) const {
        __m128i a;
        if (du == 65536)
            a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + (u >> 16) + i));
        else
            a = _mm_setr_epi32(static_cast<int>(row[(u + i * du) >> 16]),
                               static_cast<int>(row[(u + (i + 1) * du) >> 16]),
                               static_cast<int>(row[(u + (i + 2) * du) >> 16]),
                               static_cast<int>(row[(u + (i + 3) * du) >> 16]));
        return _mm_or_si128(_mm_and_si128(a, _mm_set1_epi32(static_cast<int>(0xFF000000u))),
                            _mm_set1_epi32(static_cast<int>(rgb)));
    }
#endif
};
struct UvFetch {  // across the texture in both directions
    const uint32_t* tex;
    int pitch;
    int32_t u, v, du, dv;
    uint32_t One(int i) const {
        return tex[static_cast<size_t>((v + i * dv) >> 16) * pitch + ((u + i * du) >> 16)];
    }
#if ARENA_RASTER_SSE2
    __m128i Four(int i) const {
        return _mm_setr_epi32(static_cast<int>(One(i)), static_cast<int>(One(i + 1)),
                              static_cast<int>(One(i + 2)), static_cast<int>(One(i + 3)));
    }
#endif
};

// Four texels at a time onto the opaque frame with SSE2 (part of every x86-64): tint, then
// src * a + dst * (1 - a) in 16-bit lanes. Runs of fully clear or fully opaque texels, the bulk
// of sprite and glyph pixels, skip the arithmetic.
#if ARENA_RASTER_SSE2
// The blend's constants, made once per run, or once per turned quad: most turned quads are
// bullets a dozen pixels across, where remaking them per row was most of the cost.
struct AlphaConstants {
    __m128i zero, alphaMask, tint, c256;
    explicit AlphaConstants(const Tint& t)
        : zero(_mm_setzero_si128()),
          alphaMask(_mm_set1_epi32(static_cast<int>(0xFF000000u))),
          tint(_mm_setr_epi16(static_cast<short>(t.b), static_cast<short>(t.g), static_cast<short>(t.r),
                              static_cast<short>(t.a), static_cast<short>(t.b), static_cast<short>(t.g),
                              static_cast<short>(t.r), static_cast<short>(t.a))),
          c256(_mm_set1_epi16(256)) {}
};

// Four texels src onto the four frame pixels at dst.
template <bool kTint>
inline void BlendTexels(uint32_t* dst, __m128i src, const AlphaConstants& k) {
    __m128i sLo = _mm_unpacklo_epi8(src, k.zero), sHi = _mm_unpackhi_epi8(src, k.zero);
    if constexpr (kTint) {
        sLo = _mm_srli_epi16(_mm_mullo_epi16(sLo, k.tint), 8);
        sHi = _mm_srli_epi16(_mm_mullo_epi16(sHi, k.tint), 8);
        src = _mm_packus_epi16(sLo, sHi);
    }
    __m128i a = _mm_and_si128(src, k.alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, k.zero)) == 0xFFFF) return;
    auto* d = reinterpret_cast<__m128i*>(dst);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, k.alphaMask)) == 0xFFFF) {
        _mm_storeu_si128(d, src);
        return;
    }
    // Each pixel's alpha, widened to 0..256, in all four of its 16-bit lanes.
    __m128i a32 = _mm_srli_epi32(src, 24);
    a32 = _mm_add_epi32(a32, _mm_srli_epi32(a32, 7));
    __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
    __m128i aLo = _mm_unpacklo_epi32(a16, a16), aHi = _mm_unpackhi_epi32(a16, a16);
    __m128i dv = _mm_loadu_si128(d);
    __m128i dLo = _mm_unpacklo_epi8(dv, k.zero), dHi = _mm_unpackhi_epi8(dv, k.zero);
    __m128i rLo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(sLo, aLo), _mm_mullo_epi16(dLo, _mm_sub_epi16(k.c256, aLo))), 8);
    __m128i rHi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(sHi, aHi), _mm_mullo_epi16(dHi, _mm_sub_epi16(k.c256, aHi))), 8);
    _mm_storeu_si128(d, _mm_or_si128(_mm_packus_epi16(rLo, rHi), k.alphaMask));
}

// The pixels done, a multiple of four.
template <bool kTint, class Fetch>
int AlphaFours(uint32_t* dst, int count, Fetch fetch, const Tint& t) {
    const AlphaConstants k(t);
    int i = 0;
    for (; i + 4 <= count; i += 4) BlendTexels<kTint>(dst + i, fetch.Four(i), k);
    return i;
}
#endif

template <bool kTint, class Fetch>
void AlphaRun(uint32_t* dst, int count, Fetch fetch, const Tint& t) {
    int i = 0;
#if ARENA_RASTER_SSE2
    if (t.four) i = AlphaFours<kTint>(dst, count, fetch, t);
#endif
    for (; i < count; ++i) {
        if constexpr (kTint)
            Plot<BlendKind::Alpha, false>(dst[i], fetch.One(i), t);
        else
            Plot<BlendKind::Alpha, true>(dst[i], fetch.One(i), t);
    }
}

template <BlendKind kBlend, bool kWhite>
void Span(uint32_t* dst, int count, const uint32_t* texRow, int32_t u, int32_t du, const Tint& t) {
    if constexpr (kBlend == BlendKind::Alpha) {
        if (du == 65536)
            AlphaRun<!kWhite>(dst, count, UnitFetch{texRow + (u >> 16)}, t);
        else
            AlphaRun<!kWhite>(dst, count, RowFetch{texRow, u, du}, t);
    } else {
        for (int i = 0; i < count; ++i, u += du) Plot<kBlend, kWhite>(dst[i], texRow[u >> 16], t);
    }
}

// White texels whose alpha is coverage (glyphs): the colour is the tint's, only alpha is read.
template <BlendKind kBlend>
void MaskSpan(uint32_t* dst, int count, const uint32_t* texRow, int32_t u, int32_t du, const Tint& t) {
    const uint32_t r = t.r8, g = t.g8, b = t.b8;
    if constexpr (kBlend == BlendKind::Alpha) {
        const uint32_t rgb = (r << 16) | (g << 8) | b;
        // The colour is the tint's; only alpha still needs the tint.
        Tint alphaOnly{256, 256, 256, t.a, false, 255, 255, 255, t.four};
        if (t.a >= 256)
            AlphaRun<false>(dst, count, MaskFetch{texRow, u, du, rgb}, t);
        else
            AlphaRun<true>(dst, count, MaskFetch{texRow, u, du, rgb}, alphaOnly);
        return;
    }
    const uint32_t solid = 0xFF000000u | (r << 16) | (g << 8) | b;
    for (int i = 0; i < count; ++i, u += du) {
        uint32_t a = ((texRow[u >> 16] >> 24) * t.a) >> 8;
        if (a == 0) continue;
        uint32_t d = dst[i];
        if constexpr (kBlend == BlendKind::Alpha) {
            if (a == 255) {
                dst[i] = solid;
                continue;
            }
            uint32_t w = Widen(a), iw = 256 - w;
            // Red and blue blend together in one multiply, green in another.
            uint32_t rb = ((((d & 0xFF00FF) * iw) + ((solid & 0xFF00FF) * w)) >> 8) & 0xFF00FF;
            uint32_t gg = ((((d & 0x00FF00) * iw) + ((solid & 0x00FF00) * w)) >> 8) & 0x00FF00;
            dst[i] = 0xFF000000u | rb | gg;
        } else {
            uint32_t w = Widen(a);
            uint32_t dr = std::min(255u, ((d >> 16) & 0xFF) + ((r * w) >> 8));
            uint32_t dg = std::min(255u, ((d >> 8) & 0xFF) + ((g * w) >> 8));
            uint32_t db = std::min(255u, (d & 0xFF) + ((b * w) >> 8));
            dst[i] = 0xFF000000u | (dr << 16) | (dg << 8) | db;
        }
    }
}

// Two-tone glyph texels (alpha: total coverage, red: the face's share) in the face colour
// over the outline colour, premultiplied: dst * (1 - a) + face * f + outline * (a - f).
// With the row's runs (runsRight, may be null), long runs of clear, face or outline texels are
// skipped or filled whole.
void TwoToneSpan(uint32_t* dst, int count, const uint32_t* texRow, int32_t u, int32_t du, const Tint& face,
                 const Tint& outline, int lanes, const uint8_t* runs = nullptr) {
    const uint32_t faceRgb = (face.r8 << 16) | (face.g8 << 8) | face.b8;
    const uint32_t outRgb = (outline.r8 << 16) | (outline.g8 << 8) | outline.b8;
    const uint32_t fRB = faceRgb & 0xFF00FF, fG = faceRgb & 0x00FF00;
    const uint32_t oRB = outRgb & 0xFF00FF, oG = outRgb & 0x00FF00;
    const bool opaque = face.a >= 256 && outline.a >= 256;
    if (opaque && du == 65536 && lanes == 8) {
        wide_blend::TwoToneRun(dst, count, texRow + (u >> 16), runs ? runs + (u >> 16) : nullptr, faceRgb,
                               outRgb);
        return;
    }
    int i = 0;
#if ARENA_RASTER_SSE2
    if (opaque && du == 65536 && lanes == 4) {
        // Four pixels at a time: weights of background, face and outline in 16-bit lanes.
        const uint32_t* row = texRow + (u >> 16);
        const __m128i zero = _mm_setzero_si128();
        const __m128i c256 = _mm_set1_epi32(256);
        const __m128i low8 = _mm_set1_epi32(0xFF);
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const __m128i face16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(faceRgb)), zero);
        const __m128i out16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(outRgb)), zero);
        auto widen = [](__m128i x) { return _mm_add_epi32(x, _mm_srli_epi32(x, 7)); };
        auto spread = [](__m128i w32, bool high) {
            __m128i w16 = _mm_or_si128(w32, _mm_slli_epi32(w32, 16));
            return high ? _mm_unpackhi_epi32(w16, w16) : _mm_unpacklo_epi32(w16, w16);
        };
        const uint8_t* run = runs ? runs + (u >> 16) : nullptr;
        const __m128i faceFill = _mm_set1_epi32(static_cast<int>(0xFF000000u | faceRgb));
        const __m128i outlineFill = _mm_set1_epi32(static_cast<int>(0xFF000000u | outRgb));
        for (; i + 4 <= count; i += 4) {
            if (run && texel_runs::KindOf(run[i]) != texel_runs::kMixed) {
                const int n = std::min(texel_runs::LengthOf(run[i]), count - i) & ~3;
                if (n > 0) {
                    const texel_runs::Kind kind = texel_runs::KindOf(run[i]);
                    if (kind != texel_runs::kClear) {
                        const __m128i fill = kind == texel_runs::kSolid ? faceFill : outlineFill;
                        for (int k = 0; k < n; k += 4)
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + k), fill);
                    }
                    i += n - 4;
                    continue;
                }
            }
            __m128i tex = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            __m128i a = _mm_srli_epi32(tex, 24);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
            __m128i f = _mm_and_si128(_mm_srli_epi32(tex, 16), low8);
            // Inside a glyph's face or its outline ring every texel is one colour at full
            // coverage: the blend below would give that colour exactly.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, low8)) == 0xFFFF) {
                int faceMask = _mm_movemask_epi8(_mm_cmpeq_epi32(f, low8));
                if (faceMask == 0xFFFF || _mm_movemask_epi8(_mm_cmpeq_epi32(f, zero)) == 0xFFFF) {
                    __m128i solid =
                        _mm_set1_epi32(static_cast<int>(0xFF000000u | (faceMask ? faceRgb : outRgb)));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), solid);
                    continue;
                }
            }
            __m128i wa = widen(a), wf = widen(f);
            __m128i wo = _mm_sub_epi32(wa, wf), wd = _mm_sub_epi32(c256, wa);
            auto* d = reinterpret_cast<__m128i*>(dst + i);
            __m128i dv = _mm_loadu_si128(d);
            __m128i half[2];
            for (int h = 0; h < 2; ++h) {
                __m128i dd = h ? _mm_unpackhi_epi8(dv, zero) : _mm_unpacklo_epi8(dv, zero);
                __m128i sum = _mm_add_epi16(_mm_mullo_epi16(dd, spread(wd, h)),
                                            _mm_add_epi16(_mm_mullo_epi16(face16, spread(wf, h)),
                                                          _mm_mullo_epi16(out16, spread(wo, h))));
                half[h] = _mm_srli_epi16(sum, 8);
            }
            _mm_storeu_si128(d, _mm_or_si128(_mm_packus_epi16(half[0], half[1]), alpha));
        }
        u += i * du;
    }
#endif
    for (; i < count; ++i, u += du) {
        uint32_t s = texRow[u >> 16];
        uint32_t a = s >> 24;
        if (a == 0) continue;
        uint32_t f = std::min((s >> 16) & 0xFF, a);
        if (opaque && a == 255) {
            if (f == 255) {
                dst[i] = 0xFF000000u | faceRgb;
                continue;
            }
            if (f == 0) {
                dst[i] = 0xFF000000u | outRgb;
                continue;
            }
        }
        // Each colour's share, scaled by its own opacity (a fading text fades both).
        uint32_t wf = (Widen(f) * face.a) >> 8, wo = ((Widen(a) - Widen(f)) * outline.a) >> 8;
        uint32_t wd = 256 - wf - wo;
        uint32_t d = dst[i];
        uint32_t rb = (((d & 0xFF00FF) * wd + fRB * wf + oRB * wo) >> 8) & 0xFF00FF;
        uint32_t g = (((d & 0x00FF00) * wd + fG * wf + oG * wo) >> 8) & 0x00FF00;
        dst[i] = 0xFF000000u | rb | g;
    }
}

using SpanFn = void (*)(uint32_t*, int, const uint32_t*, int32_t, int32_t, const Tint&);

SpanFn PickSpan(BlendKind blend, bool white) {
    if (blend == BlendKind::Alpha)
        return white ? Span<BlendKind::Alpha, true> : Span<BlendKind::Alpha, false>;
    return white ? Span<BlendKind::Additive, true> : Span<BlendKind::Additive, false>;
}

}  // namespace

SoftwareRasterizer::SoftwareRasterizer() {
    // One thread per core up to eight; ARENA_RASTER_THREADS overrides it (to measure scaling).
    int n = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    if (const char* env = std::getenv("ARENA_RASTER_THREADS")) n = std::atoi(env);
    SetThreads(std::max(1, n));
    SetLanes(8);
}

void SoftwareRasterizer::SetLanes(int n) {
    Wait();
#if ARENA_RASTER_SSE2
    const int widest = wide_blend::Available() ? 8 : 4;
#else
    const int widest = 1;
#endif
    lanes_ = std::min(n >= 8 ? 8 : n >= 4 ? 4 : 1, widest);
}

SoftwareRasterizer::~SoftwareRasterizer() {
    SetThreads(1);
}

void SoftwareRasterizer::SetOverlap(bool on) {
    Wait();
    overlap_ = on;
}

void SoftwareRasterizer::SetThreads(int n) {
    Wait();
    n = std::clamp(n, 1, 16);
    if (n == threads()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
    stop_ = false;
    // A new worker waits for the next frame, not one drawn before it existed.
    const uint64_t now = generation_;
    for (int i = 1; i < n; ++i) workers_.emplace_back([this, now] { WorkerLoop(now); });
}

void SoftwareRasterizer::WorkerLoop(uint64_t seen) {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        DrawStrips();
        {
            std::lock_guard lock(mutex_);
            --pending_;
        }
        done_.notify_one();
    }
}

void SoftwareRasterizer::Begin(int w, int h, float scale, float offsetX, float offsetY, uint32_t clearArgb,
                               uint32_t* target, int pitchPixels) {
    Recording& r = rec_;
    r.width = std::max(0, w);
    r.height = std::max(0, h);
    r.scale = scale;
    r.offX = offsetX;
    r.offY = offsetY;
    const bool fits = target && pitchPixels >= r.width;
    r.target = fits ? target : nullptr;
    r.pitch = fits ? pitchPixels : r.width;
    r.clear = clearArgb | 0xFF000000u;
    r.verts.clear();
    r.rows.clear();
    r.quadCommand.clear();
    r.commands.clear();
    r.strips.resize(static_cast<size_t>((r.height + kStripRows - 1) / kStripRows));
    for (std::vector<uint32_t>& strip : r.strips) strip.clear();
    r.clip = {0, 0, r.width, r.height};
}

void SoftwareRasterizer::SetClip(const PixelRect* logical) {
    Recording& r = rec_;
    r.clip = {0, 0, r.width, r.height};
    if (logical) {
        auto at = [&](float v, float off, int limit) {
            return std::clamp(static_cast<int>(std::lround(v * r.scale + off)), 0, limit);
        };
        r.clip.x0 = at(logical->x, r.offX, r.width);
        r.clip.y0 = at(logical->y, r.offY, r.height);
        r.clip.x1 = at(logical->x + logical->w, r.offX, r.width);
        r.clip.y1 = at(logical->y + logical->h, r.offY, r.height);
    }
    r.commands.push_back({nullptr, BlendKind::Alpha, 0, 0, r.clip});
}

void SoftwareRasterizer::DrawQuads(const TextureAtlas::Page& page, BlendKind blend, const DrawVertex* v,
                                   size_t quadCount) {
    Recording& r = rec_;
    const auto command = static_cast<uint32_t>(r.commands.size());
    const auto first = static_cast<uint32_t>(r.verts.size() / 4);
    r.commands.push_back({&page, blend, first, static_cast<uint32_t>(quadCount), r.clip});
    r.verts.insert(r.verts.end(), v, v + quadCount * 4);
    // The rows each quad can touch, and the strips of rows it is drawn in.
    const int lastStrip = static_cast<int>(r.strips.size()) - 1;
    for (size_t q = 0; q < quadCount; ++q) {
        const DrawVertex* p = v + q * 4;
        float lo = std::min({p[0].position.y, p[1].position.y, p[2].position.y, p[3].position.y});
        float hi = std::max({p[0].position.y, p[1].position.y, p[2].position.y, p[3].position.y});
        const RowSpan rows{FloorInt(lo * r.scale + r.offY) - 1, CeilInt(hi * r.scale + r.offY) + 1};
        r.rows.push_back(rows);
        r.quadCommand.push_back(command);
        const int s0 = std::max(0, std::max(rows.y0, r.clip.y0) / kStripRows);
        const int s1 = std::min(lastStrip, (std::min(rows.y1, r.clip.y1) - 1) / kStripRows);
        for (int s = s0; s <= s1; ++s)
            r.strips[static_cast<size_t>(s)].push_back(first + static_cast<uint32_t>(q));
    }
}

void SoftwareRasterizer::DrawQuads(TextureAtlas& atlas, uint16_t page, BlendKind blend, const DrawVertex* v,
                                   size_t quadCount) {
    if (page < atlas.pageCount()) DrawQuads(atlas.page(page), blend, v, quadCount);
}

void SoftwareRasterizer::Adopt() {
    Recording& r = rec_;
    width_ = r.width;
    height_ = r.height;
    scale_ = r.scale;
    offX_ = r.offX;
    offY_ = r.offY;
    clear_ = r.clear;
    pitch_ = r.pitch;
    if (r.target) {
        out_ = r.target;
    } else {
        // Two in turn: the frame a caller may still be reading is not the one drawn next.
        std::vector<uint32_t>& own = own_[nextOwn_];
        nextOwn_ ^= 1;
        own.resize(static_cast<size_t>(width_) * height_);
        out_ = own.data();
    }
    verts_.swap(r.verts);
    rows_.swap(r.rows);
    quadCommand_.swap(r.quadCommand);
    commands_.swap(r.commands);
    strips_.swap(r.strips);
    r.verts.clear();
    r.rows.clear();
    r.quadCommand.clear();
    r.commands.clear();
    for (std::vector<uint32_t>& strip : r.strips) strip.clear();
    r.clip = {0, 0, r.width, r.height};
}

void SoftwareRasterizer::Finish() {
    Wait();
    Adopt();
    // The strips with the most quads go first, so that no thread is left with a long one at the end.
    order_.resize(strips_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
    std::stable_sort(order_.begin(), order_.end(),
                     [&](uint32_t a, uint32_t b) { return strips_[a].size() > strips_[b].size(); });
    nextStrip_.store(0, std::memory_order_relaxed);
    if (threads() > 1) {
        {
            std::lock_guard lock(mutex_);
            pending_ = threads() - 1;
            ++generation_;
        }
        wake_.notify_all();
    }
    inFlight_ = true;
    if (!overlap_) Wait();
}

void SoftwareRasterizer::Wait() {
    if (!inFlight_) return;
    DrawStrips();
    if (threads() > 1) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0; });
    }
    inFlight_ = false;
}

void SoftwareRasterizer::DrawStrips() {
    for (;;) {
        const size_t next = nextStrip_.fetch_add(1, std::memory_order_relaxed);
        if (next >= order_.size()) return;
        const int strip = static_cast<int>(order_[next]);
        DrawStrip(strip * kStripRows, std::min(height_, (strip + 1) * kStripRows),
                  strips_[static_cast<size_t>(strip)]);
    }
}

void SoftwareRasterizer::DrawStrip(int y0, int y1, const std::vector<uint32_t>& quads) {
    for (int y = y0; y < y1; ++y) std::fill_n(out_ + static_cast<size_t>(y) * pitch_, width_, clear_);
    // A strip's quads lie scattered through the frame's vertices: fetch them a few quads ahead.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < quads.size(); ++i) {
        if (i + kAhead < quads.size()) {
            const uint32_t later = quads[i + kAhead];
            Prefetch(&verts_[static_cast<size_t>(later) * 4]);
            Prefetch(&verts_[static_cast<size_t>(later) * 4 + 3]);
            Prefetch(&rows_[later]);
            Prefetch(&quadCommand_[later]);
        }
        const uint32_t q = quads[i];
        const Command& c = commands_[quadCommand_[q]];
        const Box clip{c.clip.x0, std::max(c.clip.y0, y0), c.clip.x1, std::min(c.clip.y1, y1)};
        const RowSpan& r = rows_[q];
        if (clip.y0 >= clip.y1 || r.y1 <= clip.y0 || r.y0 >= clip.y1) continue;
        Quad(*c.page, c.blend, &verts_[static_cast<size_t>(q) * 4], clip);
    }
}

void SoftwareRasterizer::Quad(const TextureAtlas::Page& page, BlendKind blend, const DrawVertex* v,
                              const Box& clip) const {
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
    bool aligned = v[0].position.y == v[1].position.y && v[3].position.y == v[2].position.y &&
                   v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x &&
                   v[0].uv.y == v[1].uv.y && v[0].uv.x == v[3].uv.x && v[1].uv.x == v[2].uv.x &&
                   v[3].uv.y == v[2].uv.y;
    if (aligned) {
        AxisAligned(page, blend, v, clip);
        return;
    }
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    bool parallelogram = near(v[0].position.x + v[2].position.x, v[1].position.x + v[3].position.x) &&
                         near(v[0].position.y + v[2].position.y, v[1].position.y + v[3].position.y) &&
                         near(v[0].uv.x + v[2].uv.x, v[1].uv.x + v[3].uv.x) &&
                         near(v[0].uv.y + v[2].uv.y, v[1].uv.y + v[3].uv.y);
    if (parallelogram) {
        Parallelogram(page, blend, v, clip);
    } else {
        Triangle(page, blend, v[0], v[1], v[2], true, clip);
        Triangle(page, blend, v[2], v[3], v[0], false, clip);
    }
}

void SoftwareRasterizer::AxisAligned(const TextureAtlas::Page& page, BlendKind blend, const DrawVertex* v,
                                     const Box& clip) const {
    float x0 = v[0].position.x * scale_ + offX_, x1 = v[1].position.x * scale_ + offX_;
    float y0 = v[0].position.y * scale_ + offY_, y1 = v[3].position.y * scale_ + offY_;
    float u0 = v[0].uv.x * page.width, u1 = v[1].uv.x * page.width;
    float t0 = v[0].uv.y * page.height, t1 = v[3].uv.y * page.height;
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(u0, u1);
    }
    if (y1 < y0) {
        std::swap(y0, y1);
        std::swap(t0, t1);
    }
    if (x1 - x0 < 1e-4f || y1 - y0 < 1e-4f) return;
    // Pixels whose centres fall inside the quad.
    int ix0 = std::max(clip.x0, CeilInt((x0 - 0.5f)));
    int ix1 = std::min(clip.x1, CeilInt((x1 - 0.5f)));
    int iy0 = std::max(clip.y0, CeilInt((y0 - 0.5f)));
    int iy1 = std::min(clip.y1, CeilInt((y1 - 0.5f)));
    if (ix0 >= ix1 || iy0 >= iy1) return;

    float du = (u1 - u0) / (x1 - x0), dt = (t1 - t0) / (y1 - y0);
    // Glyphs are drawn at the size they were rasterised: make that an exact unit step.
    if (std::fabs(du - 1.f) < 1e-4f) du = 1.f;
    float uStart = u0 + (ix0 + 0.5f - x0) * du;
    // Keep the fixed-point walk inside the page even where rounding reaches the far edge.
    float uEnd = uStart + du * (ix1 - ix0 - 1);
    float lo = std::min(uStart, uEnd), hi = std::max(uStart, uEnd);
    if (lo < 0 || hi >= page.width) {
        float clampLo = 0, clampHi = page.width - 0.001f;
        uStart = std::clamp(uStart, clampLo, clampHi);
        if (ix1 - ix0 > 1) du = (std::clamp(uEnd, clampLo, clampHi) - uStart) / (ix1 - ix0 - 1);
    }
    auto uFixed = static_cast<int32_t>(uStart * 65536.f);
    auto duFixed = static_cast<int32_t>(du * 65536.f);
    Tint tint = MakeTint(v[0].color);
    tint.four = lanes_ >= 4;
    const Tint outline = MakeTint(v[1].color);
    SpanFn span =
        page.coverageOnly
            ? (blend == BlendKind::Alpha ? MaskSpan<BlendKind::Alpha> : MaskSpan<BlendKind::Additive>)
            : PickSpan(blend, tint.white);
    const bool wide = lanes_ == 8 && blend == BlendKind::Alpha && !page.coverageOnly && !page.twoTone;
    for (int y = iy0; y < iy1; ++y) {
        int ty = std::clamp(static_cast<int>(t0 + (y + 0.5f - y0) * dt), 0, page.height - 1);
        uint32_t* dst = out_ + static_cast<size_t>(y) * pitch_ + ix0;
        const uint32_t* texRow = &page.pixels[static_cast<size_t>(ty) * page.width];
        if (wide) {
            wide_blend::RowRun(dst, ix1 - ix0, width_ - ix0, texRow, page.width, uFixed, duFixed, tint.wide(),
                               !tint.white);
        } else if (!page.twoTone) {
            span(dst, ix1 - ix0, texRow, uFixed, duFixed, tint);
        } else if (page.runsRight.empty()) {
            // Without run tables: the plain blend.
            TwoToneSpan(dst, ix1 - ix0, texRow, uFixed, duFixed, tint, outline, lanes_);
        } else {
            TwoToneSpan(dst, ix1 - ix0, texRow, uFixed, duFixed, tint, outline, lanes_,
                        &page.runsRight[static_cast<size_t>(ty) * page.width]);
        }
    }
}

namespace {

template <BlendKind kBlend, bool kWhite>
void SpanUv(uint32_t* dst, int count, const uint32_t* tex, int pitch, int32_t u, int32_t v, int32_t du,
            int32_t dv, const Tint& t) {
    if constexpr (kBlend == BlendKind::Alpha) {
        AlphaRun<!kWhite>(dst, count, UvFetch{tex, pitch, u, v, du, dv}, t);
    } else {
        for (int i = 0; i < count; ++i, u += du, v += dv)
            Plot<kBlend, kWhite>(dst[i], tex[static_cast<size_t>(v >> 16) * pitch + (u >> 16)], t);
    }
}

}  // namespace

namespace {

// A parallelogram quad mapped back onto its texture: p = p0 + s * e1 + t * e2 with s, t in
// [0, 1); texture coordinates follow s and t linearly.
struct Turned {
    float px0, py0;
    float sx, sy, tx, ty;  // s and t per pixel along a row and per row
    float invSx, invTx;
    float uu0, vv0, uS, vS, uT, vT;
    float dudx, dvdx;
    float maxU, maxV, width;
    int32_t duFixed, dvFixed;
    int ix0, ix1, iy0, iy1;
};

// The pixels of one row where both s and t lie in [0, 1), and the texel walk across them.
struct TurnedRow {
    int k0, k1;  // from ix0
    int32_t u, v, du, dv;
};

bool SetUpTurned(const TextureAtlas::Page& page, const DrawVertex* v, float scale, float offX, float offY,
                 int clipX0, int clipY0, int clipX1, int clipY1, Turned& q) {
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = v[i].position.x * scale + offX;
        py[i] = v[i].position.y * scale + offY;
    }
    float e1x = px[1] - px[0], e1y = py[1] - py[0];
    float e2x = px[3] - px[0], e2y = py[3] - py[0];
    float det = e1x * e2y - e1y * e2x;
    if (std::fabs(det) < 1e-6f) return false;
    float inv = 1.f / det;
    q.px0 = px[0];
    q.py0 = py[0];
    q.sx = e2y * inv;
    q.sy = -e2x * inv;
    q.tx = -e1y * inv;
    q.ty = e1x * inv;
    q.uu0 = v[0].uv.x * page.width;
    q.vv0 = v[0].uv.y * page.height;
    q.uS = (v[1].uv.x - v[0].uv.x) * page.width;
    q.vS = (v[1].uv.y - v[0].uv.y) * page.height;
    q.uT = (v[3].uv.x - v[0].uv.x) * page.width;
    q.vT = (v[3].uv.y - v[0].uv.y) * page.height;
    q.dudx = q.sx * q.uS + q.tx * q.uT;
    q.dvdx = q.sx * q.vS + q.tx * q.vT;
    q.invSx = std::fabs(q.sx) < 1e-9f ? 0.f : 1.f / q.sx;
    q.invTx = std::fabs(q.tx) < 1e-9f ? 0.f : 1.f / q.tx;
    q.ix0 = std::max(clipX0, FloorInt((*std::min_element(px, px + 4))));
    q.ix1 = std::min(clipX1, CeilInt((*std::max_element(px, px + 4))));
    q.iy0 = std::max(clipY0, FloorInt((*std::min_element(py, py + 4))));
    q.iy1 = std::min(clipY1, CeilInt((*std::max_element(py, py + 4))));
    q.maxU = page.width - 0.01f;
    q.maxV = page.height - 0.01f;
    q.width = static_cast<float>(q.ix1 - q.ix0);
    q.duFixed = static_cast<int32_t>(q.dudx * 65536.f);
    q.dvFixed = static_cast<int32_t>(q.dvdx * 65536.f);
    return q.ix0 < q.ix1 && q.iy0 < q.iy1;
}

// False when the row misses. s and t at the row's first pixel centre are worked out afresh
// for every row, never summed down from the quad's top: a band drawn by another thread starts
// part way down and must find the same values.
inline bool RowOfTurned(const Turned& q, int y, TurnedRow& r) {
    float cx = q.ix0 + 0.5f - q.px0, cy = y + 0.5f - q.py0;
    float s0 = cx * q.sx + cy * q.sy, t0 = cx * q.tx + cy * q.ty;
    float lo = 0, hi = q.width;
    auto limit = [&](float start, float invStep) {
        if (invStep == 0) {
            if (start < 0 || start >= 1) hi = -1;
            return;
        }
        float a = -start * invStep, b = (1 - start) * invStep;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    };
    limit(s0, q.invSx);
    limit(t0, q.invTx);
    r.k0 = CeilInt(lo);
    r.k1 = CeilInt(hi);
    if (r.k1 <= r.k0) return false;
    float ks = s0 + r.k0 * q.sx, kt = t0 + r.k0 * q.tx;
    float uStart = q.uu0 + ks * q.uS + kt * q.uT, vStart = q.vv0 + ks * q.vS + kt * q.vT;
    r.du = q.duFixed;
    r.dv = q.dvFixed;
    // Rounding at the edges must not step outside the page; only then is the step redone.
    int n = r.k1 - r.k0;
    float uLast = uStart + q.dudx * (n - 1), vLast = vStart + q.dvdx * (n - 1);
    if (std::min(uStart, uLast) < 0 || std::max(uStart, uLast) > q.maxU || std::min(vStart, vLast) < 0 ||
        std::max(vStart, vLast) > q.maxV) {
        uStart = std::clamp(uStart, 0.f, q.maxU);
        vStart = std::clamp(vStart, 0.f, q.maxV);
        if (n > 1) {
            r.du = static_cast<int32_t>((std::clamp(uLast, 0.f, q.maxU) - uStart) / (n - 1) * 65536.f);
            r.dv = static_cast<int32_t>((std::clamp(vLast, 0.f, q.maxV) - vStart) / (n - 1) * 65536.f);
        }
    }
    r.u = static_cast<int32_t>(uStart * 65536.f);
    r.v = static_cast<int32_t>(vStart * 65536.f);
    return true;
}

#if ARENA_RASTER_SSE2
// Four rows of a turned quad at once, lane by lane the float operations of RowOfTurned in the
// same order (SSE2 has no fused multiply-add, so every lane rounds as the scalar code does).
// Rows whose texel walk would need the clamp at the page's edge are left to RowOfTurned.
struct TurnedRows4 {
    alignas(16) int32_t k0[4], k1[4], u[4], v[4];
    int hit;   // bit per row: pixels to draw
    int redo;  // bit per row: work it out with RowOfTurned
};

inline __m128i CeilInt4(__m128 x) {
    __m128i i = _mm_cvttps_epi32(x);
    // Subtracting the all-ones mask adds one where truncation went down.
    return _mm_sub_epi32(i, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(i), x)));
}

inline void RowsOfTurned(const Turned& q, int y, TurnedRows4& r) {
    const float cx = q.ix0 + 0.5f - q.px0;
    const __m128 ys = _mm_cvtepi32_ps(_mm_setr_epi32(y, y + 1, y + 2, y + 3));
    const __m128 cy = _mm_sub_ps(_mm_add_ps(ys, _mm_set1_ps(0.5f)), _mm_set1_ps(q.py0));
    const __m128 s0 = _mm_add_ps(_mm_set1_ps(cx * q.sx), _mm_mul_ps(cy, _mm_set1_ps(q.sy)));
    const __m128 t0 = _mm_add_ps(_mm_set1_ps(cx * q.tx), _mm_mul_ps(cy, _mm_set1_ps(q.ty)));
    const __m128 one = _mm_set1_ps(1.f);
    __m128 lo = _mm_setzero_ps(), hi = _mm_set1_ps(q.width);
    auto limit = [&](__m128 start, float invStep) {
        if (invStep == 0) {
            __m128 out = _mm_or_ps(_mm_cmplt_ps(start, _mm_setzero_ps()), _mm_cmpge_ps(start, one));
            hi = _mm_or_ps(_mm_andnot_ps(out, hi), _mm_and_ps(out, _mm_set1_ps(-1.f)));
            return;
        }
        const __m128 inv = _mm_set1_ps(invStep);
        // -start * inv and (1 - start) * inv are ordered as inv's sign says, rounding included.
        __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_setzero_ps(), start), inv);
        __m128 b = _mm_mul_ps(_mm_sub_ps(one, start), inv);
        lo = _mm_max_ps(lo, _mm_min_ps(a, b));
        hi = _mm_min_ps(hi, _mm_max_ps(a, b));
    };
    limit(s0, q.invSx);
    limit(t0, q.invTx);
    const __m128i k0 = CeilInt4(lo), k1 = CeilInt4(hi);
    r.hit = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(k1, k0)));
    const __m128 k0f = _mm_cvtepi32_ps(k0);
    const __m128 ks = _mm_add_ps(s0, _mm_mul_ps(k0f, _mm_set1_ps(q.sx)));
    const __m128 kt = _mm_add_ps(t0, _mm_mul_ps(k0f, _mm_set1_ps(q.tx)));
    const __m128 uStart = _mm_add_ps(_mm_add_ps(_mm_set1_ps(q.uu0), _mm_mul_ps(ks, _mm_set1_ps(q.uS))),
                                     _mm_mul_ps(kt, _mm_set1_ps(q.uT)));
    const __m128 vStart = _mm_add_ps(_mm_add_ps(_mm_set1_ps(q.vv0), _mm_mul_ps(ks, _mm_set1_ps(q.vS))),
                                     _mm_mul_ps(kt, _mm_set1_ps(q.vT)));
    const __m128 steps = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_sub_epi32(k1, k0), _mm_set1_epi32(1)));
    const __m128 uLast = _mm_add_ps(uStart, _mm_mul_ps(_mm_set1_ps(q.dudx), steps));
    const __m128 vLast = _mm_add_ps(vStart, _mm_mul_ps(_mm_set1_ps(q.dvdx), steps));
    const __m128 zero = _mm_setzero_ps(), maxU = _mm_set1_ps(q.maxU), maxV = _mm_set1_ps(q.maxV);
    const __m128 outside = _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(_mm_min_ps(uStart, uLast), zero),
                                               _mm_cmpgt_ps(_mm_max_ps(uStart, uLast), maxU)),
                                     _mm_or_ps(_mm_cmplt_ps(_mm_min_ps(vStart, vLast), zero),
                                               _mm_cmpgt_ps(_mm_max_ps(vStart, vLast), maxV)));
    r.redo = _mm_movemask_ps(outside) & r.hit;
    const __m128 fixed = _mm_set1_ps(65536.f);
    _mm_store_si128(reinterpret_cast<__m128i*>(r.k0), k0);
    _mm_store_si128(reinterpret_cast<__m128i*>(r.k1), k1);
    _mm_store_si128(reinterpret_cast<__m128i*>(r.u), _mm_cvttps_epi32(_mm_mul_ps(uStart, fixed)));
    _mm_store_si128(reinterpret_cast<__m128i*>(r.v), _mm_cvttps_epi32(_mm_mul_ps(vStart, fixed)));
}

// Four texels onto four frame pixels; clear texels leave their pixels as they were.
template <bool kTint>
inline void BlendFour(uint32_t* dst, uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3,
                      const AlphaConstants& k) {
    if ((t0 | t1 | t2 | t3) >> 24 == 0) return;  // clear texels stay clear under any tint
    BlendTexels<kTint>(dst,
                       _mm_setr_epi32(static_cast<int>(t0), static_cast<int>(t1), static_cast<int>(t2),
                                      static_cast<int>(t3)),
                       k);
}

// room: pixels of the frame row from dst on. The last partial group goes through the same
// four-wide blend with clear texels past the run when the row has room for it: those pixels
// are stored back unchanged, and rows belong to one thread, so nothing else writes them.
template <bool kTint>
void TurnedAlphaRun(uint32_t* dst, int count, int room, const uint32_t* tex, int pitch, TurnedRow r,
                    const Tint& t, const AlphaConstants& k) {
    int32_t u = r.u, v = r.v;
    auto next = [&] {
        uint32_t texel = tex[static_cast<size_t>(v >> 16) * pitch + (u >> 16)];
        u += r.du;
        v += r.dv;
        return texel;
    };
    int i = 0;
    if (count >= 4) {
        // Four texel addresses at once: whole texel coordinates as 16-bit pairs (pages are at
        // most 16384 texels a side), multiplied by (1, pitch) and summed in one step.
        __m128i uu = _mm_setr_epi32(u, u + r.du, u + 2 * r.du, u + 3 * r.du);
        __m128i vv = _mm_setr_epi32(v, v + r.dv, v + 2 * r.dv, v + 3 * r.dv);
        const __m128i du4 = _mm_set1_epi32(4 * r.du), dv4 = _mm_set1_epi32(4 * r.dv);
        const __m128i rowStep = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(pitch) << 16) | 1u));
        const __m128i high = _mm_set1_epi32(static_cast<int>(0xFFFF0000u));
        alignas(16) int32_t at[4];
        for (; i + 4 <= count; i += 4) {
            __m128i pairs = _mm_or_si128(_mm_srli_epi32(uu, 16), _mm_and_si128(vv, high));
            _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_madd_epi16(pairs, rowStep));
            uu = _mm_add_epi32(uu, du4);
            vv = _mm_add_epi32(vv, dv4);
            BlendFour<kTint>(dst + i, tex[at[0]], tex[at[1]], tex[at[2]], tex[at[3]], k);
        }
        u += i * r.du;
        v += i * r.dv;
    }
    const int left = count - i;
    if (left == 0) return;
    if (i + 4 <= room) {
        uint32_t t0 = next(), t1 = left > 1 ? next() : 0, t2 = left > 2 ? next() : 0;
        BlendFour<kTint>(dst + i, t0, t1, t2, 0, k);
        return;
    }
    for (; i < count; ++i) Plot<BlendKind::Alpha, !kTint>(dst[i], next(), t);
}

template <BlendKind kBlend, bool kWhite>
void DrawTurnedRow(const Turned& q, const TurnedRow& r, const TextureAtlas::Page& page, const Tint& tint,
                   const AlphaConstants& k, uint32_t* row, int width) {
    const uint32_t* tex = page.pixels.data();
    uint32_t* dst = row + q.ix0 + r.k0;
    int count = r.k1 - r.k0;
    if constexpr (kBlend == BlendKind::Alpha) {
        TurnedAlphaRun<!kWhite>(dst, count, width - q.ix0 - r.k0, tex, page.width, r, tint, k);
    } else {
        int32_t u = r.u, v = r.v;
        for (int i = 0; i < count; ++i, u += r.du, v += r.dv)
            Plot<kBlend, kWhite>(dst[i], tex[static_cast<size_t>(v >> 16) * page.width + (u >> 16)], tint);
    }
}

template <BlendKind kBlend, bool kWhite>
void TurnedRows(const Turned& q, const TextureAtlas::Page& page, const Tint& tint, uint32_t* out, int pitch,
                int width, bool wide) {
    const AlphaConstants k(tint);
    TurnedRows4 four;
    TurnedRow r;
    // Eight-wide, the rows go in batches.
    constexpr int kBatch = 32;
    wide_blend::Walk batch[kBatch];
    int batched = 0;
    auto flush = [&] {
        wide_blend::TurnedRuns(batch, batched, page.pixels.data(), page.width, tint.wide(), !kWhite);
        batched = 0;
    };
    for (int y4 = q.iy0; y4 < q.iy1; y4 += 4) {
        RowsOfTurned(q, y4, four);
        for (int lane = 0; lane < 4 && y4 + lane < q.iy1; ++lane) {
            const int y = y4 + lane;
            if (four.redo >> lane & 1) {
                if (!RowOfTurned(q, y, r)) continue;
            } else {
                if (!(four.hit >> lane & 1)) continue;
                r = {four.k0[lane], four.k1[lane], four.u[lane], four.v[lane], q.duFixed, q.dvFixed};
            }
            uint32_t* row = out + static_cast<size_t>(y) * pitch;
            if (kBlend == BlendKind::Alpha && wide) {
                batch[batched++] = {
                    row + q.ix0 + r.k0, r.k1 - r.k0, width - q.ix0 - r.k0, r.u, r.v, r.du, r.dv};
                if (batched == kBatch) flush();
            } else {
                DrawTurnedRow<kBlend, kWhite>(q, r, page, tint, k, row, width);
            }
        }
    }
    if (batched > 0) flush();
}

#endif

}  // namespace

void SoftwareRasterizer::Parallelogram(const TextureAtlas::Page& page, BlendKind blend, const DrawVertex* v,
                                       const Box& clip) const {
    Turned q;
    if (!SetUpTurned(page, v, scale_, offX_, offY_, clip.x0, clip.y0, clip.x1, clip.y1, q)) return;
    Tint tint = MakeTint(v[0].color);
    tint.four = lanes_ >= 4;
#if ARENA_RASTER_SSE2
    if (!referenceTurned_ && lanes_ >= 4) {
        const bool eight = lanes_ == 8;
        if (blend == BlendKind::Additive)
            TurnedRows<BlendKind::Additive, false>(q, page, tint, out_, pitch_, width_, eight);
        else if (tint.white)
            TurnedRows<BlendKind::Alpha, true>(q, page, tint, out_, pitch_, width_, eight);
        else
            TurnedRows<BlendKind::Alpha, false>(q, page, tint, out_, pitch_, width_, eight);
        return;
    }
#endif
    // The plain walk: each row through the general span routine.
    auto span = blend == BlendKind::Additive ? SpanUv<BlendKind::Additive, false>
                : tint.white                 ? SpanUv<BlendKind::Alpha, true>
                                             : SpanUv<BlendKind::Alpha, false>;
    TurnedRow r;
    for (int y = q.iy0; y < q.iy1; ++y) {
        if (!RowOfTurned(q, y, r)) continue;
        span(out_ + static_cast<size_t>(y) * pitch_ + q.ix0 + r.k0, r.k1 - r.k0, page.pixels.data(),
             page.width, r.u, r.v, r.du, r.dv, tint);
    }
}

void SoftwareRasterizer::Triangle(const TextureAtlas::Page& page, BlendKind blend, const DrawVertex& a,
                                  const DrawVertex& b, const DrawVertex& c, bool ownDiagonal,
                                  const Box& clip) const {
    float ax = a.position.x * scale_ + offX_, ay = a.position.y * scale_ + offY_;
    float bx = b.position.x * scale_ + offX_, by = b.position.y * scale_ + offY_;
    float cx = c.position.x * scale_ + offX_, cy = c.position.y * scale_ + offY_;
    float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (std::fabs(area) < 1e-6f) return;
    float inv = 1.f / area;
    int ix0 = std::max(clip.x0, FloorInt((std::min({ax, bx, cx}))));
    int ix1 = std::min(clip.x1, CeilInt((std::max({ax, bx, cx}))));
    int iy0 = std::max(clip.y0, FloorInt((std::min({ay, by, cy}))));
    int iy1 = std::min(clip.y1, CeilInt((std::max({ay, by, cy}))));
    if (ix0 >= ix1 || iy0 >= iy1) return;
    float au = a.uv.x * page.width, av = a.uv.y * page.height;
    float bu = b.uv.x * page.width, bv = b.uv.y * page.height;
    float cu = c.uv.x * page.width, cv = c.uv.y * page.height;
    Tint tint = MakeTint(a.color);
    const int maxU = page.width - 1, maxV = page.height - 1;
    // Barycentric weights of b and c. The diagonal a-c is shared by the two triangles of a quad:
    // pixels exactly on it belong to the first, so none is blended twice.
    for (int y = iy0; y < iy1; ++y) {
        float py = y + 0.5f;
        uint32_t* row = out_ + static_cast<size_t>(y) * pitch_;
        for (int x = ix0; x < ix1; ++x) {
            float px = x + 0.5f;
            float wb = ((px - ax) * (cy - ay) - (py - ay) * (cx - ax)) * inv;
            float wc = ((bx - ax) * (py - ay) - (by - ay) * (px - ax)) * inv;
            float wa = 1.f - wb - wc;
            if (wa < 0 || wb < 0 || wc < 0 || (!ownDiagonal && wb == 0)) continue;
            int u = std::clamp(static_cast<int>(au * wa + bu * wb + cu * wc), 0, maxU);
            int t = std::clamp(static_cast<int>(av * wa + bv * wb + cv * wc), 0, maxV);
            uint32_t texel = page.pixels[static_cast<size_t>(t) * page.width + u];
            if (blend == BlendKind::Additive)
                Plot<BlendKind::Additive, false>(row[x], texel, tint);
            else if (tint.white)
                Plot<BlendKind::Alpha, true>(row[x], texel, tint);
            else
                Plot<BlendKind::Alpha, false>(row[x], texel, tint);
        }
    }
}

}  // namespace engine

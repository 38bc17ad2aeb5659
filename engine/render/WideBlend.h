#pragma once

#include <cstdint>

namespace engine::wide_blend {

// Eight texels at a time onto the opaque frame, for processors that have 256-bit integer
// vectors (chosen at run time: the build itself targets every x86-64). Each pixel comes out as
// the four-wide and the one-at-a-time blends give it: tint, then src * a + dst * (1 - a) in
// 16-bit lanes, alpha widened to 0..256.

// Tint channels widened to 0..256.
struct Tint {
    uint16_t r, g, b, a;
};

// False on machines (or builds) without the eight-wide kernels: the callers keep their own.
bool Available();

// One row of a turned walk: count pixels from dst; pixel i takes the texel at
// tex[((v + i dv) >> 16) * pitch + ((u + i du) >> 16)].
struct Walk {
    uint32_t* dst;
    int count;
    int room;  // pixels of the frame row from dst on, count or more
    int32_t u, v, du, dv;
};
// The rows of one sprite, in one call: they share the texture and the tint. Texel coordinates
// stay below 16384 and pitch at most 16384.
void TurnedRuns(const Walk* rows, int n, const uint32_t* tex, int pitch, Tint t, bool tinted);
// count pixels from dst (room of them, count or more, left in the frame row); pixel i takes
// row[(u + i du) >> 16], which lies below rowLength.
void RowRun(uint32_t* dst, int count, int room, const uint32_t* row, int rowLength, int32_t u, int32_t du,
            Tint t, bool tinted);

// count pixels from dst of a two-tone glyph row at full opacity: texel i is row[i] (alpha the
// coverage, red the face's share of it, never more), runs null or the row's run codes from the
// same texel (see TexelRuns.h). The pixel is dst * (1 - a) + face * f + outline * (a - f).
void TwoToneRun(uint32_t* dst, int count, const uint32_t* row, const uint8_t* runs, uint32_t faceRgb,
                uint32_t outlineRgb);

}  // namespace engine::wide_blend

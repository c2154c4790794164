#pragma once
// The vector forms of the conversions in YuvToArgb.cpp, private to them.
//
// They compute the table conversion exactly, in 16-bit lanes. The chroma
// terms are the tables' values (for d = c - 128):
//   blue  (d 113618 + 32768) >> 16 = 2d + f(d, -17454)
//   red   (d 89858 + 32768) >> 16  = d + f(d, 24322)
//   green (32768 - du 22014 - dv 45773) >> 16
//         = -dv + ((-du 22014 + dv 19763 + 32768) >> 16)
// where f(x, c) = (x c + 32768) >> 16 is the high half of the 32-bit product
// plus the top bit of its low half (and the green sum is taken in 32 bits).
// The clamping table maps j = luma + term to
//   ((j - 16) 76283 + 32768) >> 16 saturated to 0..255,
// which for every j the terms reach (-243 <= j - 16 <= 465) is
//   ((64 (j - 16) + 27) 1192) >> 16 saturated,
// one high-half product of (64 luma) + (64 term - 997): the constants were
// found by trying every small scale and checked over the whole range (the
// tests compare every pixel with the tables).

#include <cstdint>

#include "kiln/video/YuvToArgb.h"

namespace Kiln::yuv_detail {

constexpr int kScale = 64;
constexpr int kTermOffset = 27 - 16 * kScale;
constexpr int kClampFactor = 1192;

// Rows `row` and, when `two`, row + 1 (which share their chroma row) from
// column `from` (even) on, as many columns as whole vectors allow; returns
// the column after the last written. `out` is the first row's start.
// `alpha`: only the alpha byte, the value blue gets.
int rows_sse2(const YuvPlanes& planes, int row, bool two, int from, uint8_t* out, int pitch, bool alpha);
int rows_avx2(const YuvPlanes& planes, int row, bool two, int from, uint8_t* out, int pitch, bool alpha);
int rows_avx512(const YuvPlanes& planes, int row, bool two, int from, uint8_t* out, int pitch, bool alpha);

} // namespace Kiln::yuv_detail

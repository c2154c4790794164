// The wide averaging kernel of ResampleWide.h for processors with AVX2 (asked at run time; the
// build's baseline stays SSE2). The row pass is the SSE2 one, eight 16-bit lanes wider; a pixel's
// mean is then formed in double precision in one go:
//   Y = W[cx] + (W[nx] - W[cx]) fx / 65536 + (sum of W over the further columns)
// is exact (W below 2^28, the product of 45 bits, the sum below 2^32 with 16 fraction bits), and
// the pixel's 16.16 sum is floor(Y), so its truncated mean (floor(Y) / count) >> 16 is
// floor(Y / (65536 count)). Y + 2^-17 lies at least 2^-17 from every multiple of 65536 count, so
// its product with the rounded reciprocal of 65536 count (relative error below 2^-52, values below
// 256) truncates to that floor exactly.

#include "g/ResampleWide.h"

#if defined(__SSE2__) && defined(__x86_64__)

#include <immintrin.h>

// Everything below is compiled for AVX2. It uses no inline function or template instance that
// another file could also emit (whose copy the linker might then pick for processors without
// AVX2): its types are local to this file and its few helpers are its own.
#pragma GCC push_options
#pragma GCC target("avx2")

namespace orvel::g::detail {

namespace {

inline int32_t Max(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

// Per destination column: the byte offset of cx into the W row and the running sums (both 16 bytes
// a column), that of the end of the further columns into the running sums (which hold the sum of
// the columns before each), their count and the weight fx / 65536. The W row holds nx's W right
// after cx's: past the last column it repeats the last (clamped) or the first (wrapping) one.
struct Column
{
    uint32_t cx, end, extra;
    double w1;
};

struct alignas(16) Lanes16
{
    __m128i v;
};

// The corner a + (b - a) w1 from the integer W (a, b below 2^28, the product of 45 bits), the
// further columns' sum as the unsigned 32-bit difference of the running sums (its signed
// conversion plus 2^31), and the half step: every value on the way is exact.
inline __m128i Mean(const Column& c, const uint8_t* w_bytes, const uint8_t* sum_bytes,
                    const double* reciprocal, __m256d offset)
{
    const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(w_bytes + c.cx));
    const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(w_bytes + c.cx + 16));
    const __m256d corner = _mm256_add_pd(
        _mm256_cvtepi32_pd(a), _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_sub_epi32(b, a)), _mm256_set1_pd(c.w1)));
    const __m128i further =
        _mm_sub_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(sum_bytes + c.end)),
                      _mm_load_si128(reinterpret_cast<const __m128i*>(sum_bytes + c.cx + 16)));
    const __m256d y = _mm256_add_pd(
        _mm256_add_pd(corner, _mm256_cvtepi32_pd(_mm_xor_si128(further, _mm_set1_epi32(INT32_MIN)))), offset);
    return _mm256_cvttpd_epi32(_mm256_mul_pd(y, _mm256_broadcast_sd(reciprocal + c.extra)));
}

} // namespace

template <bool Alpha, bool WrapX, bool WrapY>
void resample_wide_8888_avx2(const KernelArgs& k, int64_t mapped_w, int64_t mapped_h)
{
    const int32_t sw = k.src_width, sh = k.src_height, dw = k.dst_width, dh = k.dst_height;
    std::vector<Column> columns = std::vector<Column>(size_t(dw) + 1);
    {
        Borders b(mapped_w, dw);
        int32_t x1 = 0;
        for (int32_t j = 0; j < dw; ++j) {
            const int32_t x0 = x1;
            x1 = b.next();
            const int32_t cx = x0 >> 16;
            const int32_t fx = x0 & 0xFFFF, last = Max((x1 - 1) >> 16, cx);
            columns[size_t(j)] = {uint32_t(cx) * 16, uint32_t(last + 1) * 16, uint32_t(last - cx),
                                  double(fx) / 65536.0};
        }
        columns[size_t(dw)] = columns[size_t(dw) - 1];
    }
    const int32_t padded = (sw + 3) & ~3;
    std::vector<Lanes16> w_row = std::vector<Lanes16>(size_t(padded) + 1);
    std::vector<Lanes16> sums = std::vector<Lanes16>(size_t(padded) + 1);
    const __m256i zero = _mm256_setzero_si256();
    const __m128i keep = _mm_set1_epi32(Alpha ? -1 : 0x00FFFFFF);
    const __m256d offset = _mm256_set1_pd(2147483648.0 + 1.0 / 131072.0);
    double reciprocal[15];
    Borders rows(mapped_h, dh);
    int32_t y1 = 0;
    for (int32_t i = 0; i < dh; ++i) {
        const int32_t y0 = y1;
        y1 = rows.next();
        const int32_t cy = y0 >> 16, ny = cy + 1 < sh ? cy + 1 : (WrapY ? 0 : cy);
        const int32_t extra_rows = Max(((y1 - 1) >> 16) - cy, 0), fy = y0 & 0xFFFF;
        const uint8_t* top = k.src + ptrdiff_t(cy) * k.src_pitch;
        const uint8_t* bottom = k.src + ptrdiff_t(ny) * k.src_pitch;
        const __m256i fy16 = _mm256_set1_epi16(int16_t(uint16_t(fy)));
        const __m256i fy_top = _mm256_set1_epi16(fy >= 32768 ? -1 : 0);
        __m128i running = _mm_setzero_si128();
        for (int32_t col = 0; col < sw; col += 4) {
            // Four columns' channels as 16-bit lanes; the last group reads a copy of its row's end.
            const int32_t n = sw - col < 4 ? sw - col : 4;
            alignas(16) uint8_t tail[16] = {};
            auto row_at = [&](const uint8_t* row) {
                const uint8_t* p = row + ptrdiff_t(col) * 4;
                if (n < 4) {
                    std::memcpy(tail, p, size_t(n) * 4);
                    p = tail;
                }
                return p;
            };
            const __m256i p0 =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row_at(top))));
            __m256i c = p0;
            for (int32_t r = 1; r <= extra_rows; ++r)
                c = _mm256_add_epi16(c, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                            row_at(top + ptrdiff_t(r) * k.src_pitch)))));
            const __m256i p1 =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row_at(bottom))));
            const __m256i d = _mm256_sub_epi16(p1, p0);
            const __m256i lo = _mm256_mullo_epi16(d, fy16);
            const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epi16(d, fy16), _mm256_and_si256(d, fy_top));
            // Columns 0 and 2, then 1 and 3.
            const __m256i even =
                _mm256_add_epi32(_mm256_unpacklo_epi16(zero, c), _mm256_unpacklo_epi16(lo, hi));
            const __m256i odd =
                _mm256_add_epi32(_mm256_unpackhi_epi16(zero, c), _mm256_unpackhi_epi16(lo, hi));
            const __m128i w[4] = {_mm256_castsi256_si128(even), _mm256_castsi256_si128(odd),
                                  _mm256_extracti128_si256(even, 1), _mm256_extracti128_si256(odd, 1)};
            for (int32_t e = 0; e < 4; ++e) {
                w_row[size_t(col + e)].v = w[e];
                running = _mm_add_epi32(running, w[e]);
                sums[size_t(col + e) + 1].v = running;
            }
        }
        w_row[size_t(sw)] = w_row[WrapX ? 0 : size_t(sw) - 1];
        const int32_t rows_in = extra_rows + 1;
        for (int32_t e = 0; e < 15; ++e)
            reciprocal[e] = 1.0 / (65536.0 * double(rows_in * (e + 1)));
        const uint8_t* w_bytes = reinterpret_cast<const uint8_t*>(w_row.data());
        const uint8_t* sum_bytes = reinterpret_cast<const uint8_t*>(sums.data());
        uint8_t* out = k.dst + ptrdiff_t(i) * k.dst_pitch;
        for (int32_t j = 0; j < dw; j += 2) {
            const __m128i m0 = Mean(columns[size_t(j)], w_bytes, sum_bytes, reciprocal, offset);
            const __m128i m1 = Mean(columns[size_t(j) + 1], w_bytes, sum_bytes, reciprocal, offset);
            const __m128i bytes =
                _mm_and_si128(_mm_packus_epi16(_mm_packs_epi32(m0, m1), _mm_setzero_si128()), keep);
            if (j + 2 <= dw)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + ptrdiff_t(j) * 4), bytes);
            else
                FormatTraits<Rgba8888>::store(out + ptrdiff_t(j) * 4, uint32_t(_mm_cvtsi128_si32(bytes)));
        }
    }
}

#define ORVEL_WIDE_AVX2(A, X, Y)                                                                             \
    template void resample_wide_8888_avx2<A, X, Y>(const KernelArgs&, int64_t, int64_t);
ORVEL_WIDE_AVX2(false, false, false)
ORVEL_WIDE_AVX2(false, false, true)
ORVEL_WIDE_AVX2(false, true, false)
ORVEL_WIDE_AVX2(false, true, true)
ORVEL_WIDE_AVX2(true, false, false)
ORVEL_WIDE_AVX2(true, false, true)
ORVEL_WIDE_AVX2(true, true, false)
ORVEL_WIDE_AVX2(true, true, true)
#undef ORVEL_WIDE_AVX2

} // namespace orvel::g::detail

#pragma GCC pop_options

#endif

// The wide averaging kernel of ResampleWide.h for processors with AVX2 (asked at run time; the
// build's baseline stays SSE2). The row pass is the SSE2 one, eight 16-bit lanes wider. The pixel
// pass takes two pixels a register: the corner's cut (a (65536 - fx) + b fx) >> 16 is
// a + floor(d fx / 65536) with d = b - a (|d| < 2^28); with d = dh 65536 + dl (dl the low 16 bits,
// dh the signed rest) that is a + dh fx + ((dl fx) >> 16), a 32-bit product and the high half of a
// 16-bit one. The sum and the float division then follow the SSE2 kernel.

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

// Per pair of destination columns: the byte offsets of each one's cx into the W row and the
// running sums (16 bytes a column; the W row holds nx's W right after cx's: past the last column it
// repeats the last (clamped) or the first (wrapping) one), of the end of its further columns into
// the running sums (which hold the sum of the columns before each), and its count of further
// columns; beside it both fx in the 32-bit lanes of their pixel.
struct Pair
{
    uint32_t cx[2], end[2], extra[2];
};

struct alignas(32) Lanes32
{
    __m256i v;
};

struct alignas(16) Lanes16
{
    __m128i v;
};

inline __m256i Both(const uint8_t* base, uint32_t first, uint32_t second)
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(base + first))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(base + second)), 1);
}

// W of four columns from `top` (and the further rows below it, `pitch` apart) and `bottom`, with
// the running sums after each; the 16-bit products d fy of signed d and unsigned fy are the signed
// high half plus d where fy has its top bit.
inline void RowGroup(const uint8_t* top, const uint8_t* bottom, ptrdiff_t pitch, int32_t extra_rows,
                     __m256i fy16, __m256i fy_top, Lanes16* w_out, Lanes16* sums, __m128i& running)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i p0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top)));
    __m256i c = p0;
    for (int32_t r = 1; r <= extra_rows; ++r)
        c = _mm256_add_epi16(
            c, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + r * pitch))));
    const __m256i p1 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom)));
    const __m256i d = _mm256_sub_epi16(p1, p0);
    const __m256i lo = _mm256_mullo_epi16(d, fy16);
    const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epi16(d, fy16), _mm256_and_si256(d, fy_top));
    // Columns 0 and 2, then 1 and 3.
    const __m256i even = _mm256_add_epi32(_mm256_unpacklo_epi16(zero, c), _mm256_unpacklo_epi16(lo, hi));
    const __m256i odd = _mm256_add_epi32(_mm256_unpackhi_epi16(zero, c), _mm256_unpackhi_epi16(lo, hi));
    const __m128i w[4] = {_mm256_castsi256_si128(even), _mm256_castsi256_si128(odd),
                          _mm256_extracti128_si256(even, 1), _mm256_extracti128_si256(odd, 1)};
    for (int e = 0; e < 4; ++e) {
        w_out[e].v = w[e];
        running = _mm_add_epi32(running, w[e]);
        sums[e + 1].v = running;
    }
}

// The truncated means of a pair's two pixels, as 32-bit lanes.
inline __m256i Means(const Pair& p, __m256i fx, const uint8_t* w_bytes, const uint8_t* sum_bytes,
                     const __m128* reciprocal)
{
    const __m256i a = Both(w_bytes, p.cx[0], p.cx[1]);
    const __m256i d = _mm256_sub_epi32(Both(w_bytes, p.cx[0] + 16, p.cx[1] + 16), a);
    const __m256i cut =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(d, 16), fx), _mm256_mulhi_epu16(d, fx));
    const __m256i further =
        _mm256_sub_epi32(Both(sum_bytes, p.end[0], p.end[1]), Both(sum_bytes, p.cx[0] + 16, p.cx[1] + 16));
    const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(a, cut), further);
    const __m256 t = _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(sum, 16)), _mm256_set1_ps(0.5f));
    const __m256 r =
        _mm256_insertf128_ps(_mm256_castps128_ps256(reciprocal[p.extra[0]]), reciprocal[p.extra[1]], 1);
    return _mm256_cvttps_epi32(_mm256_mul_ps(t, r));
}

} // namespace

template <bool Alpha, bool WrapX, bool WrapY>
void resample_wide_8888_avx2(const KernelArgs& k, int64_t mapped_w, int64_t mapped_h)
{
    const int32_t sw = k.src_width, sh = k.src_height, dw = k.dst_width, dh = k.dst_height;
    // Pairs for a width rounded up to four; the pixels past the width repeat the last one and are
    // not stored.
    const int32_t pairs_count = ((dw + 3) & ~3) / 2;
    std::vector<Pair> pairs = std::vector<Pair>(size_t(pairs_count));
    std::vector<Lanes32> fxs = std::vector<Lanes32>(size_t(pairs_count));
    {
        Borders b(mapped_w, dw);
        int32_t x1 = 0;
        uint32_t cx_at = 0, end_at = 0, extra = 0;
        int32_t fx[2] = {0, 0};
        for (int32_t j = 0; j < pairs_count * 2; ++j) {
            if (j < dw) {
                const int32_t x0 = x1;
                x1 = b.next();
                const int32_t cx = x0 >> 16, last = Max((x1 - 1) >> 16, cx);
                fx[j % 2] = x0 & 0xFFFF;
                cx_at = uint32_t(cx) * 16;
                end_at = uint32_t(last + 1) * 16;
                extra = uint32_t(last - cx);
            } else {
                fx[j % 2] = fx[(j + 1) % 2];
            }
            Pair& p = pairs[size_t(j / 2)];
            p.cx[j % 2] = cx_at;
            p.end[j % 2] = end_at;
            p.extra[j % 2] = extra;
            if (j % 2)
                fxs[size_t(j / 2)].v =
                    _mm256_set_epi32(fx[1], fx[1], fx[1], fx[1], fx[0], fx[0], fx[0], fx[0]);
        }
    }
    const int32_t padded = (sw + 3) & ~3;
    std::vector<Lanes16> w_row = std::vector<Lanes16>(size_t(padded) + 1);
    std::vector<Lanes16> sums = std::vector<Lanes16>(size_t(padded) + 1);
    const __m128i keep = _mm_set1_epi32(Alpha ? -1 : 0x00FFFFFF);
    __m128 reciprocal[15];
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
        const int32_t whole = sw & ~3;
        for (int32_t col = 0; col < whole; col += 4)
            RowGroup(top + ptrdiff_t(col) * 4, bottom + ptrdiff_t(col) * 4, k.src_pitch, extra_rows, fy16,
                     fy_top, &w_row[size_t(col)], &sums[size_t(col)], running);
        if (whole < sw) {
            // The last group reads copies of its rows' ends, zeros past them.
            const size_t bytes = size_t(sw - whole) * 4;
            alignas(16) uint8_t copies[17][16] = {};
            std::memcpy(copies[0], top + ptrdiff_t(whole) * 4, bytes);
            for (int32_t r = 1; r <= extra_rows; ++r)
                std::memcpy(copies[r], top + ptrdiff_t(r) * k.src_pitch + ptrdiff_t(whole) * 4, bytes);
            std::memcpy(copies[16], bottom + ptrdiff_t(whole) * 4, bytes);
            RowGroup(copies[0], copies[16], 16, extra_rows, fy16, fy_top, &w_row[size_t(whole)],
                     &sums[size_t(whole)], running);
        }
        w_row[size_t(sw)] = w_row[WrapX ? 0 : size_t(sw) - 1];
        const int32_t rows_in = extra_rows + 1;
        for (int32_t e = 0; e < 15; ++e)
            reciprocal[e] = _mm_set1_ps(1.0f / float(rows_in * (e + 1)));
        const uint8_t* w_bytes = reinterpret_cast<const uint8_t*>(w_row.data());
        const uint8_t* sum_bytes = reinterpret_cast<const uint8_t*>(sums.data());
        uint8_t* out = k.dst + ptrdiff_t(i) * k.dst_pitch;
        // Four pixels at a time: the packs interleave the pairs by 128-bit half, the permutation
        // puts the four pixels back in order.
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        for (int32_t q = 0; q < pairs_count; q += 2) {
            const __m256i m01 = Means(pairs[size_t(q)], fxs[size_t(q)].v, w_bytes, sum_bytes, reciprocal);
            const __m256i m23 =
                Means(pairs[size_t(q) + 1], fxs[size_t(q) + 1].v, w_bytes, sum_bytes, reciprocal);
            const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(m01, m23), _mm256_setzero_si256());
            const __m128i bytes =
                _mm_and_si128(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(packed, order)), keep);
            const int32_t j = q * 2;
            if (j + 4 <= dw) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + ptrdiff_t(j) * 4), bytes);
            } else {
                alignas(16) uint8_t last[16];
                _mm_store_si128(reinterpret_cast<__m128i*>(last), bytes);
                std::memcpy(out + ptrdiff_t(j) * 4, last, size_t(dw - j) * 4);
            }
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

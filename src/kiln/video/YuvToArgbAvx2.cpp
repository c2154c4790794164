// The AVX2 form of the YUV conversions (YuvToArgb_local.h has the
// arithmetic), for processors that have it (asked at run time; the build's
// baseline stays SSE2): thirty-two pixels of each of two rows a step.

#include "kiln/video/YuvToArgb_local.h"

#if defined(__SSE2__) && defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>

// Everything below is compiled for AVX2. It uses no inline function or
// template instance that another file could also emit (whose copy the linker
// might then pick for processors without AVX2): its helpers are its own.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace Kiln::yuv_detail {

namespace {

inline __m256i rounded_high_avx2(__m256i x, __m256i c)
{
    return _mm256_add_epi16(_mm256_mulhi_epi16(x, c), _mm256_srli_epi16(_mm256_mullo_epi16(x, c), 15));
}

// The step's thirty-two pixels are held in an order that makes the
// in-lane unpacks of the end put them out whole: the luma's groups of four
// pixels are dealt to the two 128-bit lanes in turn (groups 0, 2, 4, 6 to
// the first, 1, 3, 5, 7 to the second), and the chroma's pairs of samples
// alike, so that each pixel still meets its own chroma sample.
inline __m256i dealt(__m256i groups)
{
    return _mm256_permutevar8x32_epi32(groups, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
}

// One scaled chroma term for the thirty-two pixels of a step, in the order
// the luma lanes hold them (see thirty_two), each chroma sample twice.
struct Wide
{
    __m256i first, last;
};

inline Wide doubled(__m256i term)
{
    return {_mm256_unpacklo_epi16(term, term), _mm256_unpackhi_epi16(term, term)};
}

// 64 term - 997.
inline __m256i scaled_avx2(__m256i term)
{
    return _mm256_add_epi16(_mm256_slli_epi16(term, 6), _mm256_set1_epi16(kTermOffset));
}

struct WideTerms
{
    Wide blue, green, red;
};

// The terms of sixteen chroma samples.
inline WideTerms chroma_terms_avx2(const uint8_t* cb, const uint8_t* cr)
{
    const __m256i bias = _mm256_set1_epi16(128);
    const __m256i du = dealt(
        _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb))), bias));
    const __m256i dv = dealt(
        _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr))), bias));
    const __m256i blue =
        _mm256_add_epi16(_mm256_add_epi16(du, du), rounded_high_avx2(du, _mm256_set1_epi16(-17454)));
    const __m256i red = _mm256_add_epi16(dv, rounded_high_avx2(dv, _mm256_set1_epi16(24322)));
    const __m256i factors = _mm256_set1_epi32(int32_t(uint32_t(uint16_t(-22014)) | uint32_t(19763) << 16));
    const __m256i half = _mm256_set1_epi32(32768);
    // Per 128-bit lane, like the unpacks, so the pack puts them back in order.
    const __m256i low = _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(du, dv), factors), half), 16);
    const __m256i high = _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(du, dv), factors), half), 16);
    const __m256i green = _mm256_sub_epi16(_mm256_packs_epi32(low, high), dv);
    return {doubled(scaled_avx2(blue)), doubled(scaled_avx2(green)), doubled(scaled_avx2(red))};
}

inline __m256i clamped_avx2(__m256i luma64, __m256i term)
{
    return _mm256_mulhi_epi16(_mm256_add_epi16(luma64, term), _mm256_set1_epi16(kClampFactor));
}

// Stores the four 32-bit results, eight pixels each in pixel order, each
// pixel's kept bytes taken from the row.
inline void store_pixels(__m256i p0, __m256i p1, __m256i p2, __m256i p3, uint8_t* out, __m256i keep)
{
    const __m256i words[4] = {p0, p1, p2, p3};
    auto* to = reinterpret_cast<__m256i*>(out);
    for (int i = 0; i < 4; ++i)
        _mm256_storeu_si256(to + i,
                            _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(to + i), keep), words[i]));
}

inline void thirty_two(const uint8_t* luma, const WideTerms& t, uint8_t* out, bool alpha)
{
    const __m256i zero = _mm256_setzero_si256();
    // Dealt (see `dealt`), the unpacks below give pixels 0-7 in the first
    // result, 8-15 in the second and so on.
    const __m256i y = dealt(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma)));
    const __m256i y_first = _mm256_slli_epi16(_mm256_unpacklo_epi8(y, zero), 6);
    const __m256i y_last = _mm256_slli_epi16(_mm256_unpackhi_epi8(y, zero), 6);
    const __m256i blue =
        _mm256_packus_epi16(clamped_avx2(y_first, t.blue.first), clamped_avx2(y_last, t.blue.last));
    if (alpha) {
        const __m256i b_low = _mm256_unpacklo_epi8(zero, blue), b_high = _mm256_unpackhi_epi8(zero, blue);
        store_pixels(_mm256_unpacklo_epi16(zero, b_low), _mm256_unpackhi_epi16(zero, b_low),
                     _mm256_unpacklo_epi16(zero, b_high), _mm256_unpackhi_epi16(zero, b_high), out,
                     _mm256_set1_epi32(0x00FFFFFF));
        return;
    }
    const __m256i green =
        _mm256_packus_epi16(clamped_avx2(y_first, t.green.first), clamped_avx2(y_last, t.green.last));
    const __m256i red =
        _mm256_packus_epi16(clamped_avx2(y_first, t.red.first), clamped_avx2(y_last, t.red.last));
    const __m256i bg_low = _mm256_unpacklo_epi8(blue, green), bg_high = _mm256_unpackhi_epi8(blue, green);
    const __m256i r_low = _mm256_unpacklo_epi8(red, zero), r_high = _mm256_unpackhi_epi8(red, zero);
    store_pixels(_mm256_unpacklo_epi16(bg_low, r_low), _mm256_unpackhi_epi16(bg_low, r_low),
                 _mm256_unpacklo_epi16(bg_high, r_high), _mm256_unpackhi_epi16(bg_high, r_high), out,
                 _mm256_set1_epi32(int32_t(0xFF000000u)));
}

} // namespace

int rows_avx2(const YuvPlanes& p, int row, bool two, int from, uint8_t* out, int pitch, bool alpha)
{
    const int columns = from + ((p.width - from) & ~31);
    const uint8_t* luma = p.y + ptrdiff_t(row) * p.yStride;
    const uint8_t* cb = p.u + ptrdiff_t(row / 2) * p.uStride;
    const uint8_t* cr = p.v + ptrdiff_t(row / 2) * p.vStride;
    for (int x = from; x < columns; x += 32) {
        const WideTerms terms = chroma_terms_avx2(cb + x / 2, cr + x / 2);
        thirty_two(luma + x, terms, out + x * 4, alpha);
        if (two)
            thirty_two(luma + p.yStride + x, terms, out + pitch + x * 4, alpha);
    }
    return columns;
}

} // namespace Kiln::yuv_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif

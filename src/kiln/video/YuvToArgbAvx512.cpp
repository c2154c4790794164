// The AVX-512 form of the YUV conversions (YuvToArgb_local.h has the
// arithmetic), for processors that have AVX-512BW when it is asked for:
// sixty-four pixels of each of two rows a step. Its stores are masked to the
// bytes a pixel gets, so the target is never read to keep the others.

#include "kiln/video/YuvToArgb_local.h"

#if defined(__SSE2__) && defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>

// Everything below is compiled for AVX-512. It uses no inline function or
// template instance that another file could also emit (whose copy the linker
// might then pick for processors without it): its helpers are its own.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#endif

namespace Kiln::yuv_detail {

namespace {

constexpr __mmask16 kAllWords = 0xFFFF;

inline __m512i rounded_high_avx512(__m512i x, __m512i c)
{
    return _mm512_add_epi16(_mm512_mulhi_epi16(x, c), _mm512_srli_epi16(_mm512_mullo_epi16(x, c), 15));
}

// As in the AVX2 form, the groups of four pixels are dealt to the four
// 128-bit lanes in turn (group g to lane g % 4, place g / 4), and the pairs
// of chroma samples alike, so that the in-lane unpacks of the end put out
// sixteen pixels in order each.
inline __m512i dealt_avx512(__m512i groups)
{
    // The zero-masked forms with every lane kept, here and below: g++ 12
    // warns about the undefined source register of the plain ones.
    return _mm512_maskz_permutexvar_epi32(
        kAllWords, _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), groups);
}

struct Wide512
{
    __m512i first, last;
};

inline Wide512 doubled_avx512(__m512i term)
{
    return {_mm512_unpacklo_epi16(term, term), _mm512_unpackhi_epi16(term, term)};
}

// 64 term - 997.
inline __m512i scaled_avx512(__m512i term)
{
    return _mm512_add_epi16(_mm512_slli_epi16(term, 6), _mm512_set1_epi16(kTermOffset));
}

struct WideTerms512
{
    Wide512 blue, green, red;
};

// The terms of thirty-two chroma samples.
inline WideTerms512 chroma_terms_avx512(const uint8_t* cb, const uint8_t* cr)
{
    const __m512i bias = _mm512_set1_epi16(128);
    const __m512i du = dealt_avx512(_mm512_sub_epi16(
        _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cb))), bias));
    const __m512i dv = dealt_avx512(_mm512_sub_epi16(
        _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cr))), bias));
    const __m512i blue =
        _mm512_add_epi16(_mm512_add_epi16(du, du), rounded_high_avx512(du, _mm512_set1_epi16(-17454)));
    const __m512i red = _mm512_add_epi16(dv, rounded_high_avx512(dv, _mm512_set1_epi16(24322)));
    const __m512i factors = _mm512_set1_epi32(int32_t(uint32_t(uint16_t(-22014)) | uint32_t(19763) << 16));
    const __m512i half = _mm512_set1_epi32(32768);
    // Per 128-bit lane, like the unpacks, so the pack puts them back in order.
    const __m512i low = _mm512_maskz_srai_epi32(
        kAllWords, _mm512_add_epi32(_mm512_madd_epi16(_mm512_unpacklo_epi16(du, dv), factors), half), 16);
    const __m512i high = _mm512_maskz_srai_epi32(
        kAllWords, _mm512_add_epi32(_mm512_madd_epi16(_mm512_unpackhi_epi16(du, dv), factors), half), 16);
    const __m512i green = _mm512_sub_epi16(_mm512_packs_epi32(low, high), dv);
    return {doubled_avx512(scaled_avx512(blue)), doubled_avx512(scaled_avx512(green)),
            doubled_avx512(scaled_avx512(red))};
}

inline __m512i clamped_avx512(__m512i luma64, __m512i term)
{
    return _mm512_mulhi_epi16(_mm512_add_epi16(luma64, term), _mm512_set1_epi16(kClampFactor));
}

// Stores the four results, sixteen pixels each in pixel order, only the
// bytes in `mask` (one bit a byte).
inline void store_pixels_avx512(__m512i p0, __m512i p1, __m512i p2, __m512i p3, uint8_t* out, __mmask64 mask)
{
    _mm512_mask_storeu_epi8(out, mask, p0);
    _mm512_mask_storeu_epi8(out + 64, mask, p1);
    _mm512_mask_storeu_epi8(out + 128, mask, p2);
    _mm512_mask_storeu_epi8(out + 192, mask, p3);
}

inline void sixty_four(const uint8_t* luma, const WideTerms512& t, uint8_t* out, bool alpha)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i y = dealt_avx512(_mm512_loadu_si512(luma));
    const __m512i y_first = _mm512_slli_epi16(_mm512_unpacklo_epi8(y, zero), 6);
    const __m512i y_last = _mm512_slli_epi16(_mm512_unpackhi_epi8(y, zero), 6);
    const __m512i blue =
        _mm512_packus_epi16(clamped_avx512(y_first, t.blue.first), clamped_avx512(y_last, t.blue.last));
    if (alpha) {
        // Blue's value in each pixel's last byte; only that byte is stored.
        const __m512i b_low = _mm512_unpacklo_epi8(zero, blue), b_high = _mm512_unpackhi_epi8(zero, blue);
        store_pixels_avx512(_mm512_unpacklo_epi16(zero, b_low), _mm512_unpackhi_epi16(zero, b_low),
                            _mm512_unpacklo_epi16(zero, b_high), _mm512_unpackhi_epi16(zero, b_high), out,
                            __mmask64(0x8888888888888888ull));
        return;
    }
    const __m512i green =
        _mm512_packus_epi16(clamped_avx512(y_first, t.green.first), clamped_avx512(y_last, t.green.last));
    const __m512i red =
        _mm512_packus_epi16(clamped_avx512(y_first, t.red.first), clamped_avx512(y_last, t.red.last));
    const __m512i bg_low = _mm512_unpacklo_epi8(blue, green), bg_high = _mm512_unpackhi_epi8(blue, green);
    const __m512i r_low = _mm512_unpacklo_epi8(red, zero), r_high = _mm512_unpackhi_epi8(red, zero);
    // The alpha byte of each pixel is not stored, so it keeps its value.
    store_pixels_avx512(_mm512_unpacklo_epi16(bg_low, r_low), _mm512_unpackhi_epi16(bg_low, r_low),
                        _mm512_unpacklo_epi16(bg_high, r_high), _mm512_unpackhi_epi16(bg_high, r_high), out,
                        __mmask64(0x7777777777777777ull));
}

} // namespace

int rows_avx512(const YuvPlanes& p, int row, bool two, int from, uint8_t* out, int pitch, bool alpha)
{
    const int columns = from + ((p.width - from) & ~63);
    const uint8_t* luma = p.y + ptrdiff_t(row) * p.yStride;
    const uint8_t* cb = p.u + ptrdiff_t(row / 2) * p.uStride;
    const uint8_t* cr = p.v + ptrdiff_t(row / 2) * p.vStride;
    for (int x = from; x < columns; x += 64) {
        const WideTerms512 terms = chroma_terms_avx512(cb + x / 2, cr + x / 2);
        sixty_four(luma + x, terms, out + x * 4, alpha);
        if (two)
            sixty_four(luma + p.yStride + x, terms, out + pitch + x * 4, alpha);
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

#pragma once
// Internal to the pixel pipeline: four pixels at a time for the rows whose destination and source
// are both 32-bit with 8-bit channels (Rgbx8888 and Rgba8888), where drawing and blending are
// hottest. The results equal the per-pixel rules bit for bit: each product is formed in a 16-bit
// lane and truncated by its own shift, as the scalar rule does. Rows that overlap in memory fall
// back to the scalar loop, whose pixel order the rules define.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvel::g::detail {

inline bool rows_overlap(const uint8_t* d, const uint8_t* s, int32_t w)
{
    size_t n = size_t(w) * 4;
    return !(d + n <= s || s + n <= d);
}

#if defined(__SSE2__)

// Colour channels ((s * a) >> 8) + ((d * (256 - a)) >> 8), the top byte taken from d. `a` holds
// each pixel's weight in both 16-bit halves of its 32-bit lane.
inline __m128i blend4(__m128i d, __m128i s, __m128i a)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    __m128i a_lo = _mm_unpacklo_epi32(a, a), a_hi = _mm_unpackhi_epi32(a, a);
    __m128i s_lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), a_lo), 8);
    __m128i s_hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), a_hi), 8);
    __m128i d_lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, a_lo)), 8);
    __m128i d_hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, a_hi)), 8);
    __m128i mixed = _mm_packus_epi16(_mm_add_epi16(s_lo, d_lo), _mm_add_epi16(s_hi, d_hi));
    const __m128i top = _mm_set1_epi32(int32_t(0xFF000000u));
    return _mm_or_si128(_mm_andnot_si128(top, mixed), _mm_and_si128(top, d));
}

inline __m128i select4(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Constant alpha (0 to 256) on every pixel; returns the pixels done, a multiple of four. Key
// pixels (on `key_mask`'s bits) are left alone when Keyed.
template <bool Keyed>
inline int32_t blend_row_8888(uint8_t* d, const uint8_t* s, int32_t w, uint32_t alpha, uint32_t key,
                              uint32_t key_mask)
{
    if (rows_overlap(d, s, w))
        return 0;
    const __m128i a = _mm_set1_epi32(int32_t(alpha | alpha << 16));
    const __m128i k = _mm_set1_epi32(int32_t(key & key_mask)), km = _mm_set1_epi32(int32_t(key_mask));
    int32_t i = 0;
    for (; i + 4 <= w; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
        __m128i out = blend4(dv, sv, a);
        if constexpr (Keyed)
            out = select4(_mm_cmpeq_epi32(_mm_and_si128(sv, km), k), dv, out);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), out);
    }
    return i;
}

// The draw of an Rgba8888 source: alpha 255 stores the source word, anything else blends with
// the source's own alpha (alpha 0 blends to the destination unchanged).
template <bool Keyed> inline int32_t draw_row_8888(uint8_t* d, const uint8_t* s, int32_t w, uint32_t key)
{
    if (rows_overlap(d, s, w))
        return 0;
    const __m128i k = _mm_set1_epi32(int32_t(key));
    const __m128i opaque = _mm_set1_epi32(255);
    int32_t i = 0;
    for (; i + 4 <= w; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
        __m128i alpha = _mm_srli_epi32(sv, 24);
        __m128i out = blend4(dv, sv, _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16)));
        out = select4(_mm_cmpeq_epi32(alpha, opaque), sv, out);
        if constexpr (Keyed)
            out = select4(_mm_cmpeq_epi32(sv, k), dv, out);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), out);
    }
    return i;
}

#else

template <bool Keyed>
inline int32_t blend_row_8888(uint8_t*, const uint8_t*, int32_t, uint32_t, uint32_t, uint32_t)
{
    return 0;
}

template <bool Keyed> inline int32_t draw_row_8888(uint8_t*, const uint8_t*, int32_t, uint32_t)
{
    return 0;
}

#endif

} // namespace orvel::g::detail

#pragma once
// Internal to the pixel pipeline: four pixels at a time for the rows whose destination and source
// are both 32-bit with 8-bit channels (Rgbx8888 and Rgba8888), where drawing and blending are
// hottest, and eight at a time for drawing an Rgba8888 source into an Rgb565 destination. The results equal the per-pixel rules bit for bit: each product is formed in a 16-bit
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

// div255 rounding, round(x / 255), on eight 16-bit lanes of at most 65279 - 128.
inline __m128i div255_16(__m128i x)
{
    __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// The draw of an Rgba8888 source into Rgb565: each channel narrowed by rounding to nearest (the
// width tables' rule, which is round(v * max / 255)), then blended at 565 widths with the
// source alpha, products truncated; alpha 255 stores the narrowed source; key pixels are left.
// Returns the pixels done, a multiple of eight.
template <bool Keyed>
inline int32_t draw_row_8888_to_565(uint8_t* d, const uint8_t* s, int32_t w, uint32_t key)
{
    size_t n = size_t(w);
    if (!(d + 2 * n <= s || s + 4 * n <= d))
        return 0;
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i k = _mm_set1_epi32(int32_t(key));
    const __m128i full = _mm_set1_epi16(256), opaque = _mm_set1_epi16(255);
    const __m128i m5 = _mm_set1_epi16(31), m6 = _mm_set1_epi16(63);
    int32_t i = 0;
    for (; i + 8 <= w; i += 8) {
        __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i + 16));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 2 * i));
        __m128i b = _mm_packs_epi32(_mm_and_si128(s0, byte), _mm_and_si128(s1, byte));
        __m128i g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(s0, 8), byte),
                                    _mm_and_si128(_mm_srli_epi32(s1, 8), byte));
        __m128i r = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(s0, 16), byte),
                                    _mm_and_si128(_mm_srli_epi32(s1, 16), byte));
        __m128i a = _mm_packs_epi32(_mm_srli_epi32(s0, 24), _mm_srli_epi32(s1, 24));
        r = div255_16(_mm_mullo_epi16(r, m5));
        g = div255_16(_mm_mullo_epi16(g, m6));
        b = div255_16(_mm_mullo_epi16(b, m5));
        __m128i na = _mm_sub_epi16(full, a);
        __m128i dr = _mm_srli_epi16(dv, 11);
        __m128i dg = _mm_and_si128(_mm_srli_epi16(dv, 5), m6);
        __m128i db = _mm_and_si128(dv, m5);
        auto mix = [&](__m128i sc, __m128i dc) {
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sc, a), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(dc, na), 8));
        };
        __m128i converted = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
        __m128i blended = _mm_or_si128(
            _mm_or_si128(_mm_slli_epi16(_mm_and_si128(mix(r, dr), m5), 11),
                         _mm_slli_epi16(_mm_and_si128(mix(g, dg), m6), 5)),
            _mm_and_si128(mix(b, db), m5));
        __m128i out = select4(_mm_cmpeq_epi16(a, opaque), converted, blended);
        if constexpr (Keyed) {
            __m128i keyed = _mm_packs_epi32(_mm_cmpeq_epi32(s0, k), _mm_cmpeq_epi32(s1, k));
            out = select4(keyed, dv, out);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * i), out);
    }
    return i;
}

#else

template <bool Keyed> inline int32_t draw_row_8888_to_565(uint8_t*, const uint8_t*, int32_t, uint32_t)
{
    return 0;
}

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

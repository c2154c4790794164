#pragma once
// Pixel arithmetic shared by the software drawing of memory images. Pixels
// are 0xAARRGGBB words; "packed" paths weigh red and blue together in one
// word under the mask 0x00FF00FF.

#include "kiln/graphics/MemoryImage.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiln::soft {

inline uint32_t Saturate(uint32_t sum)
{
    return sum > 255 ? 255 : sum;
}

// n / d for a weight d of 1 to 256 and n below 2^24, by a multiplication
// with d's reciprocal rounded up, which is exact in that range: blends
// divide by a weight once per channel of every pixel.
inline uint32_t DivideByWeight(uint32_t n, uint32_t d)
{
    struct Reciprocals
    {
        uint64_t m[257] = {};
        constexpr Reciprocals()
        {
            for (uint64_t i = 1; i <= 256; ++i)
                m[i] = (uint64_t(1) << 32) / i + 1;
        }
    };
    static constexpr Reciprocals reciprocals;
    return uint32_t((uint64_t(n) * reciprocals.m[d]) >> 32);
}

// Over-composition of a source weight a (1-255) over a destination of alpha
// da: new alpha and the colour weight w out of 255.
struct OverWeights
{
    uint32_t na;
    uint32_t w;
};
inline OverWeights Over(uint32_t a, uint32_t da)
{
    uint32_t na = da + ((255 - da) * a) / 255;
    return {na, na ? (a * 255) / na : 0};
}

// A source pixel tinted by k (its alpha scaled by k.a, each channel by k.c)
// and composed over d, as the plain blit tints; a source that the tint
// leaves without alpha leaves d as it was.
inline uint32_t OverTinted(uint32_t d, uint32_t s, uint32_t ka, uint32_t kr, uint32_t kg, uint32_t kb)
{
    const uint32_t a = ((s >> 24) * ka) / 255;
    if (a == 0)
        return d;
    const OverWeights o = Over(a, d >> 24);
    const uint32_t keep = 256 - o.w;
    const uint32_t r = ((((s >> 16) & 0xFF) * o.w * kr >> 8) + ((d >> 16) & 0xFF) * keep) >> 8;
    const uint32_t g = ((((s >> 8) & 0xFF) * o.w * kg >> 8) + ((d >> 8) & 0xFF) * keep) >> 8;
    const uint32_t b = (((s & 0xFF) * o.w * kb) >> 16) + (((d & 0xFF) * keep) >> 8);
    return (o.na << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// c' = ((d.c (256 - w)) >> 8) + ((s.c w) >> 8), red and blue packed.
inline uint32_t MixPacked(uint32_t d, uint32_t s, uint32_t w)
{
    uint32_t rb = ((((d & 0xFF00FF) * (256 - w)) >> 8) + (((s & 0xFF00FF) * w) >> 8)) & 0xFF00FF;
    uint32_t g = ((((d >> 8) & 0xFF) * (256 - w)) >> 8) + ((((s >> 8) & 0xFF) * w) >> 8);
    return rb | ((g & 0xFF) << 8);
}

// Whether the AVX2 loops run (set at start from the processor); tests switch
// it off to check the SSE2 loops as well.
bool& UseAvx2Blits();

// MixRunOverOpaque eight pixels at a time with AVX2: returns n when it drew
// the run, 0 when the processor lacks AVX2 (SoftwarePixelsAvx2.cpp).
int MixRunOverOpaqueAvx2(uint32_t* d, const uint32_t* s, int n);

// d[i] = 0xFF000000 | MixPacked(d[i], s[i], s[i] >> 24) over n pixels: each
// source weighed by its own alpha over an opaque destination. Channel by
// channel MixPacked is red (d (256 - w) + s w) >> 8 (blue's halves never
// carry into it) and green, blue (d (256 - w)) >> 8 + (s w) >> 8; the SSE2
// loop forms exactly these, four pixels at a time in 16-bit lanes.
inline void MixRunOverOpaque(uint32_t* d, const uint32_t* s, int n)
{
    if (MixRunOverOpaqueAvx2(d, s, n) == n)
        return;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), w256 = _mm_set1_epi16(256);
    // Red keeps the low bytes of its products for one sum; blue and green
    // drop theirs before adding.
    const __m128i keep =
        _mm_set_epi16(0, -1, int16_t(0xFF00), int16_t(0xFF00), 0, -1, int16_t(0xFF00), int16_t(0xFF00));
    const __m128i opaque = _mm_set1_epi32(int32_t(0xFF000000u));
    auto two = [&](__m128i dd, __m128i ss) {
        const __m128i w = _mm_shufflehi_epi16(_mm_shufflelo_epi16(ss, 0xFF), 0xFF);
        const __m128i a = _mm_and_si128(_mm_mullo_epi16(dd, _mm_sub_epi16(w256, w)), keep);
        const __m128i b = _mm_and_si128(_mm_mullo_epi16(ss, w), keep);
        return _mm_srli_epi16(_mm_add_epi16(a, b), 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i lo = two(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero));
        const __m128i hi = two(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#endif
    for (; i < n; ++i)
        d[i] = 0xFF000000 | MixPacked(d[i], s[i], s[i] >> 24);
}

// Whether fills and grey tints take the quick loops over opaque pixels below
// (on by default); tests switch it off to draw the same the general way.
bool& UseOpaqueRuns();

// FillRect's composition of k at alpha a over a run of opaque pixels. Over an
// opaque pixel the composition's weights are na 255 and w a, so each channel
// is (d.c (256 - a) + k.c a) >> 8, at most 255 * 256: the SSE2 loop forms it
// exactly in 16-bit lanes, four pixels at a time. Gives how many leading
// pixels it drew: it stops before the first group of four holding a pixel
// that is not opaque, which the caller composes the general way.
inline int FillOverOpaque(uint32_t* d, int n, uint32_t k, uint32_t a)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(int32_t(0xFF000000u));
    const __m128i keep = _mm_set1_epi16(int16_t(256 - a));
    const __m128i add = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(int32_t(k)), zero),
                                        _mm_set1_epi16(int16_t(a)));
    for (; i + 4 <= n; i += 4) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(dv, opaque), opaque)) != 0xFFFF)
            break;
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), keep), add), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), keep), add), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#else
    (void)d;
    (void)n;
    (void)k;
    (void)a;
#endif
    return i;
}

// The plain blit's grey tint (alpha ka, each channel kc) for a run of opaque
// source pixels over opaque destination pixels, eight at a time with AVX2:
// there the tint's weights are w = ka and na = 255 for every pixel, and the
// loop repeats the tint's own packed 32-bit sums word for word. Gives how
// many leading pixels it drew (0 without AVX2): it stops before the first
// group of eight holding a pixel that is not opaque on either side.
int TintGreyOverOpaqueAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t ka, uint32_t kc);

// Reads source pixels as 32-bit words, directly or through a palette.
struct DirectFetch
{
    const uint32_t* bits;
    int stride;
    uint32_t operator()(int x, int y) const { return bits[size_t(y) * stride + size_t(x)]; }

    struct Row
    {
        const uint32_t* p;
        uint32_t operator[](int x) const { return p[x]; }
    };
    Row row(int y) const { return Row{bits + size_t(y) * stride}; }
};
struct PaletteFetch
{
    const uint8_t* indices;
    const uint32_t* palette;
    int stride;
    uint32_t operator()(int x, int y) const { return palette[indices[size_t(y) * stride + size_t(x)]]; }

    struct Row
    {
        const uint8_t* p;
        const uint32_t* palette;
        uint32_t operator[](int x) const { return palette[p[x]]; }
    };
    Row row(int y) const { return Row{indices + size_t(y) * stride, palette}; }
};

// Calls fn with the fetcher that fits the source's pixels.
template <class Fn> void WithFetch(const SourcePixels& s, Fn&& fn)
{
    if (s.bits)
        fn(DirectFetch{s.bits, s.width});
    else
        fn(PaletteFetch{s.indices, s.palette, s.width});
}

// A rectangle cut to an image of width x height.
inline Rect ClipToImage(const Rect& r, int width, int height)
{
    return r.Intersection(Rect(0, 0, width, height));
}

// Double to int toward zero, saturated at the int range (NaN gives 0).
inline int TruncSat(double v)
{
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    if (v >= 2147483647.0)
        return INT32_MAX;
    return int(v);
}

} // namespace Kiln::soft

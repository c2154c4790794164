// The AVX2 spans of TriangleSpans.h. Eight pixels share each step, one per
// 32-bit lane, with each pixel's channels packed in its lane as in the
// per-pixel loop; the products and sums are the loop's own:
// - the four texels come by masked gathers, an index past the texture
//   reading 0 as the loop's bounds-checked fetch does;
// - (a << 16 products) >> 16 of 16-bit factors are the high halves of 16-bit
//   multiplies (pmulhuw), exact;
// - every channel x weight product and their four-texel sums stay below 2^16,
//   since the weights of a pixel add up to at most 255, so red and blue (and
//   green with alpha) share a lane's two 16-bit halves without carries;
// - the blend's division by the new alpha (1-256) of numerators below 2^17 is
//   ((n + 0.5) x fl(1 / aout)) truncated in single precision: the true value
//   lies at least 0.5 / aout from the next integer, while the float error is
//   below n 2^-23 / aout < 2^-6 / aout.

#include "kiln/graphics/TriangleSpans.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Kiln {

bool& UseAvx2TriangleSpans()
{
#if defined(__x86_64__)
    static bool use = __builtin_cpu_supports("avx2");
#else
    static bool use = false;
#endif
    return use;
}

#if defined(__x86_64__)

// Everything below is compiled for AVX2; it calls no inline function that
// another file could also emit (whose AVX2 copy the linker might keep).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

// A texel of each lane, or 0 where its index lies past the texture (unsigned).
inline __m256i Fetch(const int* texels, __m256i at, __m256i limit, __m256i sign)
{
    const __m256i inside = _mm256_cmpgt_epi32(limit, _mm256_xor_si256(at, sign));
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), texels, at, inside, 4);
}

// (texel alpha x ((a x b) >> 16)) >> 16 of 16-bit factors.
inline __m256i Weight(__m256i t, __m256i a, __m256i b)
{
    return _mm256_mulhi_epu16(_mm256_srli_epi32(t, 24), _mm256_mulhi_epu16(a, b));
}

// Adds a texel's red and blue (and green and alpha) times its weight.
inline void AddTexel(__m256i& rb, __m256i& ga, __m256i t, __m256i w, __m256i pairs)
{
    const __m256i both = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    rb = _mm256_add_epi16(rb, _mm256_mullo_epi16(_mm256_and_si256(t, pairs), both));
    ga = _mm256_add_epi16(ga, _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(t, 8), pairs), both));
}

// ((((dc ad) >> 8) keep) + sc 256) / aout, cut to a byte.
inline __m256i BlendChannel(__m256i dc, __m256i sc, __m256i ad, __m256i keep, __m256 reciprocal)
{
    const __m256i n = _mm256_add_epi32(
        _mm256_mullo_epi16(_mm256_srli_epi32(_mm256_mullo_epi16(dc, ad), 8), keep), _mm256_slli_epi32(sc, 8));
    const __m256 q = _mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(n), _mm256_set1_ps(0.5f)), reciprocal);
    return _mm256_and_si256(_mm256_cvttps_epi32(q), _mm256_set1_epi32(0xFF));
}

} // namespace

int FilteredBlendSpan8888Avx2(uint32_t* d, int count, int32_t u, int32_t v, int32_t du, int32_t dv,
                              const RasterTexture* tex)
{
    if (!UseAvx2TriangleSpans())
        return 0;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i U = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(_mm256_set1_epi32(du), lanes));
    __m256i V = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(_mm256_set1_epi32(dv), lanes));
    const __m256i stepU = _mm256_set1_epi32(int32_t(uint32_t(du) * 8u));
    const __m256i stepV = _mm256_set1_epi32(int32_t(uint32_t(dv) * 8u));
    const __m256i width = _mm256_set1_epi32(tex->width);
    const __m256i sign = _mm256_set1_epi32(INT32_MIN);
    const __m256i limit = _mm256_xor_si256(_mm256_set1_epi32(tex->count), sign);
    const int* texels = reinterpret_cast<const int*>(tex->texels);
    const __m256i one = _mm256_set1_epi32(1), full = _mm256_set1_epi32(0x10000);
    const __m256i low_fraction = _mm256_set1_epi32(0xFFFE), byte = _mm256_set1_epi32(0xFF);
    const __m256i pairs = _mm256_set1_epi32(0x00FF00FF), c256 = _mm256_set1_epi32(256);
    const __m256i opaque = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256 unit = _mm256_set1_ps(1.0f);
    int done = 0;
    for (; done < count; done += 8, U = _mm256_add_epi32(U, stepU), V = _mm256_add_epi32(V, stepV)) {
        // The last group of a span shorter than eight reads and writes only its own pixels. Whole
        // groups take plain loads and stores: masked ones are slow on some processors and keep
        // a store from reaching the next load.
        const bool whole = count - done >= 8;
        const __m256i in_span = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - done), lanes);
        const __m256i index =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(V, 16), width), _mm256_srai_epi32(U, 16));
        const __m256i t00 = Fetch(texels, index, limit, sign);
        const __m256i t10 = Fetch(texels, _mm256_add_epi32(index, one), limit, sign);
        const __m256i below = _mm256_add_epi32(index, width);
        const __m256i t01 = Fetch(texels, below, limit, sign);
        const __m256i t11 = Fetch(texels, _mm256_add_epi32(below, one), limit, sign);

        const __m256i fu = _mm256_or_si256(_mm256_and_si256(U, low_fraction), one);
        const __m256i fv = _mm256_or_si256(_mm256_and_si256(V, low_fraction), one);
        const __m256i ru = _mm256_sub_epi32(full, fu), rv = _mm256_sub_epi32(full, fv);
        const __m256i w00 = Weight(t00, ru, rv), w10 = Weight(t10, fu, rv);
        const __m256i w01 = Weight(t01, ru, fv), w11 = Weight(t11, fu, fv);
        __m256i rb = _mm256_setzero_si256(), ga = _mm256_setzero_si256();
        AddTexel(rb, ga, t00, w00, pairs);
        AddTexel(rb, ga, t10, w10, pairs);
        AddTexel(rb, ga, t01, w01, pairs);
        AddTexel(rb, ga, t11, w11, pairs);
        const __m256i T =
            _mm256_and_si256(_mm256_add_epi32(_mm256_add_epi32(w00, w10), _mm256_add_epi32(w01, w11)), byte);
        // Source red and blue in bytes 2 and 0, green alone.
        const __m256i s_rb = _mm256_srli_epi16(rb, 8);
        const __m256i s_g = _mm256_and_si256(_mm256_srli_epi32(ga, 8), byte);
        const __m256i solid = _mm256_or_si256(opaque, _mm256_or_si256(s_rb, _mm256_slli_epi32(s_g, 8)));

        const __m256i dest = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + done))
                                   : _mm256_maskload_epi32(reinterpret_cast<const int*>(d + done), in_span);
        const __m256i ad = _mm256_srli_epi32(dest, 24), keep = _mm256_sub_epi32(c256, T);
        const __m256i aout = _mm256_sub_epi32(
            c256, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(c256, ad), keep), 8));
        const __m256 reciprocal = _mm256_div_ps(unit, _mm256_cvtepi32_ps(aout));
        const __m256i b =
            BlendChannel(_mm256_and_si256(dest, byte), _mm256_and_si256(s_rb, byte), ad, keep, reciprocal);
        const __m256i g =
            BlendChannel(_mm256_and_si256(_mm256_srli_epi32(dest, 8), byte), s_g, ad, keep, reciprocal);
        const __m256i r = BlendChannel(_mm256_and_si256(_mm256_srli_epi32(dest, 16), byte),
                                       _mm256_srli_epi32(s_rb, 16), ad, keep, reciprocal);
        const __m256i mixed = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(_mm256_sub_epi32(aout, one), 24), _mm256_slli_epi32(r, 16)),
            _mm256_or_si256(_mm256_slli_epi32(g, 8), b));

        // T <= 8 leaves the pixel, T >= 240 writes the texel opaque, between blends.
        const __m256i skip = _mm256_cmpgt_epi32(_mm256_set1_epi32(9), T);
        const __m256i solid_mask = _mm256_cmpgt_epi32(T, _mm256_set1_epi32(239));
        __m256i out = _mm256_blendv_epi8(mixed, solid, solid_mask);
        out = _mm256_blendv_epi8(out, dest, skip);
        if (whole)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + done), out);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(d + done), in_span, out);
    }
    return count;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

int FilteredBlendSpan8888Avx2(uint32_t*, int, int32_t, int32_t, int32_t, int32_t, const RasterTexture*)
{
    return 0;
}

#endif

} // namespace Kiln

// The AVX2 forms of SoftwarePixels.h's wide loops (asked at run time; the
// build's baseline stays SSE2).

#include "kiln/graphics/SoftwarePixels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Kiln::soft {

bool& UseAvx2Blits()
{
#if defined(__x86_64__)
    static bool use = __builtin_cpu_supports("avx2");
#else
    static bool use = false;
#endif
    return use;
}

bool& UseOpaqueRuns()
{
    static bool use = true;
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

// MixRunOverOpaque's sums for two pixels a 128-bit half, as in its SSE2 loop.
inline __m256i MixTwo(__m256i dd, __m256i ss, __m256i keep)
{
    const __m256i w = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(ss, 0xFF), 0xFF);
    const __m256i a =
        _mm256_and_si256(_mm256_mullo_epi16(dd, _mm256_sub_epi16(_mm256_set1_epi16(256), w)), keep);
    const __m256i b = _mm256_and_si256(_mm256_mullo_epi16(ss, w), keep);
    return _mm256_srli_epi16(_mm256_add_epi16(a, b), 8);
}

} // namespace

int MixRunOverOpaqueAvx2(uint32_t* d, const uint32_t* s, int n)
{
    if (!UseAvx2Blits())
        return 0;
    const __m256i zero = _mm256_setzero_si256(), lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i keep = _mm256_set1_epi64x(int64_t(0x0000FFFFFF00FF00ull));
    const __m256i opaque = _mm256_set1_epi32(int32_t(0xFF000000u));
    for (int i = 0; i < n; i += 8) {
        // The last group of fewer than eight reads and writes only its own pixels; whole groups
        // take plain loads and stores, which masked ones are much slower than on some processors.
        const bool whole = n - i >= 8;
        const __m256i in_run = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
        const __m256i dv = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i))
                                 : _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), in_run);
        const __m256i sv = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i))
                                 : _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), in_run);
        const __m256i lo = MixTwo(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi8(sv, zero), keep);
        const __m256i hi = MixTwo(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi8(sv, zero), keep);
        const __m256i out = _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque);
        if (whole)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), in_run, out);
    }
    return n;
}

int TintGreyOverOpaqueAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t ka, uint32_t kc)
{
    if (!UseAvx2Blits())
        return 0;
    const __m256i opaque = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i rb_mask = _mm256_set1_epi32(0x00FF00FF), byte = _mm256_set1_epi32(0xFF);
    const __m256i k = _mm256_set1_epi32(int32_t(kc)), w = _mm256_set1_epi32(int32_t(ka));
    const __m256i keep = _mm256_set1_epi32(int32_t(256 - ka)), wk = _mm256_set1_epi32(int32_t(ka * kc));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i both = _mm256_and_si256(_mm256_and_si256(dv, sv), opaque);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(both, opaque)) != -1)
            break;
        // t = ((((s & 0xFF00FF) * kc) >> 8) & 0xFF00FF) * w >> 8
        const __m256i t = _mm256_srli_epi32(
            _mm256_mullo_epi32(
                _mm256_and_si256(_mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(sv, rb_mask), k), 8),
                                 rb_mask),
                w),
            8);
        // rb = (t + (((d & 0xFF00FF) * (256 - w)) >> 8)) & 0xFF00FF
        const __m256i rb = _mm256_and_si256(
            _mm256_add_epi32(t, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(dv, rb_mask), keep), 8)),
            rb_mask);
        // g = ((((s >> 8) & 0xFF) * w * kc >> 8) + ((d >> 8) & 0xFF) * (256 - w)) >> 8
        const __m256i sg = _mm256_and_si256(_mm256_srli_epi32(sv, 8), byte);
        const __m256i dg = _mm256_and_si256(_mm256_srli_epi32(dv, 8), byte);
        const __m256i g = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(sg, wk), 8), _mm256_mullo_epi32(dg, keep)), 8);
        const __m256i out =
            _mm256_or_si256(_mm256_or_si256(opaque, rb), _mm256_slli_epi32(_mm256_and_si256(g, byte), 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
    }
    return i;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

int MixRunOverOpaqueAvx2(uint32_t*, const uint32_t*, int)
{
    return 0;
}

int TintGreyOverOpaqueAvx2(uint32_t*, const uint32_t*, int, uint32_t, uint32_t)
{
    return 0;
}

#endif

} // namespace Kiln::soft

/*
 * Each step of sixteen pixels ORs its findings into two registers whose lanes only gain bits, so
 * one test of each register answers for everything read so far. The remaining pixels, or the whole
 * run without SSE2, go through the per-pixel scan and are merged in. Both functions report no
 * kinds for a count of zero.
 */
#include "kiln/graphics/AlphaScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiln {

AlphaKinds scan_alpha_by_pixel(const uint32_t* pixels, size_t count)
{
    AlphaKinds kinds;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t a = pixels[i] >> 24;
        if (a == 0)
            kinds.transparent = true;
        else if (a != 255)
            kinds.partial = true;
        if (kinds.transparent && kinds.partial)
            break;
    }
    return kinds;
}

AlphaKinds scan_alpha(const uint32_t* pixels, size_t count)
{
    size_t i = 0;
    AlphaKinds kinds;
#if defined(__SSE2__)
    // Per lane: all ones where alpha is 0, where it is 255; a lane in
    // neither is partly transparent.
    const __m128i alpha_mask = _mm_set1_epi32(int32_t(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    __m128i transparent = zero, partial = zero;
    for (; i + 16 <= count; i += 16) {
        const auto* at = reinterpret_cast<const __m128i*>(pixels + i);
        for (int k = 0; k < 4; ++k) {
            // The unaligned load is needed because a uint32_t pointer promises only 4-byte
            // alignment.
            const __m128i a = _mm_and_si128(_mm_loadu_si128(at + k), alpha_mask);
            const __m128i none = _mm_cmpeq_epi32(a, zero);
            const __m128i full = _mm_cmpeq_epi32(a, alpha_mask);
            transparent = _mm_or_si128(transparent, none);
            // A lane matching neither 0 nor 255 keeps 0xFF000000. With alpha 128 both compares
            // fail, and the lane's top byte then shows up in movemask.
            partial = _mm_or_si128(partial, _mm_andnot_si128(_mm_or_si128(none, full), alpha_mask));
        }
        if (_mm_movemask_epi8(transparent) != 0 && _mm_movemask_epi8(partial) != 0)
            return {true, true};
    }
    kinds.transparent = _mm_movemask_epi8(transparent) != 0;
    kinds.partial = _mm_movemask_epi8(partial) != 0;
#endif
    if (i < count && !(kinds.transparent && kinds.partial)) {
        const AlphaKinds rest = scan_alpha_by_pixel(pixels + i, count - i);
        kinds.transparent = kinds.transparent || rest.transparent;
        kinds.partial = kinds.partial || rest.partial;
    }
    return kinds;
}

} // namespace Kiln

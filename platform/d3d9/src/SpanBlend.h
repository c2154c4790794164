#pragma once
// The four-pixel shading and writing that every specialised span loop
// shares (Raster_fast.cpp, Raster_perspective.cpp), with exactly the
// arithmetic of the scalar helpers in PixelOps.h. Plain SSSE3 only: a loop
// compiled for a wider instruction set inlines these (they are always
// inlined) but keeps its own wider forms in its own file, so that no copy
// made for that set could stand in for these on other processors.

#include "PixelOps.h"

#include <tmmintrin.h>

#include <cstring>

#define ORVEL_INLINE inline __attribute__((always_inline))
#define ORVEL_LAMBDA_INLINE __attribute__((always_inline))

namespace platform::d3d9 {

// div255 on eight lanes: with t = x + 128, (t + (t >> 8)) >> 8 is
// floor(t * 257 / 65536) (the dropped fraction of t / 256 never carries),
// one high multiply.
ORVEL_INLINE __m128i div255_x8(__m128i x)
{
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Each 16-bit lane's pixel alpha copied into all four lanes of its pixel.
ORVEL_INLINE __m128i alpha_x2(__m128i lanes)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xFF), 0xFF);
}

// Four pixels modulated by multiplier (when Modulate) and blended over dst.
template <bool Modulate, int Blend> ORVEL_INLINE __m128i shade4(__m128i src, __m128i dst, __m128i multiplier)
{
    const __m128i zero = _mm_setzero_si128();
    if (Modulate) {
        __m128i m = _mm_unpacklo_epi8(multiplier, zero);
        __m128i s_lo = div255_x8(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), m));
        __m128i s_hi = div255_x8(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), m));
        src = _mm_packus_epi16(s_lo, s_hi);
    }
    if (Blend == kOpaque)
        return src;
    __m128i out;
    if (Blend == kSrcAlpha || Blend == kSrcAlphaMaxAlpha) {
        // s * a + d * (255 - a) as one multiply-add of bytes: the weights a
        // and 255 - a are unsigned, the channels less 128 signed, so the
        // sum less 128 * 255 fits a signed 16-bit lane; adding 32768 makes
        // it the sum plus 128, ready for div255_x8's high multiply.
        const __m128i flip = _mm_set1_epi8(char(0x80));
        const __m128i complement = _mm_set1_epi16(short(0xFF00));
        const __m128i alpha_lo = _mm_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7);
        const __m128i alpha_hi =
            _mm_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
        __m128i sf = _mm_xor_si128(src, flip), df = _mm_xor_si128(dst, flip);
        __m128i w_lo = _mm_xor_si128(_mm_shuffle_epi8(src, alpha_lo), complement);
        __m128i w_hi = _mm_xor_si128(_mm_shuffle_epi8(src, alpha_hi), complement);
        __m128i r_lo = _mm_maddubs_epi16(w_lo, _mm_unpacklo_epi8(sf, df));
        __m128i r_hi = _mm_maddubs_epi16(w_hi, _mm_unpackhi_epi8(sf, df));
        const __m128i bias = _mm_set1_epi16(short(0x8000)), scale = _mm_set1_epi16(257);
        out = _mm_packus_epi16(_mm_mulhi_epu16(_mm_xor_si128(r_lo, bias), scale),
                               _mm_mulhi_epu16(_mm_xor_si128(r_hi, bias), scale));
    } else if (Blend == kAdditive) {
        // d + div255(s * a) per channel, alpha included, saturating: the
        // rounded (s * a + d * 255) / 255 clamped at 255 (d is whole, so
        // the rounding is div255's of s * a alone; the sum passes 255 just
        // where the clamp applies).
        __m128i s_lo = _mm_unpacklo_epi8(src, zero), s_hi = _mm_unpackhi_epi8(src, zero);
        __m128i a_lo = div255_x8(_mm_mullo_epi16(s_lo, alpha_x2(s_lo)));
        __m128i a_hi = div255_x8(_mm_mullo_epi16(s_hi, alpha_x2(s_hi)));
        out = _mm_adds_epu8(dst, _mm_packus_epi16(a_lo, a_hi));
    } else {
        __m128i s_lo = _mm_unpacklo_epi8(src, zero), s_hi = _mm_unpackhi_epi8(src, zero);
        __m128i d_lo = _mm_unpacklo_epi8(dst, zero), d_hi = _mm_unpackhi_epi8(dst, zero);
        const __m128i full = _mm_set1_epi16(255);
        __m128i dd_lo = _mm_mullo_epi16(d_lo, _mm_sub_epi16(full, alpha_x2(s_lo)));
        __m128i dd_hi = _mm_mullo_epi16(d_hi, _mm_sub_epi16(full, alpha_x2(s_hi)));
        out = _mm_adds_epu8(src, _mm_packus_epi16(div255_x8(dd_lo), div255_x8(dd_hi)));
    }
    if (Blend == kSrcAlphaMaxAlpha || Blend == kPremultipliedMaxAlpha) {
        const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
        out = _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(alpha, _mm_max_epu8(src, dst)));
    }
    return out;
}

// Writes four texels of a run into the target: a group that is wholly clear
// (and would change nothing) is skipped, a wholly opaque one stored, any
// other shaded, then kept where it passes the alpha test. Holds copies of
// the run's fields, which stores to the target could otherwise alias.
template <bool Modulate, int Blend> struct GroupWriter
{
    __m128i multiplier, ref, alpha_or;
    int alpha_ref;

    explicit GroupWriter(const FastSpan& s)
        : multiplier(_mm_set1_epi32(int(s.multiplier))), ref(_mm_set1_epi32(s.alpha_ref)),
          alpha_or(_mm_set1_epi32(int(s.alpha_or))), alpha_ref(s.alpha_ref)
    {
    }

    ORVEL_INLINE void group(uint32_t* at, __m128i src) const
    {
        __m128i* p = reinterpret_cast<__m128i*>(at);
        // Whole groups of clear or opaque texels skip the arithmetic: clear
        // ones change nothing when rejected or blended by their alpha.
        __m128i alpha = _mm_srli_epi32(src, 24);
        if ((alpha_ref >= 0 || Blend == kSrcAlpha || Blend == kSrcAlphaMaxAlpha || Blend == kAdditive) &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF)
            return;
        // (Opaque texels added to the target still add.)
        if (!Modulate && Blend != kOpaque && Blend != kAdditive && alpha_ref < 255 &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
            _mm_storeu_si128(p, _mm_or_si128(src, alpha_or));
            return;
        }
        _mm_storeu_si128(p, blended(src, _mm_loadu_si128(p)));
    }

    // The last n (fewer than four) pixels of a run, with no shortcut.
    ORVEL_INLINE void tail(uint32_t* at, __m128i src, int n) const
    {
        alignas(16) uint32_t pixels[4] = {};
        std::memcpy(pixels, at, size_t(n) * 4);
        __m128i* p = reinterpret_cast<__m128i*>(pixels);
        _mm_store_si128(p, blended(src, _mm_load_si128(p)));
        std::memcpy(at, pixels, size_t(n) * 4);
    }

    ORVEL_INLINE __m128i blended(__m128i src, __m128i old) const
    {
        __m128i out = _mm_or_si128(shade4<Modulate, Blend>(src, old, multiplier), alpha_or);
        // The alpha test looks at the shaded alpha.
        __m128i shaded = Modulate ? shade4<true, kOpaque>(src, old, multiplier) : src;
        __m128i pass = _mm_cmpgt_epi32(_mm_srli_epi32(shaded, 24), ref);
        return _mm_or_si128(_mm_and_si128(pass, out), _mm_andnot_si128(pass, old));
    }
};

// to_fixed on four lanes as 32-bit lanes, where every t * 65536 lies within
// +-2^30; false otherwise. t * 65536 is exact in single precision; with i
// its truncation and f = t * 65536 - i (exact, |f| < 1, the sign of t),
// floor(t * 65536 + 0.5) is i, plus one where f >= 0.5, less one where
// f < -0.5.
ORVEL_INLINE bool to_fixed4(__m128 texels, __m128i& out)
{
    const __m128 x = _mm_mul_ps(texels, _mm_set1_ps(65536.0f));
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
    if (_mm_movemask_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(1073741824.0f))) != 15) // 2^30; false for NaN
        return false;
    __m128i i = _mm_cvttps_epi32(x);
    const __m128 f = _mm_sub_ps(x, _mm_cvtepi32_ps(i));
    i = _mm_sub_epi32(i, _mm_castps_si128(_mm_cmpge_ps(f, _mm_set1_ps(0.5f))));
    out = _mm_add_epi32(i, _mm_castps_si128(_mm_cmplt_ps(f, _mm_set1_ps(-0.5f))));
    return true;
}

} // namespace platform::d3d9

#pragma once
// Bilinear filtering along one pair of texel rows, as the sprite loops and
// StretchRect use it: the two rows are mixed by fy once per texel column
// (16 bits a channel, exact), then each pixel mixes two columns by fx with
// one multiply-add and rounds once. That is the same sum bilinear1 forms,
// sum(texel * wx * wy) + 32768 shifted by 16, so the bits are the same.
//
// A column is stored less 32640, which fits a signed 16-bit lane, and
// interleaved channel by channel with its right-hand neighbour as a pair
// (eight 16-bit lanes). A pixel's multiply-add of its pair with the weights
// (256 - fx, fx) in each 32-bit lane is the filter's sum less 32640 * 256;
// the filter adds 32768 and shifts by 16, which is this sum shifted by 16
// arithmetically, plus 128, as 32640 * 256 + 32768 is 128 * 65536. The
// shifted sums lie in [-128, 127]: they pack to signed bytes exactly, and
// flipping the top bit adds the 128.

#include "PixelOps.h"

#include <tmmintrin.h>

namespace platform::d3d9 {

// The pairs of columns low + j and low + j + 1, j in [0, count), of rows r0
// and r1 (each width texels wide) mixed by fy; columns outside the row are
// wrapped or clamped. Writes up to three pairs beyond count.
// Each column is (256 - fy) * top + fy * bottom less 32768, formed by one
// byte multiply-add of the weights (unsigned) and the channels less 128
// (signed): the weights sum to 256, so the products' sum is the column less
// 128 * 256, which fits a signed 16-bit lane; 128 more gives the stored form.
// With fy = 0 the top row counts twice, weighted 255 and 1.
template <bool Wrap>
inline void mix_column_pairs(const uint32_t* r0, const uint32_t* r1, int width, uint32_t fy, int64_t low,
                             int64_t count, int16_t* pairs)
{
    const uint32_t* rb = fy ? r1 : r0;
    const int wa = fy ? int(256 - fy) : 255, wb = fy ? int(fy) : 1;
    const __m128i column_weights = _mm_set1_epi16(short(wa | (wb << 8)));
    const __m128i flip = _mm_set1_epi8(char(0x80)), lift = _mm_set1_epi16(128);
    // Columns k .. k + 3: k and k + 1 in lo, k + 2 and k + 3 in hi.
    auto four_columns = [&](int64_t k, __m128i & lo, __m128i & hi) __attribute__((always_inline))
    {
        __m128i top, bottom;
        if (k >= 0 && k + 3 < width) {
            top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + k));
            bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rb + k));
        } else {
            int x[4];
            for (int i = 0; i < 4; ++i)
                x[i] = wrap_or_clamp(k + i, width, Wrap);
            top = _mm_setr_epi32(int(r0[x[0]]), int(r0[x[1]]), int(r0[x[2]]), int(r0[x[3]]));
            bottom = _mm_setr_epi32(int(rb[x[0]]), int(rb[x[1]]), int(rb[x[2]]), int(rb[x[3]]));
        }
        top = _mm_xor_si128(top, flip);
        bottom = _mm_xor_si128(bottom, flip);
        lo = _mm_add_epi16(_mm_maddubs_epi16(column_weights, _mm_unpacklo_epi8(top, bottom)), lift);
        hi = _mm_add_epi16(_mm_maddubs_epi16(column_weights, _mm_unpackhi_epi8(top, bottom)), lift);
    };
    __m128i lo, hi;
    four_columns(low, lo, hi);
    for (int64_t j = 0; j < count; j += 4) {
        __m128i next_lo, next_hi;
        four_columns(low + j + 4, next_lo, next_hi);
        __m128i lo_right = _mm_srli_si128(lo, 8), hi_right = _mm_srli_si128(hi, 8);
        int16_t* out = pairs + j * 8;
        _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(lo, lo_right));
        _mm_store_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpacklo_epi16(lo_right, hi));
        _mm_store_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpacklo_epi16(hi, hi_right));
        _mm_store_si128(reinterpret_cast<__m128i*>(out + 24), _mm_unpacklo_epi16(hi_right, next_lo));
        lo = next_lo;
        hi = next_hi;
    }
}

// The weights of a pixel at fx in each 32-bit lane.
inline __m128i pair_weights(uint32_t fx)
{
    return _mm_set1_epi32(int((fx << 16) | (256 - fx)));
}

// One pixel from its pair: four 32-bit lanes, the channels less 128.
inline __m128i filter_pair(const int16_t* pair, __m128i weights)
{
    return _mm_srai_epi32(_mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(pair)), weights),
                          16);
}

// Four pixels from filter_pair as sixteen channel bytes.
inline __m128i filtered_bytes(__m128i a, __m128i b, __m128i c, __m128i d)
{
    return _mm_xor_si128(_mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)),
                         _mm_set1_epi8(char(0x80)));
}

} // namespace platform::d3d9

#pragma once
// Per-pixel arithmetic shared by every span loop, so that the specialised
// loops and the general one give the same bits. Colours are 0xAARRGGBB words;
// products of 8-bit values are divided by 255 with rounding to nearest.

#include "Raster.h"

#include <emmintrin.h>

#include <cmath>

namespace platform::d3d9 {

// round(x / 255) for 0 <= x <= 65535.
inline uint32_t div255(uint32_t x)
{
    uint32_t t = x + 128;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t mul255(uint32_t a, uint32_t b)
{
    return div255(a * b);
}

// The same on the red/blue or alpha/green pair of lanes of a packed word.
inline uint32_t div255_pair(uint32_t x)
{
    uint32_t t = x + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// src * a + dst * (255 - a) per channel, the alpha channel included.
inline uint32_t blend_src_alpha(uint32_t src, uint32_t dst, uint32_t a)
{
    uint32_t ia = 255 - a;
    uint32_t rb = div255_pair((src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * ia);
    uint32_t ag = div255_pair(((src >> 8) & 0x00FF00FFu) * a + ((dst >> 8) & 0x00FF00FFu) * ia);
    return rb | (ag << 8);
}

// src + dst * (255 - a) per channel, saturated: premultiplied "over".
inline uint32_t blend_premultiplied(uint32_t src, uint32_t dst, uint32_t a)
{
    uint32_t ia = 255 - a;
    uint32_t d = div255_pair((dst & 0x00FF00FFu) * ia) | (div255_pair(((dst >> 8) & 0x00FF00FFu) * ia) << 8);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t v = ((src >> shift) & 255) + ((d >> shift) & 255);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

inline uint32_t modulate(uint32_t a, uint32_t b)
{
    return mul255(a >> 24, b >> 24) << 24 | mul255((a >> 16) & 255, (b >> 16) & 255) << 16 |
           mul255((a >> 8) & 255, (b >> 8) & 255) << 8 | mul255(a & 255, b & 255);
}

inline int wrap_or_clamp(int64_t t, int size, bool wrap)
{
    if (wrap) {
        if ((size & (size - 1)) == 0)
            return int(t & (size - 1));
        int64_t m = t % size;
        return int(m < 0 ? m + size : m);
    }
    return t < 0 ? 0 : (t >= size ? size - 1 : int(t));
}

// Texture coordinates are fixed point: texels * 65536.
inline uint32_t sample_point(const TextureView& tex, int64_t u, int64_t v, bool wrap_u, bool wrap_v)
{
    int x = wrap_or_clamp(u >> 16, tex.width, wrap_u);
    int y = wrap_or_clamp(v >> 16, tex.height, wrap_v);
    return tex.texels[size_t(y) * tex.width + x];
}

// Horizontal step of the bilinear filter: two texels weighted by (256 - fx)
// and fx, exact, as two 16-bit lanes per word (blue/red and green/alpha).
struct RowMix
{
    uint32_t rb, ag;
};

inline RowMix mix_row(uint32_t left, uint32_t right, uint32_t fx)
{
    uint32_t wl = 256 - fx;
    return {(left & 0x00FF00FFu) * wl + (right & 0x00FF00FFu) * fx,
            ((left >> 8) & 0x00FF00FFu) * wl + ((right >> 8) & 0x00FF00FFu) * fx};
}

// Vertical step: sum(texel * wx * wy) / 65536, rounded once.
inline uint32_t mix_columns(RowMix top, RowMix bottom, uint32_t fy)
{
    if (fy == 0) {
        return (((top.rb + 0x00800080u) >> 8) & 0x00FF00FFu) | ((top.ag + 0x00800080u) & 0xFF00FF00u);
    }
    uint64_t wt = 256 - fy;
    auto spread = [](uint32_t lanes) { return (uint64_t(lanes & 0xFFFF0000u) << 16) | (lanes & 0xFFFFu); };
    uint64_t rb = spread(top.rb) * wt + spread(bottom.rb) * fy + 0x0000800000008000ull;
    uint64_t ag = spread(top.ag) * wt + spread(bottom.ag) * fy + 0x0000800000008000ull;
    return uint32_t((rb >> 16) & 0xFF) | uint32_t((rb >> 48) & 0xFF) << 16 |
           uint32_t((ag >> 16) & 0xFF) << 8 | uint32_t((ag >> 48) & 0xFF) << 24;
}

// Bilinear with 8-bit weights and one rounding at the end.
inline uint32_t sample_linear(const TextureView& tex, int64_t u, int64_t v, bool wrap_u, bool wrap_v)
{
    int64_t tu = u - 32768, tv = v - 32768;
    uint32_t fx = uint32_t(tu >> 8) & 255, fy = uint32_t(tv >> 8) & 255;
    int x0 = wrap_or_clamp(tu >> 16, tex.width, wrap_u);
    int x1 = wrap_or_clamp((tu >> 16) + 1, tex.width, wrap_u);
    int y0 = wrap_or_clamp(tv >> 16, tex.height, wrap_v);
    int y1 = wrap_or_clamp((tv >> 16) + 1, tex.height, wrap_v);
    const uint32_t* r0 = tex.texels + size_t(y0) * tex.width;
    const uint32_t* r1 = tex.texels + size_t(y1) * tex.width;
    RowMix top = mix_row(r0[x0], r0[x1], fx);
    RowMix bottom = fy ? mix_row(r1[x0], r1[x1], fx) : RowMix{0, 0};
    return mix_columns(top, bottom, fy);
}

// One filtered texel from two rows as exact integer sums; the vertical step
// runs in single precision, where every value involved is an integer below
// 2^24 and therefore exact.
inline __attribute__((always_inline)) __m128i bilinear1(const uint32_t* r0, const uint32_t* r1, int x0,
                                                        int x1, uint32_t fx, __m128 wt, __m128 wb)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i wx = _mm_set1_epi32(int((fx << 16) | (256 - fx)));
    __m128i top = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(r0[x0])), _mm_cvtsi32_si128(int(r0[x1]))), zero);
    __m128i bottom = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(r1[x0])), _mm_cvtsi32_si128(int(r1[x1]))), zero);
    __m128 h = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_madd_epi16(top, wx)), wt),
                          _mm_mul_ps(_mm_cvtepi32_ps(_mm_madd_epi16(bottom, wx)), wb));
    return _mm_srli_epi32(_mm_cvttps_epi32(_mm_add_ps(h, _mm_set1_ps(32768.0f))), 16);
}

// The four 32-bit channel lanes of bilinear1 as one 0xAARRGGBB word.
inline uint32_t pack_channels(__m128i lanes)
{
    __m128i p = _mm_packs_epi32(lanes, _mm_setzero_si128());
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(p, p)));
}

inline int64_t to_fixed(float texels)
{
    double v = double(texels) * 65536.0 + 0.5;
    if (!(v > -9.0e15))
        return int64_t(-9.0e15); // NaN and huge values land on an edge
    if (v > 9.0e15)
        return int64_t(9.0e15);
    int64_t i = int64_t(v);
    return double(i) > v ? i - 1 : i; // floor
}

} // namespace platform::d3d9

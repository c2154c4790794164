#pragma once
// Per-pixel arithmetic shared by every span loop, so that the specialised
// loops and the general one give the same bits. Colours are 0xAARRGGBB words;
// products of 8-bit values are divided by 255 with rounding to nearest.

#include "Raster.h"

#include <cmath>

namespace platform::d3d9 {

// round(x / 255) for 0 <= x <= 65535.
inline uint32_t div255(uint32_t x)
{
    uint32_t t = x + 128;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t mul255(uint32_t a, uint32_t b) { return div255(a * b); }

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
    uint32_t c[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
    uint64_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    uint64_t lo = 0, hi = 0; // lanes: b and r in lo, g and a in hi, 32 bits apart
    for (int i = 0; i < 4; ++i) {
        lo += ((uint64_t(c[i] & 0x00FF0000u) << 16) | (c[i] & 0xFFu)) * w[i];
        hi += ((uint64_t(c[i] & 0xFF000000u) << 8) | ((c[i] >> 8) & 0xFFu)) * w[i];
    }
    lo += 0x0000800000008000ull;
    hi += 0x0000800000008000ull;
    uint32_t b = uint32_t(lo >> 16) & 255, r = uint32_t(lo >> 48) & 255;
    uint32_t g = uint32_t(hi >> 16) & 255, a = uint32_t(hi >> 48) & 255;
    return a << 24 | r << 16 | g << 8 | b;
}

inline int64_t to_fixed(float texels)
{
    double v = double(texels) * 65536.0;
    if (!(v > -9.0e15)) return int64_t(-9.0e15); // NaN and huge values land on an edge
    if (v > 9.0e15) return int64_t(9.0e15);
    return int64_t(std::floor(v + 0.5));
}

} // namespace platform::d3d9

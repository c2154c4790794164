#pragma once
// Pixel arithmetic shared by the software drawing of memory images. Pixels
// are 0xAARRGGBB words; "packed" paths weigh red and blue together in one
// word under the mask 0x00FF00FF.

#include "kiln/graphics/MemoryImage.h"

#include <algorithm>
#include <cstdint>

namespace Kiln::soft {

inline uint32_t Saturate(uint32_t sum)
{
    return sum > 255 ? 255 : sum;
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

// c' = ((d.c (256 - w)) >> 8) + ((s.c w) >> 8), red and blue packed.
inline uint32_t MixPacked(uint32_t d, uint32_t s, uint32_t w)
{
    uint32_t rb = ((((d & 0xFF00FF) * (256 - w)) >> 8) + (((s & 0xFF00FF) * w) >> 8)) & 0xFF00FF;
    uint32_t g = ((((d >> 8) & 0xFF) * (256 - w)) >> 8) + ((((s >> 8) & 0xFF) * w) >> 8);
    return rb | ((g & 0xFF) << 8);
}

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

#include "kiln/renderer/CopyImageRect.h"

#include "kiln/graphics/MemoryImage.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiln {

namespace {

// No wide form: every pixel goes through convert.
struct NoWide
{
    static int run(uint16_t*, const uint32_t*, int) { return 0; }
};

#if defined(__SSE2__)
// Eight 32-bit results of at most 16 bits each, as eight 16-bit words: each
// is sign-extended first so that the signed pack keeps it unchanged.
inline __m128i pack_low_halves(__m128i a, __m128i b)
{
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
}

// ToA4R4G4B4 and ToR5G6B5 on eight pixels at a time, with the same shifts and
// masks; returns the pixels done.
struct Wide4444
{
    static __m128i one(__m128i p)
    {
        return _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), _mm_set1_epi32(0xF000)),
                         _mm_and_si128(_mm_srli_epi32(p, 12), _mm_set1_epi32(0x0F00))),
            _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(0x00F0)),
                         _mm_and_si128(_mm_srli_epi32(p, 4), _mm_set1_epi32(0x000F))));
    }
    static int run(uint16_t* out, const uint32_t* in, int width)
    {
        int col = 0;
        for (; col + 8 <= width; col += 8) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + col));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + col + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + col), pack_low_halves(one(a), one(b)));
        }
        return col;
    }
};

struct Wide565
{
    static __m128i one(__m128i p)
    {
        return _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(0xF800)),
                                         _mm_and_si128(_mm_srli_epi32(p, 5), _mm_set1_epi32(0x07E0))),
                            _mm_and_si128(_mm_srli_epi32(p, 3), _mm_set1_epi32(0x001F)));
    }
    static int run(uint16_t* out, const uint32_t* in, int width)
    {
        int col = 0;
        for (; col + 8 <= width; col += 8) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + col));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + col + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + col), pack_low_halves(one(a), one(b)));
        }
        return col;
    }
};
#else
using Wide4444 = NoWide;
using Wide565 = NoWide;
#endif

// Runs convert over each source pixel of the rectangle into rows of Out;
// rows of plain pixels first go through Wide, which converts as many as it
// can in the same way.
template <class Out, class Wide = NoWide, class Convert>
void copy_rect(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height, bool pad,
               Convert convert)
{
    SourcePixels source = image.GetSourcePixels();
    if (!source.bits && !source.indices)
        source.bits = image.GetBits();
    if (source.indices && !source.palette)
        return;
    const int stride = image.GetWidth();
    for (int row = 0; row < height; ++row) {
        Out* out = reinterpret_cast<Out*>(static_cast<uint8_t*>(dest) + ptrdiff_t(row) * pitch);
        size_t at = size_t(y + row) * size_t(stride) + size_t(x);
        int col = 0;
        if constexpr (std::is_same_v<Out, uint16_t>) {
            if (!source.indices)
                col = Wide::run(out, source.bits + at, width);
        }
        for (; col < width; ++col) {
            uint32_t p = source.indices ? source.palette[source.indices[at + size_t(col)]]
                                        : source.bits[at + size_t(col)];
            out[col] = convert(p);
        }
        if (pad && width > 0)
            out[width] = out[width - 1];
    }
}

} // namespace

void CopyImageRect8888(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                       bool pad)
{
    copy_rect<uint32_t>(dest, pitch, image, x, y, width, height, pad, [](uint32_t p) { return p; });
}

void CopyImageRect4444(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                       bool pad)
{
    copy_rect<uint16_t, Wide4444>(dest, pitch, image, x, y, width, height, pad, ToA4R4G4B4);
}

void CopyImageRect565(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                      bool pad)
{
    copy_rect<uint16_t, Wide565>(dest, pitch, image, x, y, width, height, pad, ToR5G6B5);
}

void CopyImageRectPalette8(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                           bool pad)
{
    // The indices themselves, also while the pixels are expanded beside them.
    const uint8_t* indices = image.GetPaletteIndices();
    for (int row = 0; row < height; ++row) {
        uint8_t* out = static_cast<uint8_t*>(dest) + ptrdiff_t(row) * pitch;
        if (indices)
            std::memcpy(out, indices + size_t(y + row) * size_t(image.GetWidth()) + size_t(x), size_t(width));
        else
            std::memset(out, 0, size_t(width));
        if (pad && width > 0)
            out[width] = out[width - 1];
    }
}

} // namespace Kiln

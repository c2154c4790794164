#include "kiln/renderer/CopyImageRect.h"

#include "kiln/graphics/MemoryImage.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Kiln {

bool& detail::UseAvx2Rows()
{
#if defined(__SSE2__) && defined(__x86_64__)
    static bool use = __builtin_cpu_supports("avx2");
#else
    static bool use = false;
#endif
    return use;
}

namespace {

// No wide form: every pixel goes through convert.
struct NoWide
{
    static int run(uint16_t*, const uint32_t*, int) { return 0; }
};

#if defined(__SSE2__) && defined(__x86_64__)
// ToA4R4G4B4 and ToR5G6B5 on eight pixels at a time, with the same bits as
// the per-pixel rules; returns the pixels done.
struct Wide4444
{
    // Each pixel's four high nibbles as the bytes b | g << 4 and r | a << 4
    // in the low halves of its two 16-bit words.
    static __m128i nibbles(__m128i p)
    {
        const __m128i n = _mm_and_si128(_mm_srli_epi32(p, 4), _mm_set1_epi32(0x0F0F0F0F));
        return _mm_and_si128(_mm_or_si128(n, _mm_srli_epi16(n, 4)), _mm_set1_epi32(0x00FF00FF));
    }
    static int run(uint16_t* out, const uint32_t* in, int width)
    {
        int col = 0;
        for (; col + 8 <= width; col += 8) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + col));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + col + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + col), _mm_packus_epi16(nibbles(a), nibbles(b)));
        }
        return col;
    }
};

struct Wide565
{
    // Red and blue weighed into place by one multiply-add (blue x 1, red x
    // 2^11, both three bits high), green added three bits high too; the word
    // is then moved to the top half and brought down sign-extended, so that
    // the signed pack keeps it unchanged.
    static __m128i one(__m128i p)
    {
        const __m128i rb =
            _mm_madd_epi16(_mm_and_si128(p, _mm_set1_epi32(0x00F800F8)), _mm_set1_epi32(0x08000001));
        const __m128i g = _mm_srli_epi32(_mm_and_si128(p, _mm_set1_epi32(0x0000FC00)), 2);
        return _mm_srai_epi32(_mm_slli_epi32(_mm_add_epi32(rb, g), 13), 16);
    }
    static int run(uint16_t* out, const uint32_t* in, int width)
    {
        int col = 0;
        for (; col + 8 <= width; col += 8) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + col));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + col + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + col), _mm_packs_epi32(one(a), one(b)));
        }
        return col;
    }
};

// The same conversions sixteen pixels at a time, for processors with AVX2
// (asked at run time; the build's baseline stays SSE2). The pack works per
// 128-bit half, so its quarters are put back in order.
[[gnu::target("avx2")]] inline __m256i Nibbles4444Avx2(__m256i p)
{
    const __m256i n = _mm256_and_si256(_mm256_srli_epi32(p, 4), _mm256_set1_epi32(0x0F0F0F0F));
    return _mm256_and_si256(_mm256_or_si256(n, _mm256_srli_epi16(n, 4)), _mm256_set1_epi32(0x00FF00FF));
}

[[gnu::target("avx2")]] inline __m256i One565Avx2(__m256i p)
{
    const __m256i rb =
        _mm256_madd_epi16(_mm256_and_si256(p, _mm256_set1_epi32(0x00F800F8)), _mm256_set1_epi32(0x08000001));
    const __m256i g = _mm256_srli_epi32(_mm256_and_si256(p, _mm256_set1_epi32(0x0000FC00)), 2);
    return _mm256_srai_epi32(_mm256_slli_epi32(_mm256_add_epi32(rb, g), 13), 16);
}

[[gnu::target("avx2")]] int Run4444Avx2(uint16_t* out, const uint32_t* in, int width)
{
    int col = 0;
    for (; col + 16 <= width; col += 16) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + col));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + col + 8));
        __m256i v =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(Nibbles4444Avx2(a), Nibbles4444Avx2(b)), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + col), v);
    }
    return col + Wide4444::run(out + col, in + col, width - col);
}

[[gnu::target("avx2")]] int Run565Avx2(uint16_t* out, const uint32_t* in, int width)
{
    int col = 0;
    for (; col + 16 <= width; col += 16) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + col));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + col + 8));
        __m256i v = _mm256_permute4x64_epi64(_mm256_packs_epi32(One565Avx2(a), One565Avx2(b)), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + col), v);
    }
    return col + Wide565::run(out + col, in + col, width - col);
}

// The row converters in use: the AVX2 ones where the processor has them.
struct Wide4444Best
{
    static int run(uint16_t* out, const uint32_t* in, int width)
    {
        return detail::UseAvx2Rows() ? Run4444Avx2(out, in, width) : Wide4444::run(out, in, width);
    }
};
struct Wide565Best
{
    static int run(uint16_t* out, const uint32_t* in, int width)
    {
        return detail::UseAvx2Rows() ? Run565Avx2(out, in, width) : Wide565::run(out, in, width);
    }
};
#else
using Wide4444Best = NoWide;
using Wide565Best = NoWide;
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
    copy_rect<uint16_t, Wide4444Best>(dest, pitch, image, x, y, width, height, pad, ToA4R4G4B4);
}

void CopyImageRect565(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                      bool pad)
{
    copy_rect<uint16_t, Wide565Best>(dest, pitch, image, x, y, width, height, pad, ToR5G6B5);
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

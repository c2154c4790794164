#include "kiln/video/YuvToArgb.h"

#include "kiln/graphics/VideoImage.h"
#include "kiln/video/YuvToArgb_local.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>

namespace Kiln {

namespace {

inline void set_rgb(uint8_t* pixel, const YCbCrTables& t, int y, int u, int v)
{
    pixel[0] = t.Clamp(y + t.blueFromCb[u]);
    pixel[1] = t.Clamp(y + ((t.greenFromCb[u] + t.greenFromCr[v]) >> 16));
    pixel[2] = t.Clamp(y + t.redFromCr[v]);
}

// The table conversion of columns [from, to) of one row; from is even.
void rgb_columns(const YuvPlanes& p, int row, int from, int to, uint8_t* line)
{
    const YCbCrTables& t = GetYCbCrTables();
    const uint8_t* luma = p.y + row * p.yStride;
    const uint8_t* cb = p.u + (row / 2) * p.uStride;
    const uint8_t* cr = p.v + (row / 2) * p.vStride;
    uint8_t* out = line + from * 4;
    int x = from;
    for (; x + 1 < to; x += 2, out += 8) {
        const int u = cb[x / 2];
        const int v = cr[x / 2];
        set_rgb(out, t, luma[x], u, v);
        set_rgb(out + 4, t, luma[x + 1], u, v);
    }
    if (x < to)
        set_rgb(out, t, luma[x], cb[x / 2], cr[x / 2]);
}

void alpha_columns(const YuvPlanes& p, int row, int from, int to, uint8_t* line)
{
    const YCbCrTables& t = GetYCbCrTables();
    const uint8_t* luma = p.y + row * p.yStride;
    const uint8_t* cb = p.u + (row / 2) * p.uStride;
    for (int x = from; x < to; ++x)
        line[x * 4 + 3] = t.Clamp(luma[x] + t.blueFromCb[cb[x / 2]]);
}

// AVX2 even where AVX-512 is there too: 512-bit work lowers the core's clock
// for a while after it, and the frame decoding that follows each conversion
// then costs more than the wider steps save (a few rows converted at 512
// bits slow a 720p frame's decoding by about a tenth).
YuvVectors best_vectors()
{
#if defined(__SSE2__) && defined(__x86_64__)
    return __builtin_cpu_supports("avx2") ? YuvVectors::Avx2 : YuvVectors::Sse2;
#else
    return YuvVectors::None;
#endif
}

// Both conversions: whole vectors of a pair of rows at a time (they share
// their chroma row), the columns before and after them by the tables.
// A row at least one step wide gets its first and last step also from the
// vectors, overlapping the aligned steps: a pixel's bytes depend only on its
// samples and on the bytes it keeps, so writing one twice gives the same.
void convert(const YuvPlanes& p, uint32_t* pixels, int pitch, bool alpha)
{
    auto* base = reinterpret_cast<uint8_t*>(pixels);
    const YuvVectors vectors = yuv_vectors();
    const int step = vectors == YuvVectors::Avx512 ? 64
                     : vectors == YuvVectors::Avx2 ? 32
                     : vectors == YuvVectors::Sse2 ? 16
                                                   : 0;
    // The stores' block size in bytes, a vector's.
    const int block = vectors == YuvVectors::Avx512 ? 64 : 32;
    for (int row = 0; row < p.height;) {
        // A pair starts at an even row, so both rows have chroma row row / 2.
        const bool two = row % 2 == 0 && row + 1 < p.height;
        uint8_t* line = base + ptrdiff_t(row) * pitch;
        // The vectors start where the row's stores are whole blocks, when
        // that is an even column (a chroma sample's first).
        int from = 0;
        if (vectors == YuvVectors::Avx2 || vectors == YuvVectors::Avx512) {
            const int skip =
                ((block - int(reinterpret_cast<uintptr_t>(line) & (block - 1))) & (block - 1)) / 4;
            if (skip % 2 == 0 && skip < p.width)
                from = skip;
        }
        const auto steps = [&](const YuvPlanes& planes, int at) {
            switch (vectors) {
            case YuvVectors::Avx512:
                return yuv_detail::rows_avx512(planes, row, two, at, line, pitch, alpha);
            case YuvVectors::Avx2:
                return yuv_detail::rows_avx2(planes, row, two, at, line, pitch, alpha);
            default:
                return yuv_detail::rows_sse2(planes, row, two, at, line, pitch, alpha);
            }
        };
        // Columns [0, head) and [to, width) are left to the tables.
        int head = from, to = from;
        if (step > 0) {
            to = steps(p, from);
            if (p.width >= step) {
                if (from > 0) {
                    YuvPlanes first = p;
                    first.width = step;
                    steps(first, 0);
                    head = 0;
                }
                // An even column, so that it starts a chroma sample.
                if (to < p.width)
                    to = steps(p, (p.width - step) & ~1);
            }
        }
        // Rows the vectors covered whole skip the tables (and their lookup).
        for (int r = 0; (head > 0 || to < p.width) && r < (two ? 2 : 1); ++r) {
            uint8_t* at = line + ptrdiff_t(r) * pitch;
            if (alpha) {
                alpha_columns(p, row + r, 0, head, at);
                alpha_columns(p, row + r, to, p.width, at);
            } else {
                rgb_columns(p, row + r, 0, head, at);
                rgb_columns(p, row + r, to, p.width, at);
            }
        }
        row += two ? 2 : 1;
    }
}

} // namespace

YuvVectors& yuv_vectors()
{
    static YuvVectors vectors = best_vectors();
    return vectors;
}

void yuv_to_rgb(const YuvPlanes& p, uint32_t* pixels, int pitch)
{
    convert(p, pixels, pitch, false);
}

void yuv_to_alpha(const YuvPlanes& p, uint32_t* pixels, int pitch)
{
    convert(p, pixels, pitch, true);
}

#if defined(__SSE2__) && defined(__x86_64__)

namespace yuv_detail {

namespace {

// f(x, c) of YuvToArgb_local.h in eight lanes.
inline __m128i rounded_high(__m128i x, __m128i c)
{
    return _mm_add_epi16(_mm_mulhi_epi16(x, c), _mm_srli_epi16(_mm_mullo_epi16(x, c), 15));
}

// The scaled chroma terms (64 term - 997) of eight chroma samples.
struct Terms
{
    __m128i blue, green, red;
};

// 64 term - 997.
inline __m128i scaled(__m128i term)
{
    return _mm_add_epi16(_mm_slli_epi16(term, 6), _mm_set1_epi16(kTermOffset));
}

inline Terms chroma_terms(const uint8_t* cb, const uint8_t* cr)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(128);
    const __m128i du =
        _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb)), zero), bias);
    const __m128i dv =
        _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr)), zero), bias);
    const __m128i blue = _mm_add_epi16(_mm_add_epi16(du, du), rounded_high(du, _mm_set1_epi16(-17454)));
    const __m128i red = _mm_add_epi16(dv, rounded_high(dv, _mm_set1_epi16(24322)));
    const __m128i factors = _mm_set1_epi32(int32_t(uint32_t(uint16_t(-22014)) | uint32_t(19763) << 16));
    const __m128i half = _mm_set1_epi32(32768);
    const __m128i low =
        _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(du, dv), factors), half), 16);
    const __m128i high =
        _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(du, dv), factors), half), 16);
    const __m128i green = _mm_sub_epi16(_mm_packs_epi32(low, high), dv);
    return {scaled(blue), scaled(green), scaled(red)};
}

// The clamping table on (64 luma) + term.
inline __m128i clamped(__m128i luma64, __m128i term)
{
    return _mm_mulhi_epi16(_mm_add_epi16(luma64, term), _mm_set1_epi16(kClampFactor));
}

// Sixteen pixels of one row: `low` and `high` are the terms of its first
// and last eight pixels (each chroma term twice).
inline void sixteen(const uint8_t* luma, const Terms& low, const Terms& high, uint8_t* out, bool alpha)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma));
    const __m128i y_low = _mm_slli_epi16(_mm_unpacklo_epi8(y, zero), 6);
    const __m128i y_high = _mm_slli_epi16(_mm_unpackhi_epi8(y, zero), 6);
    const __m128i blue = _mm_packus_epi16(clamped(y_low, low.blue), clamped(y_high, high.blue));
    __m128i* to = reinterpret_cast<__m128i*>(out);
    if (alpha) {
        // The blue value into the alpha byte, the other three kept.
        const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
        const __m128i b_low = _mm_unpacklo_epi8(zero, blue), b_high = _mm_unpackhi_epi8(zero, blue);
        const __m128i words[4] = {_mm_unpacklo_epi16(zero, b_low), _mm_unpackhi_epi16(zero, b_low),
                                  _mm_unpacklo_epi16(zero, b_high), _mm_unpackhi_epi16(zero, b_high)};
        for (int i = 0; i < 4; ++i)
            _mm_storeu_si128(to + i, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(to + i), keep), words[i]));
        return;
    }
    const __m128i green = _mm_packus_epi16(clamped(y_low, low.green), clamped(y_high, high.green));
    const __m128i red = _mm_packus_epi16(clamped(y_low, low.red), clamped(y_high, high.red));
    const __m128i bg_low = _mm_unpacklo_epi8(blue, green), bg_high = _mm_unpackhi_epi8(blue, green);
    const __m128i r_low = _mm_unpacklo_epi8(red, zero), r_high = _mm_unpackhi_epi8(red, zero);
    const __m128i words[4] = {_mm_unpacklo_epi16(bg_low, r_low), _mm_unpackhi_epi16(bg_low, r_low),
                              _mm_unpacklo_epi16(bg_high, r_high), _mm_unpackhi_epi16(bg_high, r_high)};
    // The alpha byte of each pixel is kept.
    const __m128i keep = _mm_set1_epi32(int32_t(0xFF000000u));
    for (int i = 0; i < 4; ++i)
        _mm_storeu_si128(to + i, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(to + i), keep), words[i]));
}

} // namespace

int rows_sse2(const YuvPlanes& p, int row, bool two, int from, uint8_t* out, int pitch, bool alpha)
{
    const int columns = from + ((p.width - from) & ~15);
    const uint8_t* luma = p.y + ptrdiff_t(row) * p.yStride;
    const uint8_t* cb = p.u + ptrdiff_t(row / 2) * p.uStride;
    const uint8_t* cr = p.v + ptrdiff_t(row / 2) * p.vStride;
    for (int x = from; x < columns; x += 16) {
        const Terms terms = chroma_terms(cb + x / 2, cr + x / 2);
        const Terms low = {_mm_unpacklo_epi16(terms.blue, terms.blue),
                           _mm_unpacklo_epi16(terms.green, terms.green),
                           _mm_unpacklo_epi16(terms.red, terms.red)};
        const Terms high = {_mm_unpackhi_epi16(terms.blue, terms.blue),
                            _mm_unpackhi_epi16(terms.green, terms.green),
                            _mm_unpackhi_epi16(terms.red, terms.red)};
        sixteen(luma + x, low, high, out + x * 4, alpha);
        if (two)
            sixteen(luma + p.yStride + x, low, high, out + pitch + x * 4, alpha);
    }
    return columns;
}

} // namespace yuv_detail

#endif

} // namespace Kiln

#pragma once
// Internal to the pixel pipeline: the averaging kernel's footprint borders, and its fast form for the
// plain (unkeyed) 32-bit formats with 8-bit channels when no footprint spans more than 15 source
// pixels a side.
//
// A destination pixel's 16.16 sum is its corner sample (bilinear between cx, nx and cy, ny, cut
// to 16 fractional bits), the samples at the further columns between the two rows, those at the
// further rows between the two columns, and the pixels inside. Gathering by source column first,
//   W[col] = p(col, cy) (65536 - fy) + p(col, ny) fy + (sum of p(col, r) over the further rows) << 16,
// the sum is exactly
//   (W[cx] (65536 - fx) + W[nx] fx) >> 16 + the sum of W over the further columns:
// the multiples of 65536 pass through the cut unchanged, and the corner's own cut is the same
// whether the horizontal or the vertical mix comes first, as both weigh the four pixels by the
// same products before the one cut. W is one row pass per destination row; the pixel pass then
// takes one 64-bit mix and the sums. The truncated mean (sum / count) >> 16 equals
// (sum >> 16) / count, which single-precision floats give exactly for these counts:
// ((sum >> 16) + 0.5) / count lies at least 0.5 / count from every integer, far more than the
// rounding of the float product.

#include "g/FormatTraits.h"
#include "g/ResampleBlock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace orvel::g::detail {

// The footprint borders j * mapped * 65536 / size, stepped exactly by quotient and remainder.
struct Borders
{
    int64_t step, rest, size, value = 0, remainder = 0;
    Borders(int64_t mapped, int32_t n) : step(mapped * 65536 / n), rest(mapped * 65536 % n), size(n) {}
    int32_t next()
    {
        value += step;
        remainder += rest;
        if (remainder >= size) {
            remainder -= size;
            ++value;
        }
        return int32_t(value);
    }
};

// Switched off by tests to compare the fast kernel with the general one.
inline bool& wide_resample_enabled()
{
    static bool enabled = true;
    return enabled;
}

// Footprints of at most 15 x 15 pixels keep every sum below 2^32: mapped <= 14 size bounds each
// footprint's width in 16.16 by 14 pixels, which touches at most 15.
inline bool wide_resample_fits(int64_t mapped_w, int32_t dw, int64_t mapped_h, int32_t dh)
{
#if defined(__SSE2__) && defined(__x86_64__)
    return wide_resample_enabled() && mapped_w <= 14 * int64_t(dw) && mapped_h <= 14 * int64_t(dh);
#else
    (void)mapped_w, (void)dw, (void)mapped_h, (void)dh;
    return false;
#endif
}

#if defined(__SSE2__) && defined(__x86_64__)
// Four 32-bit lanes as a plain member, so that vectors of them keep the alignment.
struct Lanes
{
    __m128i v;
};

// Whether the AVX2 form runs (set at start from the processor); tests switch it off to check the
// SSE2 form as well.
inline bool& wide_resample_avx2()
{
    static bool use = __builtin_cpu_supports("avx2");
    return use;
}

// ResampleWideAvx2.cpp.
template <bool Alpha, bool WrapX, bool WrapY>
void resample_wide_8888_avx2(const KernelArgs& k, int64_t mapped_w, int64_t mapped_h);

template <bool Alpha, bool WrapX, bool WrapY>
void resample_wide_8888(const KernelArgs& k, int64_t mapped_w, int64_t mapped_h)
{
    if (wide_resample_avx2()) {
        resample_wide_8888_avx2<Alpha, WrapX, WrapY>(k, mapped_w, mapped_h);
        return;
    }
    const int32_t sw = k.src_width, sh = k.src_height, dw = k.dst_width, dh = k.dst_height;
    // Per destination column: the corner columns, the end of the further columns (their sum is a
    // difference of the running sums of W) and their count; the weights 65536 - fx and fx in the
    // even 32-bit lanes.
    struct Column
    {
        // Byte offsets into the W row of cx, nx, cx + 1 and the end of the further columns (the
        // running sums are W's offsets plus one entry), and the count of further columns.
        uint32_t cx, nx, first, end, extra;
    };
    std::vector<Column> columns = std::vector<Column>(size_t(dw) + 1);
    std::vector<Lanes> weights = std::vector<Lanes>(size_t(dw) * 2 + 2);
    {
        Borders b(mapped_w, dw);
        int32_t x1 = 0;
        for (int32_t j = 0; j < dw; ++j) {
            const int32_t x0 = x1;
            x1 = b.next();
            const int32_t cx = x0 >> 16, nx = cx + 1 < sw ? cx + 1 : (WrapX ? 0 : cx);
            // An empty footprint (steps below one unit) still takes its corner sample.
            const int32_t fx = x0 & 0xFFFF, last = std::max((x1 - 1) >> 16, cx);
            columns[size_t(j)] = {uint32_t(cx) * 16, uint32_t(nx) * 16, uint32_t(cx + 1) * 16,
                                  uint32_t(last + 1) * 16, uint32_t(last - cx)};
            weights[size_t(j) * 2].v = _mm_set_epi32(0, 65536 - fx, 0, 65536 - fx);
            weights[size_t(j) * 2 + 1].v = _mm_set_epi32(0, fx, 0, fx);
        }
        // An odd width's last pair repeats its last pixel, which is then not stored.
        columns[size_t(dw)] = columns[size_t(dw) - 1];
        weights[size_t(dw) * 2] = weights[size_t(dw) * 2 - 2];
        weights[size_t(dw) * 2 + 1] = weights[size_t(dw) * 2 - 1];
    }
    // W of every source column (rounded up to four) and the running sums of W (wrapping in 32 bits,
    // which leaves every difference that is a true sum below 2^32 exact).
    const int32_t padded = (sw + 3) & ~3;
    std::vector<Lanes> w_row = std::vector<Lanes>(size_t(padded));
    std::vector<Lanes> sums = std::vector<Lanes>(size_t(padded) + 1);
    const __m128i zero = _mm_setzero_si128();
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i odd_high = _mm_set_epi32(-1, 0, -1, 0);
    const __m128i keep = _mm_set1_epi32(Alpha ? -1 : 0x00FFFFFF);
    __m128 reciprocal[15];
    Borders rows(mapped_h, dh);
    int32_t y1 = 0;
    for (int32_t i = 0; i < dh; ++i) {
        const int32_t y0 = y1;
        y1 = rows.next();
        const int32_t cy = y0 >> 16, ny = cy + 1 < sh ? cy + 1 : (WrapY ? 0 : cy);
        const int32_t extra_rows = std::max(((y1 - 1) >> 16) - cy, 0), fy = y0 & 0xFFFF;
        const uint8_t* top = k.src + ptrdiff_t(cy) * k.src_pitch;
        const uint8_t* bottom = k.src + ptrdiff_t(ny) * k.src_pitch;
        // d fy for signed d and unsigned fy: the signed high half, plus d where fy has its top bit.
        const __m128i fy16 = _mm_set1_epi16(int16_t(uint16_t(fy)));
        const __m128i fy_top = _mm_set1_epi16(fy >= 32768 ? -1 : 0);
        auto pass = [&](__m128i p0, __m128i p1, __m128i c, Lanes* out) {
            const __m128i d = _mm_sub_epi16(p1, p0);
            const __m128i lo = _mm_mullo_epi16(d, fy16);
            const __m128i hi = _mm_add_epi16(_mm_mulhi_epi16(d, fy16), _mm_and_si128(d, fy_top));
            out[0].v = _mm_add_epi32(_mm_unpacklo_epi16(zero, c), _mm_unpacklo_epi16(lo, hi));
            out[1].v = _mm_add_epi32(_mm_unpackhi_epi16(zero, c), _mm_unpackhi_epi16(lo, hi));
        };
        // Four columns at a time; the last group reads a copy of its row's end (zeros past it).
        auto row_pass = [&](int32_t col, auto load) {
            const __m128i t = load(top);
            __m128i lo = _mm_unpacklo_epi8(t, zero), hi = _mm_unpackhi_epi8(t, zero);
            const __m128i p0lo = lo, p0hi = hi;
            for (int32_t r = 1; r <= extra_rows; ++r) {
                const __m128i v = load(top + ptrdiff_t(r) * k.src_pitch);
                lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
                hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, zero));
            }
            const __m128i b = load(bottom);
            pass(p0lo, _mm_unpacklo_epi8(b, zero), lo, &w_row[size_t(col)]);
            pass(p0hi, _mm_unpackhi_epi8(b, zero), hi, &w_row[size_t(col) + 2]);
            for (int32_t e = 0; e < 4; ++e)
                sums[size_t(col + e) + 1].v =
                    _mm_add_epi32(sums[size_t(col + e)].v, w_row[size_t(col + e)].v);
        };
        int32_t col = 0;
        for (; col + 4 <= sw; col += 4)
            row_pass(col, [&](const uint8_t* row) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + ptrdiff_t(col) * 4));
            });
        if (col < sw)
            row_pass(col, [&](const uint8_t* row) {
                alignas(16) uint8_t tail[16] = {};
                std::memcpy(tail, row + ptrdiff_t(col) * 4, size_t(sw - col) * 4);
                return _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
            });
        const int32_t rows_in = extra_rows + 1;
        for (int32_t e = 0; e < 15; ++e)
            reciprocal[e] = _mm_set1_ps(1.0f / float(rows_in * (e + 1)));
        const uint8_t* w_bytes = reinterpret_cast<const uint8_t*>(w_row.data());
        const uint8_t* sum_bytes = reinterpret_cast<const uint8_t*>(sums.data());
        auto at = [](const uint8_t* base, uint32_t offset) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(base + offset));
        };
        auto pixel = [&](int32_t j) {
            const Column& c = columns[size_t(j)];
            const __m128i w0 = weights[size_t(j) * 2].v, w1 = weights[size_t(j) * 2 + 1].v;
            const __m128i a = at(w_bytes, c.cx), b = at(w_bytes, c.nx);
            const __m128i even = _mm_add_epi64(_mm_mul_epu32(a, w0), _mm_mul_epu32(b, w1));
            const __m128i odd = _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(a, 32), w0),
                                              _mm_mul_epu32(_mm_srli_epi64(b, 32), w1));
            const __m128i corner =
                _mm_or_si128(_mm_srli_epi64(even, 16), _mm_and_si128(_mm_slli_epi64(odd, 16), odd_high));
            const __m128i further = _mm_sub_epi32(at(sum_bytes, c.end), at(sum_bytes, c.first));
            const __m128i sum = _mm_add_epi32(corner, further);
            const __m128 t = _mm_add_ps(_mm_cvtepi32_ps(_mm_srli_epi32(sum, 16)), half);
            return _mm_cvttps_epi32(_mm_mul_ps(t, reciprocal[c.extra]));
        };
        uint8_t* out = k.dst + ptrdiff_t(i) * k.dst_pitch;
        for (int32_t j = 0; j < dw; j += 2) {
            const __m128i bytes =
                _mm_and_si128(_mm_packus_epi16(_mm_packs_epi32(pixel(j), pixel(j + 1)), zero), keep);
            if (j + 2 <= dw)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + ptrdiff_t(j) * 4), bytes);
            else
                FormatTraits<Rgba8888>::store(out + ptrdiff_t(j) * 4, uint32_t(_mm_cvtsi128_si32(bytes)));
        }
    }
}
#endif

} // namespace orvel::g::detail

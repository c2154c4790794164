#pragma once
// Internal to the pixel pipeline: the integer-ratio block path of the plain resampling kernels.
// Every block of such a reduction holds the same bw x bh pixels, so the truncated mean of the
// 16.16 sums equals the block's channel sums divided by the count, which these loops compute
// without the collectors' 64-bit arithmetic.

#include "g/FormatTraits.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvel::g::detail {

struct KernelArgs
{
    uint8_t* dst;
    int32_t dst_pitch, dst_width, dst_height;
    const uint8_t* src;
    int32_t src_pitch, src_width, src_height;
};

// Blocks of 32-bit pixels with 8-bit channels: two channels per 32-bit sum, 16 bits each, which
// holds up to 257 pixels of 255.
template <class F, int FixedW = 0, int FixedH = 0>
void block_average_8888(const KernelArgs& k, int32_t bw_, int32_t bh_, int shift)
{
    const int32_t bw = FixedW ? FixedW : bw_, bh = FixedH ? FixedH : bh_;
    using T = FormatTraits<F>;
    constexpr uint32_t keep = T::has_alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    for (int32_t i = 0; i < k.dst_height; ++i) {
        uint8_t* out = k.dst + ptrdiff_t(i) * k.dst_pitch;
        const uint8_t* block_row = k.src + ptrdiff_t(i) * bh * k.src_pitch;
        int32_t j = 0;
#if defined(__SSE2__)
        // Four destination pixels from two rows of eight: 16-bit vertical sums, then the sums of
        // neighbouring pixels, shifted by 2 (the truncated mean of four).
        if constexpr (FixedW == 2 && FixedH == 2) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i mask = _mm_set1_epi32(int32_t(keep));
            for (; j + 4 <= k.dst_width; j += 4, out += 16) {
                const uint8_t* top = block_row + ptrdiff_t(j) * 8;
                const uint8_t* bottom = top + k.src_pitch;
                __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
                __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 16));
                __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
                __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 16));
                __m128i l0 = _mm_add_epi16(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(b0, zero));
                __m128i h0 = _mm_add_epi16(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(b0, zero));
                __m128i l1 = _mm_add_epi16(_mm_unpacklo_epi8(a1, zero), _mm_unpacklo_epi8(b1, zero));
                __m128i h1 = _mm_add_epi16(_mm_unpackhi_epi8(a1, zero), _mm_unpackhi_epi8(b1, zero));
                __m128i s0 = _mm_add_epi16(_mm_unpacklo_epi64(l0, h0), _mm_unpackhi_epi64(l0, h0));
                __m128i s1 = _mm_add_epi16(_mm_unpacklo_epi64(l1, h1), _mm_unpackhi_epi64(l1, h1));
                __m128i v = _mm_packus_epi16(_mm_srli_epi16(s0, 2), _mm_srli_epi16(s1, 2));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_and_si128(v, mask));
            }
        }
#endif
        for (; j < k.dst_width; ++j, out += 4) {
            uint32_t even = 0, odd = 0;
            const uint8_t* row = block_row + ptrdiff_t(j) * bw * 4;
            for (int32_t y = 0; y < bh; ++y, row += k.src_pitch) {
                for (int32_t x = 0; x < bw; ++x) {
                    uint32_t v = T::load(row + 4 * x);
                    even += v & 0x00FF00FFu;
                    odd += (v >> 8) & 0x00FF00FFu;
                }
            }
            uint32_t v;
            if (shift >= 0) {
                v = ((even >> shift) & 0x00FF00FFu) | ((odd >> shift) & 0x00FF00FFu) << 8;
            } else {
                uint32_t n = uint32_t(bw) * uint32_t(bh);
                v = ((even & 0xFFFF) / n) | ((even >> 16) / n) << 16 | ((odd & 0xFFFF) / n) << 8 |
                    ((odd >> 16) / n) << 24;
            }
            T::store(out, v & keep);
        }
    }
}

template <class F> void block_average(const KernelArgs& k, int32_t bw, int32_t bh)
{
    using T = FormatTraits<F>;
    uint32_t n = uint32_t(bw) * uint32_t(bh);
    if constexpr (T::bytes == 4) {
        // Halving both sides, the mip-map case, has its own unrolled loop.
        if (bw == 2 && bh == 2) {
            block_average_8888<F, 2, 2>(k, 2, 2, 2);
            return;
        }
        if (n <= 257) {
            block_average_8888<F>(k, bw, bh, (n & (n - 1)) == 0 ? __builtin_ctz(n) : -1);
            return;
        }
    }
    int shift = -1;
    if ((n & (n - 1)) == 0)
        shift = __builtin_ctz(n);
    auto divide = [n, shift](uint32_t v) { return shift >= 0 ? v >> shift : v / n; };
    for (int32_t i = 0; i < k.dst_height; ++i) {
        uint8_t* out = k.dst + ptrdiff_t(i) * k.dst_pitch;
        const uint8_t* block_row = k.src + ptrdiff_t(i) * bh * k.src_pitch;
        for (int32_t j = 0; j < k.dst_width; ++j, out += T::bytes) {
            uint32_t r = 0, g = 0, b = 0, a = 0;
            const uint8_t* row = block_row + ptrdiff_t(j) * bw * T::bytes;
            for (int32_t y = 0; y < bh; ++y, row += k.src_pitch) {
                const uint8_t* p = row;
                for (int32_t x = 0; x < bw; ++x, p += T::bytes) {
                    uint32_t v = T::load(p);
                    r += T::red(v);
                    g += T::green(v);
                    b += T::blue(v);
                    if constexpr (T::has_alpha)
                        a += T::alpha(v);
                }
            }
            uint32_t v = divide(r) << T::r_shift | divide(g) << T::g_shift | divide(b) << T::b_shift;
            if constexpr (T::has_alpha)
                v |= divide(a) << T::a_shift;
            T::store(out, v);
        }
    }
}

// The averaging kernel of one mode and format, over the collector it is given.
} // namespace orvel::g::detail

#pragma once
// Internal to the pixel pipeline: the collectors and the kernel shared by the plain and the keyed
// resampling. Positions, borders and weights are 16.16 fixed point; sums are signed 64-bit.

#include "g/Format.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvel::g {

// Sums of raw channel fields in 16.16 fixed point, and the number of samples taken.
template <class F, bool Alpha>
class ChannelCollector
{
public:
    virtual ~ChannelCollector() = default;

    [[gnu::always_inline]] void add(uint32_t p)
    {
        red += int64_t(T::red(p)) << 16;
        green += int64_t(T::green(p)) << 16;
        blue += int64_t(T::blue(p)) << 16;
        if constexpr (Alpha)
            alpha += int64_t(T::alpha(p)) << 16;
        ++count;
    }

    // A sample between two pixels, `weight` the share of the second; not cut to 16 bits.
    [[gnu::always_inline]] void add_linear(uint32_t first, uint32_t second, uint32_t weight)
    {
        uint32_t rest = 65536 - weight;
        red += int64_t(T::red(first) * rest + T::red(second) * weight);
        green += int64_t(T::green(first) * rest + T::green(second) * weight);
        blue += int64_t(T::blue(first) * rest + T::blue(second) * weight);
        if constexpr (Alpha)
            alpha += int64_t(T::alpha(first) * rest + T::alpha(second) * weight);
        ++count;
    }

    // A sample between four pixels with separate weights for the top pair, the bottom pair and
    // the vertical mix; cut to 16 fractional bits before it is added.
    [[gnu::always_inline]] void add_weighted(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t top_w, uint32_t bottom_w,
                      uint32_t vertical_w)
    {
        red += mix(T::red(tl), T::red(tr), T::red(bl), T::red(br), top_w, bottom_w, vertical_w);
        green += mix(T::green(tl), T::green(tr), T::green(bl), T::green(br), top_w, bottom_w, vertical_w);
        blue += mix(T::blue(tl), T::blue(tr), T::blue(bl), T::blue(br), top_w, bottom_w, vertical_w);
        if constexpr (Alpha)
            alpha += mix(T::alpha(tl), T::alpha(tr), T::alpha(bl), T::alpha(br), top_w, bottom_w, vertical_w);
        ++count;
    }

    [[gnu::always_inline]] void add_bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t fx, uint32_t fy)
    {
        add_weighted(tl, tr, bl, br, fx, fx, fy);
    }

    // The truncated average of every channel, packed in the format's layout (filler bits 0); the
    // collector is then empty. The count must not be 0.
    [[gnu::always_inline]] uint32_t average()
    {
        uint32_t out = pack(divide(red, count) >> 16, T::r_bits, T::r_shift) |
                       pack(divide(green, count) >> 16, T::g_bits, T::g_shift) |
                       pack(divide(blue, count) >> 16, T::b_bits, T::b_shift);
        if constexpr (Alpha)
            out |= pack(divide(alpha, count) >> 16, T::a_bits, T::a_shift);
        red = green = blue = alpha = 0;
        count = 0;
        return out;
    }

    [[gnu::always_inline]] void result(uint8_t* out) { T::store(out, average()); }

protected:
    using T = FormatTraits<F>;

    [[gnu::always_inline]] static int64_t mix(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t top_w, uint32_t bottom_w,
                       uint32_t vertical_w)
    {
        uint32_t top = tl * (65536 - top_w) + tr * top_w;
        uint32_t bottom = bl * (65536 - bottom_w) + br * bottom_w;
        return (int64_t(top) * int64_t(65536 - vertical_w) + int64_t(bottom) * int64_t(vertical_w)) >> 16;
    }
    // Every weight and channel is non-negative, so the sums are too: the small counts of a footprint
    // divide by constants, which the compiler turns into multiplications.
    [[gnu::always_inline]] static int64_t divide(int64_t sum, uint32_t n)
    {
        uint64_t s = uint64_t(sum);
        switch (n) {
        case 1: return sum;
        case 2: return int64_t(s / 2);
        case 3: return int64_t(s / 3);
        case 4: return int64_t(s / 4);
        case 5: return int64_t(s / 5);
        case 6: return int64_t(s / 6);
        case 8: return int64_t(s / 8);
        case 9: return int64_t(s / 9);
        default: return sum / int64_t(n);
        }
    }
    static uint32_t pack(int64_t v, int bits, int shift) { return (uint32_t(v) & ((1u << bits) - 1)) << shift; }

    int64_t red = 0;
    int64_t green = 0;
    int64_t blue = 0;
    int64_t alpha = 0;
    uint32_t count = 0;
};

template <class F>
class RGBCollector : public ChannelCollector<F, false>
{
};

template <class F>
class RGBACollector : public ChannelCollector<F, true>
{
};

// The keyed counterparts: pixels that match the key (on the format's colour and alpha bits) take no
// part, and a destination pixel without any sample receives the key itself.
template <class F, bool Alpha>
class KeyedCollector : public ChannelCollector<F, Alpha>
{
    using Base = ChannelCollector<F, Alpha>;
    using T = FormatTraits<F>;

public:
    explicit KeyedCollector(uint32_t key_) : key(key_) {}

    [[gnu::always_inline]] bool matches(uint32_t p) const { return ((p ^ key) & T::key_mask) == 0; }

    [[gnu::always_inline]] void add(uint32_t p)
    {
        if (!matches(p))
            Base::add(p);
    }

    [[gnu::always_inline]] void add_linear(uint32_t first, uint32_t second, uint32_t weight)
    {
        bool m1 = matches(first), m2 = matches(second);
        if (m1 && m2)
            return;
        if (m1)
            weight = 65536;
        else if (m2)
            weight = 0;
        Base::add_linear(first, second, weight);
    }

    [[gnu::always_inline]] void add_bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t fx, uint32_t fy)
    {
        uint32_t top_w = fx, bottom_w = fx, vertical_w = fy;
        bool mtl = matches(tl), mtr = matches(tr), mbl = matches(bl), mbr = matches(br);
        if (mtl && mtr)
            vertical_w = 65536;
        else if (mtl)
            top_w = 65536;
        else if (mtr)
            top_w = 0;
        if (mbl && mbr) {
            if (vertical_w == 65536)
                return;
            vertical_w = 0;
        } else if (mbl) {
            bottom_w = 65536;
        } else if (mbr) {
            bottom_w = 0;
        }
        Base::add_weighted(tl, tr, bl, br, top_w, bottom_w, vertical_w);
    }

    [[gnu::always_inline]] void result(uint8_t* out)
    {
        if (this->count == 0)
            T::store(out, key);
        else
            T::store(out, this->average());
    }

    uint32_t key = 0;
};

template <class F>
class RGBCollectorVoid : public KeyedCollector<F, false>
{
public:
    using KeyedCollector<F, false>::KeyedCollector;
};

template <class F>
class RGBACollectorVoid : public KeyedCollector<F, true>
{
public:
    using KeyedCollector<F, true>::KeyedCollector;
};

template <class F>
using PlainCollector = std::conditional_t<FormatTraits<F>::has_alpha, RGBACollector<F>, RGBCollector<F>>;
template <class F>
using VoidCollector = std::conditional_t<FormatTraits<F>::has_alpha, RGBACollectorVoid<F>, RGBCollectorVoid<F>>;

namespace detail {

template <class Collector>
Collector make_collector(uint32_t key)
{
    if constexpr (std::is_constructible_v<Collector, uint32_t>)
        return Collector(key);
    else
        return (void)key, Collector();
}

struct KernelArgs
{
    uint8_t* dst;
    int32_t dst_pitch, dst_width, dst_height;
    const uint8_t* src;
    int32_t src_pitch, src_width, src_height;
};

// The integer-ratio block path of the plain kernel: every block has the same bw x bh pixels, so
// the truncated average of the 16.16 sums equals the block's channel sums divided by the count.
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
                v = ((even & 0xFFFF) / n) | ((even >> 16) / n) << 16 | ((odd & 0xFFFF) / n) << 8 | ((odd >> 16) / n) << 24;
            }
            T::store(out, v & keep);
        }
    }
}

template <class F>
void block_average(const KernelArgs& k, int32_t bw, int32_t bh)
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
// The collector lives in the kernel's own frame, so that its sums stay in registers rather than
// being reloaded after every byte store of a result.
template <uint32_t Mode, class F, class Collector, bool Plain>
void resample_kernel(const KernelArgs& k, uint32_t key)
{
    Collector c = make_collector<Collector>(key);
    using T = FormatTraits<F>;
    const int32_t sw = k.src_width, sh = k.src_height, dw = k.dst_width, dh = k.dst_height;
    const int32_t step_x = (sw * 65536) / dw, step_y = (sh * 65536) / dh;
    auto at = [&](int32_t col, int32_t row) {
        return T::load(k.src + ptrdiff_t(row) * k.src_pitch + ptrdiff_t(col) * T::bytes);
    };
    if ((step_x & 0xFFFF) == 0 && (step_y & 0xFFFF) == 0 && sw > 1 && sh > 1) {
        // Blocks of more than 2^24 pixels could overflow the 32-bit sums of the fast path.
        if (Plain && int64_t(sw / dw) * (sh / dh) <= (1 << 24)) {
            block_average<F>(k, sw / dw, sh / dh);
        } else {
            for (int32_t i = 0; i < dh; ++i) {
                int32_t r0 = int32_t(int64_t(i) * sh / dh), r1 = int32_t(int64_t(i + 1) * sh / dh);
                uint8_t* out = k.dst + ptrdiff_t(i) * k.dst_pitch;
                for (int32_t j = 0; j < dw; ++j, out += T::bytes) {
                    int32_t c0 = int32_t(int64_t(j) * sw / dw), c1 = int32_t(int64_t(j + 1) * sw / dw);
                    for (int32_t r = r0; r < r1; ++r)
                        for (int32_t col = c0; col < c1; ++col)
                            c.add(at(col, r));
                    c.result(out);
                }
            }
        }
        return;
    }
    constexpr bool wrap_x = Mode == 2 || Mode == 4;
    constexpr bool wrap_y = Mode == 3 || Mode == 4;
    const int64_t mapped_w = (!wrap_x && step_x <= 65536) ? sw - 1 : sw;
    const int64_t mapped_h = (!wrap_y && step_y <= 65536) ? sh - 1 : sh;
    // The borders j * mapped * 65536 / size, stepped exactly by quotient and remainder.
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
    // A clamped axis one pixel long names a neighbour past the source; the pixel itself stands in.
    auto next_x = [&](int32_t cx) { return cx + 1 < sw ? cx + 1 : (wrap_x ? 0 : cx); };
    auto next_y = [&](int32_t cy) { return cy + 1 < sh ? cy + 1 : (wrap_y ? 0 : cy); };
    Borders rows(mapped_h, dh);
    int32_t y1 = 0;
    for (int32_t i = 0; i < dh; ++i) {
        int32_t y0 = y1;
        y1 = rows.next();
        int32_t cy = y0 >> 16, ny = next_y(cy), last_row = (y1 - 1) >> 16;
        uint32_t fy = uint32_t(y0 & 0xFFFF);
        uint8_t* out = k.dst + ptrdiff_t(i) * k.dst_pitch;
        Borders columns(mapped_w, dw);
        int32_t x1 = 0;
        for (int32_t j = 0; j < dw; ++j, out += T::bytes) {
            int32_t x0 = x1;
            x1 = columns.next();
            int32_t cx = x0 >> 16, nx = next_x(cx), last_col = (x1 - 1) >> 16;
            uint32_t fx = uint32_t(x0 & 0xFFFF);
            c.add_bilinear(at(cx, cy), at(nx, cy), at(cx, ny), at(nx, ny), fx, fy);
            for (int32_t col = cx + 1; col <= last_col; ++col)
                c.add_linear(at(col, cy), at(col, ny), fy);
            for (int32_t r = cy + 1; r <= last_row; ++r)
                c.add_linear(at(cx, r), at(nx, r), fx);
            for (int32_t r = cy + 1; r <= last_row; ++r)
                for (int32_t col = cx + 1; col <= last_col; ++col)
                    c.add(at(col, r));
            c.result(out);
        }
    }
}

} // namespace detail

template <int Bytes>
void resample_nearest(uint8_t* dst, int32_t dst_pitch, int32_t dst_width, int32_t dst_height, const uint8_t* src,
                      int32_t src_pitch, int32_t src_width, int32_t src_height)
{
    const int32_t step_x = (src_width * 65536) / dst_width, step_y = (src_height * 65536) / dst_height;
    int32_t row_pos = 0;
    for (int32_t i = 0; i < dst_height; ++i, row_pos += step_y, dst += dst_pitch) {
        const uint8_t* row = src + ptrdiff_t((row_pos + step_y / 2) >> 16) * src_pitch;
        int32_t col_pos = step_x / 2;
        uint8_t* out = dst;
        for (int32_t j = 0; j < dst_width; ++j, col_pos += step_x, out += Bytes)
            std::memcpy(out, row + ptrdiff_t(col_pos >> 16) * Bytes, Bytes);
    }
}

} // namespace orvel::g

#pragma once
// Internal to the pixel pipeline: the collectors of the resampling kernels. A collector sums the
// raw channel fields of its samples in 16.16 fixed point (signed 64-bit) and writes their truncated
// mean; the keyed ones leave out pixels that match the key.

#include "g/FormatTraits.h"

#include <cstdint>
#include <type_traits>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace orvel::g {

// Sums of raw channel fields in 16.16 fixed point, and the number of samples taken.
template <class F, bool Alpha> class ChannelCollector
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
    [[gnu::always_inline]] void add_weighted(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br,
                                             uint32_t top_w, uint32_t bottom_w, uint32_t vertical_w)
    {
        red += mix(T::red(tl), T::red(tr), T::red(bl), T::red(br), top_w, bottom_w, vertical_w);
        green += mix(T::green(tl), T::green(tr), T::green(bl), T::green(br), top_w, bottom_w, vertical_w);
        blue += mix(T::blue(tl), T::blue(tr), T::blue(bl), T::blue(br), top_w, bottom_w, vertical_w);
        if constexpr (Alpha)
            alpha += mix(T::alpha(tl), T::alpha(tr), T::alpha(bl), T::alpha(br), top_w, bottom_w, vertical_w);
        ++count;
    }

    [[gnu::always_inline]] void add_bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t fx,
                                             uint32_t fy)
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

    [[gnu::always_inline]] static int64_t mix(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br,
                                              uint32_t top_w, uint32_t bottom_w, uint32_t vertical_w)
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
        case 1:
            return sum;
        case 2:
            return int64_t(s / 2);
        case 3:
            return int64_t(s / 3);
        case 4:
            return int64_t(s / 4);
        case 5:
            return int64_t(s / 5);
        case 6:
            return int64_t(s / 6);
        case 8:
            return int64_t(s / 8);
        case 9:
            return int64_t(s / 9);
        default:
            return sum / int64_t(n);
        }
    }
    static uint32_t pack(int64_t v, int bits, int shift)
    {
        return (uint32_t(v) & ((1u << bits) - 1)) << shift;
    }

    int64_t red = 0;
    int64_t green = 0;
    int64_t blue = 0;
    int64_t alpha = 0;
    uint32_t count = 0;
};

template <class F> class RGBCollector : public ChannelCollector<F, false>
{
};

template <class F> class RGBACollector : public ChannelCollector<F, true>
{
};

// The keyed counterparts: pixels that match the key (on the format's colour and alpha bits) take no
// part, and a destination pixel without any sample receives the key itself.
template <class F, bool Alpha> class KeyedCollector : public ChannelCollector<F, Alpha>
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

    [[gnu::always_inline]] void add_bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t fx,
                                             uint32_t fy)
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

template <class F> class RGBCollectorVoid : public KeyedCollector<F, false>
{
public:
    using KeyedCollector<F, false>::KeyedCollector;
};

template <class F> class RGBACollectorVoid : public KeyedCollector<F, true>
{
public:
    using KeyedCollector<F, true>::KeyedCollector;
};

#if defined(__SSE2__) && defined(__x86_64__)
// The plain collector of the 32-bit formats with 8-bit channels, two channels per register in
// 64-bit lanes (blue and red, green and alpha or filler), with the same products, cuts and sums as
// the scalar collector. The filler byte of Rgbx8888 is summed but never written.
template <class F> class Wide8888Collector
{
    using T = FormatTraits<F>;

public:
    virtual ~Wide8888Collector() = default;

    [[gnu::always_inline]] void add(uint32_t p)
    {
        __m128i v = spread(p);
        even_ = _mm_add_epi64(even_, _mm_slli_epi64(_mm_and_si128(v, low_), 16));
        odd_ = _mm_add_epi64(odd_, _mm_slli_epi64(_mm_srli_epi64(v, 32), 16));
        ++count_;
    }

    [[gnu::always_inline]] void add_linear(uint32_t first, uint32_t second, uint32_t weight)
    {
        __m128i w1 = _mm_set1_epi32(int32_t(65536 - weight)), w2 = _mm_set1_epi32(int32_t(weight));
        __m128i a = spread(first), b = spread(second);
        even_ = _mm_add_epi64(even_, _mm_add_epi64(_mm_mul_epu32(a, w1), _mm_mul_epu32(b, w2)));
        odd_ = _mm_add_epi64(odd_, _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(a, 32), w1),
                                                 _mm_mul_epu32(_mm_srli_epi64(b, 32), w2)));
        ++count_;
    }

    [[gnu::always_inline]] void add_bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t fx,
                                             uint32_t fy)
    {
        __m128i x1 = _mm_set1_epi32(int32_t(65536 - fx)), x2 = _mm_set1_epi32(int32_t(fx));
        __m128i y1 = _mm_set1_epi32(int32_t(65536 - fy)), y2 = _mm_set1_epi32(int32_t(fy));
        __m128i vtl = spread(tl), vtr = spread(tr), vbl = spread(bl), vbr = spread(br);
        even_ = _mm_add_epi64(even_, mix(vtl, vtr, vbl, vbr, x1, x2, y1, y2));
        odd_ = _mm_add_epi64(odd_, mix(_mm_srli_epi64(vtl, 32), _mm_srli_epi64(vtr, 32),
                                       _mm_srli_epi64(vbl, 32), _mm_srli_epi64(vbr, 32), x1, x2, y1, y2));
        ++count_;
    }

    [[gnu::always_inline]] void result(uint8_t* out)
    {
        uint64_t n = count_;
        auto lane = [](__m128i v, int high) {
            return uint64_t(_mm_cvtsi128_si64(high ? _mm_unpackhi_epi64(v, v) : v));
        };
        auto mean = [n](uint64_t sum) { return uint32_t(divide(sum, n) >> 16) & 0xFF; };
        uint32_t v = mean(lane(even_, 0)) | mean(lane(odd_, 0)) << 8 | mean(lane(even_, 1)) << 16;
        if constexpr (T::has_alpha)
            v |= mean(lane(odd_, 1)) << 24;
        T::store(out, v);
        even_ = odd_ = _mm_setzero_si128();
        count_ = 0;
    }

private:
    [[gnu::always_inline]] static __m128i spread(uint32_t p)
    {
        const __m128i zero = _mm_setzero_si128();
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(p)), zero), zero);
    }
    // (top * (65536 - fy) + bottom * fy) >> 16 with top and bottom the horizontal mixes.
    [[gnu::always_inline]] static __m128i mix(__m128i tl, __m128i tr, __m128i bl, __m128i br, __m128i x1,
                                              __m128i x2, __m128i y1, __m128i y2)
    {
        __m128i top = _mm_add_epi64(_mm_mul_epu32(tl, x1), _mm_mul_epu32(tr, x2));
        __m128i bottom = _mm_add_epi64(_mm_mul_epu32(bl, x1), _mm_mul_epu32(br, x2));
        return _mm_srli_epi64(_mm_add_epi64(_mm_mul_epu32(top, y1), _mm_mul_epu32(bottom, y2)), 16);
    }
    [[gnu::always_inline]] static uint64_t divide(uint64_t s, uint64_t n)
    {
        switch (n) {
        case 1:
            return s;
        case 2:
            return s / 2;
        case 3:
            return s / 3;
        case 4:
            return s / 4;
        case 5:
            return s / 5;
        case 6:
            return s / 6;
        case 8:
            return s / 8;
        case 9:
            return s / 9;
        default:
            return s / n;
        }
    }

    __m128i even_ = _mm_setzero_si128();
    __m128i odd_ = _mm_setzero_si128();
    const __m128i low_ = _mm_set_epi32(0, -1, 0, -1);
    uint32_t count_ = 0;
};

template <class F>
using PlainCollector =
    std::conditional_t<FormatTraits<F>::bytes == 4, Wide8888Collector<F>,
                       std::conditional_t<FormatTraits<F>::has_alpha, RGBACollector<F>, RGBCollector<F>>>;
#else
template <class F>
using PlainCollector = std::conditional_t<FormatTraits<F>::has_alpha, RGBACollector<F>, RGBCollector<F>>;
#endif
template <class F>
using VoidCollector =
    std::conditional_t<FormatTraits<F>::has_alpha, RGBACollectorVoid<F>, RGBCollectorVoid<F>>;

} // namespace orvel::g

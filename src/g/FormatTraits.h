#pragma once
// The field layout of every colour format at compile time, the channel width changes and the
// per-pixel conversion between any two formats. The pixel loops are instantiated over these, so
// that each pair of formats has its own conversion and no loop tests a format per pixel.

#include "g/Format.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace orvel::g {

// Field layout of a colour format: width and position of every channel, alpha width 0 when the
// format has none, the filler bits and the bits that a colour key compares.
template <class F> struct FormatTraits;

template <int32_t Code, int32_t Bytes, int RB, int RS, int GB, int GS, int BB, int BS, int AB, int AS,
          uint32_t Filler>
struct FormatLayout
{
    static constexpr int32_t code = Code;
    static constexpr int32_t bytes = Bytes;
    static constexpr int r_bits = RB, r_shift = RS;
    static constexpr int g_bits = GB, g_shift = GS;
    static constexpr int b_bits = BB, b_shift = BS;
    static constexpr int a_bits = AB, a_shift = AS;
    static constexpr bool has_alpha = AB > 0;
    static constexpr uint32_t filler_mask = Filler;
    static constexpr uint32_t pixel_mask = Bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * Bytes)) - 1;
    static constexpr uint32_t key_mask = pixel_mask & ~Filler;

    static uint32_t load(const uint8_t* p)
    {
        if constexpr (Bytes == 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        } else if constexpr (Bytes == 3) {
            return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        } else {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
    }
    static void store(uint8_t* p, uint32_t v)
    {
        if constexpr (Bytes == 4) {
            std::memcpy(p, &v, 4);
        } else if constexpr (Bytes == 3) {
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v >> 16);
        } else {
            uint16_t w = uint16_t(v);
            std::memcpy(p, &w, 2);
        }
    }
    static constexpr uint32_t red(uint32_t p) { return (p >> RS) & ((1u << RB) - 1); }
    static constexpr uint32_t green(uint32_t p) { return (p >> GS) & ((1u << GB) - 1); }
    static constexpr uint32_t blue(uint32_t p) { return (p >> BS) & ((1u << BB) - 1); }
    static constexpr uint32_t alpha(uint32_t p)
    {
        if constexpr (AB > 0)
            return (p >> AS) & ((1u << AB) - 1);
        else
            return 0;
    }
};

template <> struct FormatTraits<Rgb888> : FormatLayout<1, 3, 8, 16, 8, 8, 8, 0, 0, 0, 0>
{
};
template <> struct FormatTraits<Rgbx8888> : FormatLayout<2, 4, 8, 16, 8, 8, 8, 0, 0, 0, 0xFF000000u>
{
};
template <> struct FormatTraits<Rgba8888> : FormatLayout<3, 4, 8, 16, 8, 8, 8, 0, 8, 24, 0>
{
};
template <> struct FormatTraits<Rgb565> : FormatLayout<4, 2, 5, 11, 6, 5, 5, 0, 0, 0, 0>
{
};
template <> struct FormatTraits<Rgbx5551> : FormatLayout<5, 2, 5, 10, 5, 5, 5, 0, 0, 0, 0x8000u>
{
};
template <> struct FormatTraits<Rgba5551> : FormatLayout<6, 2, 5, 10, 5, 5, 5, 0, 1, 15, 0>
{
};
template <> struct FormatTraits<Rgbx4444> : FormatLayout<7, 2, 4, 8, 4, 4, 4, 0, 0, 0, 0xF000u>
{
};
template <> struct FormatTraits<Rgba4444> : FormatLayout<8, 2, 4, 8, 4, 4, 4, 0, 4, 12, 0>
{
};

// A channel changes width by rounding to the nearest of v * (2^To - 1) / (2^From - 1); the widths in
// use never fall half-way. One constant byte table per change.
template <int From, int To> struct ChannelTable
{
    uint8_t values[1 << From] = {};
    constexpr ChannelTable()
    {
        constexpr uint32_t from_max = (1u << From) - 1, to_max = (1u << To) - 1;
        for (uint32_t v = 0; v <= from_max; ++v)
            values[v] = uint8_t((2 * v * to_max + from_max) / (2 * from_max));
    }
};

template <int From, int To> inline constexpr ChannelTable<From, To> channel_table{};

template <int From, int To> constexpr uint32_t change_width(uint32_t v)
{
    if constexpr (From == To)
        return v;
    else
        return channel_table<From, To>.values[v];
}

// The conversion of one source pixel value into the pixel value of D, given what the destination
// pixel held before: colour channels change width, an alpha destination takes the source alpha
// (all ones from a source without alpha), filler bits of the destination keep their old value.
// A pixel of its own format is copied whole, filler bits included.
template <class D, class S> constexpr uint32_t convert_value(uint32_t dst_old, uint32_t src)
{
    using DT = FormatTraits<D>;
    using ST = FormatTraits<S>;
    if constexpr (std::is_same_v<D, S>) {
        return src & DT::pixel_mask;
    } else {
        uint32_t out = change_width<ST::r_bits, DT::r_bits>(ST::red(src)) << DT::r_shift |
                       change_width<ST::g_bits, DT::g_bits>(ST::green(src)) << DT::g_shift |
                       change_width<ST::b_bits, DT::b_bits>(ST::blue(src)) << DT::b_shift;
        if constexpr (DT::has_alpha) {
            if constexpr (ST::has_alpha)
                out |= change_width<ST::a_bits, DT::a_bits>(ST::alpha(src)) << DT::a_shift;
            else
                out |= ((1u << DT::a_bits) - 1) << DT::a_shift;
        }
        return out | (dst_old & DT::filler_mask);
    }
}

// The copy rule: the conversion, except that an Rgba8888 word lands whole in an Rgbx8888 pixel
// (its alpha in the filler byte), as stored images of that pair expect.
template <class D, class S> constexpr uint32_t copy_value(uint32_t dst_old, uint32_t src)
{
    if constexpr (std::is_same_v<D, Rgbx8888> && std::is_same_v<S, Rgba8888>)
        return src;
    else
        return convert_value<D, S>(dst_old, src);
}

// Converts the source pixel into the destination pixel in place (Rgb888 writes exactly three bytes).
template <class D, class S> D& convert_pixel(D& dst, const S* src)
{
    auto* d = reinterpret_cast<uint8_t*>(&dst);
    FormatTraits<D>::store(d,
                           convert_value<D, S>(FormatTraits<D>::load(d),
                                               FormatTraits<S>::load(reinterpret_cast<const uint8_t*>(src))));
    return dst;
}

} // namespace orvel::g

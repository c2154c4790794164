/*
 * Checks pixel conversion between the formats and the palettes built on it. Conversions are
 * compared with a separate reference implementation for each ordered pair of the eight colour
 * codes, and hand-computed values cover rounding, filler bits and codes without colour channels.
 * The palette tests follow an entry from its source table through copying, cached conversion and
 * nearest-colour search.
 */
#include "Reference.h"

#include "g/FormatTraits.h"
#include "g/PelFmt.h"

#include <gtest/gtest.h>

using namespace orvel::g;

namespace {

// Turns two runtime codes into two compile-time pixel types. The null pointers passed to fn only
// carry the types through decltype and must not be dereferenced.
template <class Fn> void for_each_pair(Fn&& fn)
{
    for (int32_t d = 1; d <= 8; ++d)
        for (int32_t s = 1; s <= 8; ++s)
            with_color_format(d, [&](auto* dp) {
                with_color_format(s, [&](auto* sp) {
                    fn(d, s, static_cast<decltype(dp)>(nullptr), static_cast<decltype(sp)>(nullptr));
                });
            });
}

// Both pixels live in four-byte buffers whatever their size, and all four destination bytes are
// returned. A conversion that writes past a two- or three-byte pixel therefore shows up in the
// result.
template <class D, class S> uint32_t convert_through_pixel(uint32_t dst_old, uint32_t src)
{
    uint8_t d[4], s[4];
    std::memcpy(d, &dst_old, 4);
    std::memcpy(s, &src, 4);
    convert_pixel(*reinterpret_cast<D*>(d), reinterpret_cast<const S*>(s));
    uint32_t out;
    std::memcpy(&out, d, 4);
    return out;
}

} // namespace

TEST(Format, PixelSizeTable)
{
    const int32_t expected[13] = {4, 3, 4, 4, 2, 2, 2, 2, 2, 1, 2, 4, 2};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(pixel_size[i], expected[i]) << i;
}

TEST(Format, ChannelTablesRoundToNearest)
{
    // Scaling rounds to the nearest value: 3 * 255 / 31 is 24.7 and gives 25. Going down, 8 * 15 /
    // 255 is 0.47 and gives 0, while 9 gives 0.53 and so 1.
    EXPECT_EQ((change_width<5, 8>(3)), 25u);
    EXPECT_EQ((change_width<5, 8>(16)), 132u);
    EXPECT_EQ((change_width<6, 8>(11)), 45u);
    EXPECT_EQ((change_width<8, 4>(8)), 0u);
    EXPECT_EQ((change_width<8, 4>(9)), 1u);
    EXPECT_EQ((change_width<1, 8>(1)), 255u);
    EXPECT_EQ((change_width<8, 1>(127)), 0u);
    EXPECT_EQ((change_width<8, 1>(128)), 1u);
    for (uint32_t v = 0; v < 16; ++v) {
        // 255 / 15 is exactly 17, so four bits widen without rounding.
        EXPECT_EQ((change_width<4, 8>(v)), v * 17);
        EXPECT_EQ((change_width<4, 1>(v)), v >= 8 ? 1u : 0u);
    }
    // Dropping the low bit equals rounding here: 15 * 15 / 31 is 7.26 and gives 7, and 16 * 15 /
    // 31 is 7.74 and gives 8. The same holds for six bits to five.
    for (uint32_t v = 0; v < 32; ++v)
        EXPECT_EQ((change_width<5, 4>(v)), v >> 1);
    for (uint32_t v = 0; v < 64; ++v)
        EXPECT_EQ((change_width<6, 5>(v)), v >> 1);
}

// Every ordered pair, every value of the 16-bit sources, over a destination of all zeros and one of
// all ones (filler bits kept); sampled values for the 24- and 32-bit sources.
TEST(Format, ConvertPixelMatchesReferenceForEveryPair)
{
    reference::Random random;
    for_each_pair([&](int32_t dcode, int32_t scode, auto* dp, auto* sp) {
        using D = std::remove_pointer_t<decltype(dp)>;
        using S = std::remove_pointer_t<decltype(sp)>;
        uint32_t dmask = reference::mask_of(pixel_size[dcode]);
        auto check = [&](uint32_t src) {
            for (uint32_t old : {0u, 0xFFFFFFFFu, 0x5A5A5A5Au}) {
                uint32_t got = convert_through_pixel<D, S>(old, src);
                // Inside the pixel the reference decides; outside it the old bits must come back
                // unchanged.
                uint32_t want = (reference::convert(dcode, old, scode, src) & dmask) | (old & ~dmask);
                if (got != want) {
                    ADD_FAILURE() << "dst " << dcode << " src " << scode << " value " << std::hex << src
                                  << " old " << old << " got " << got << " want " << want;
                    // The first mismatch ends the loop for this pair, which keeps one broken
                    // conversion from reporting thousands of values. The remaining pairs still
                    // run, because only the inner lambda returns.
                    return false;
                }
            }
            uint8_t bytes[4];
            std::memcpy(bytes, &src, 4);
            if (read_pixel_as(scode, bytes, dcode) != reference::read_as(scode, src, dcode)) {
                ADD_FAILURE() << "read_pixel_as " << scode << "->" << dcode << " " << std::hex << src;
                return false;
            }
            return true;
        };
        if (pixel_size[scode] == 2) {
            for (uint32_t v = 0; v < 65536; ++v)
                if (!check(v))
                    return;
        } else {
            for (int i = 0; i < 20000; ++i)
                if (!check(random.next() & reference::mask_of(pixel_size[scode])))
                    return;
        }
    });
}

TEST(Format, ReadPixelAsEdgeCases)
{
    auto read = [](int32_t scode, uint32_t v, int32_t dcode) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        return read_pixel_as(scode, b, dcode);
    };
    EXPECT_EQ(read(code_rgb565, 0x07E0, code_rgbx8888), 0x0000FF00u);
    EXPECT_EQ(read(code_rgb565, 0xFFFF, code_rgba8888), 0xFFFFFFFFu);
    // Worked through: red 255 gives 31, green 128 * 63 / 255 = 31.6 gives 32, and blue 64 * 31 /
    // 255 = 7.8 gives 8, which packs to 0xFC08.
    EXPECT_EQ(read(code_rgb888, 0xFF8040, code_rgb565), 0xFC08u);
    EXPECT_EQ(read(code_rgba8888, 0x80FF8040, code_rgba4444), 0x8F84u);
    EXPECT_EQ(read(code_rgba8888, 0x80FF8040, code_rgbx8888), 0x00FF8040u);
    // One-bit alpha switches between 0x7F and 0x80.
    EXPECT_EQ(read(code_rgba8888, 0x7F000000, code_rgba5551) >> 15, 0u);
    EXPECT_EQ(read(code_rgba8888, 0x80000000, code_rgba5551) >> 15, 1u);
    EXPECT_EQ(read(code_rgba4444, 0x8000, code_rgba8888), 0x88000000u);
    // The channels are 4, 17 and 20 out of 31, which scale to 0x21, 0x8C and 0xA5.
    EXPECT_EQ(read(code_rgbx5551, 0x1234, code_rgbx8888), 0x00218CA5u);
    // A source without alpha reads as opaque, so the top bit is set.
    EXPECT_EQ(read(code_rgbx5551, 0x1234, code_rgba5551), 0x9234u);
    // Reading rgbx5551 as itself keeps the filler bit, whereas rgbx8888 read as itself loses its
    // filler byte.
    EXPECT_EQ(read(code_rgbx5551, 0x9234, code_rgbx5551), 0x9234u);
    EXPECT_EQ(read(code_rgbx8888, 0xAB123456, code_rgbx8888), 0x00123456u);
    // Codes that are not colour formats give zero instead of failing, as destination here and as
    // source below.
    for (int32_t d : {0, 9, 10, 11, 12})
        EXPECT_EQ(read(code_rgba8888, 0xFFFFFFFF, d), 0u);
    EXPECT_EQ(read(0, 0xFFFFFFFF, code_rgba8888), 0u);

    // Unlike read_pixel_as(), convert_pixel() works on an existing destination and keeps its
    // filler bit, so the same white gives 0xFFFF or 0x7FFF.
    Rgbx5551 filled{0x8000}, cleared{0x0000};
    Rgbx8888 white{0x00FFFFFF};
    EXPECT_EQ(convert_pixel(filled, &white).value, 0xFFFF);
    EXPECT_EQ(convert_pixel(cleared, &white).value, 0x7FFF);
    // The fourth byte stands for the start of the next packed pixel and must survive a three-byte
    // write.
    uint8_t rgb[4] = {0, 0, 0, 0x77};
    Rgba8888 red{0xFFFF0000};
    convert_pixel(*reinterpret_cast<Rgb888*>(rgb), &red);
    EXPECT_EQ(rgb[2], 0xFF);
    EXPECT_EQ(rgb[3], 0x77);
}

TEST(Palette, AssignConvertedAndEntries)
{
    uint32_t colours[3] = {0x00102030, 0x80405060, 0x00FFFFFF};
    Palette source(code_rgba8888, 3, colours);
    PelFmt original(code_index8, &source);
    PelFmt copy;
    copy = original;
    ASSERT_TRUE(copy.owns_palette());
    ASSERT_NE(copy.palette, &source);
    EXPECT_TRUE(copy.palette->converted_entries.empty());
    // Wiping the source proves that the assigned format reads its own entries and not the
    // original's.
    source.entries.assign(source.entries.size(), 0);
    EXPECT_EQ(copy.convert_to(1, code_rgba8888), 0x80405060u);
    EXPECT_EQ(copy.convert_to(1, code_rgbx8888), 0x00405060u);

    const uint8_t* block = copy.palette->converted(code_rgb565);
    // Asking again for the same code returns the same block instead of building a new one.
    EXPECT_EQ(copy.palette->converted(code_rgb565), block);
    uint16_t first;
    std::memcpy(&first, block, 2);
    EXPECT_EQ(first, read_pixel_as(code_rgba8888, &colours[0], code_rgb565));
    // Another code takes over as the remembered one. The value needed from the earlier block was
    // copied out beforehand, so that pointer is not used after this call.
    copy.palette->converted(code_rgba8888);
    EXPECT_EQ(copy.palette->converted_code, code_rgba8888);

    uint8_t rgba[4] = {9, 9, 9, 9};
    copy.palette->get_entry_rgba(rgba, 1);
    EXPECT_EQ(rgba[0], 0x40);
    EXPECT_EQ(rgba[1], 0x50);
    EXPECT_EQ(rgba[2], 0x60);
    EXPECT_EQ(rgba[3], 0x80);
    uint16_t words[1] = {0xFFFF};
    // An rgb565 palette gives four zeros here even though its entry is white. The buffer still
    // holds the values read above, so zeros show that it was written.
    Palette p565(code_rgb565, 1, words);
    p565.get_entry_rgba(rgba, 0);
    EXPECT_EQ(rgba[0] | rgba[1] | rgba[2] | rgba[3], 0);

    PelFmt plain(code_rgb565);
    // Assigning a format without a palette drops the one held so far.
    copy = plain;
    EXPECT_FALSE(copy.owns_palette());
    EXPECT_EQ(copy.palette, nullptr);
    // An index format with no palette behind it yields zero, as does code 0.
    EXPECT_EQ(PelFmt(code_index8).convert_to(1, code_rgba8888), 0u);
    EXPECT_EQ(PelFmt(0).convert_to(1, code_rgba8888), 0u);
}

TEST(Palette, NearestAndOutOfRangeIndices)
{
    uint32_t colours[12] = {};
    for (int i = 0; i < 12; ++i)
        colours[i] = uint32_t(i * 3);
    // Two equal entries: the lower index must win.
    colours[5] = colours[9] = 0x00406080;
    Palette palette(code_rgbx8888, 12, colours);
    // Bytes run blue, green, red, so this is 0x406080.
    uint8_t bgr[3] = {0x80, 0x60, 0x40};
    EXPECT_EQ(palette.nearest(bgr), 5u);
    uint8_t white[3] = {255, 255, 255};
    uint32_t dark[2] = {0x00000001, 0x00020000};
    Palette darks(code_rgbx8888, 2, dark);
    // A colour far from both entries gives index 0, the same as an empty palette. Plain squared
    // distance does not explain it: that is 194566 for entry 0 and 194059 for entry 1.
    EXPECT_EQ(darks.nearest(white), 0u);
    uint8_t near[3] = {0, 0, 2};
    EXPECT_EQ(darks.nearest(near), 1u);
    EXPECT_EQ(Palette().nearest(white), 0u);

    // Indices past the count read the last entry; nothing outside the blocks is read.
    EXPECT_EQ(darks.convert_entry(200, code_rgbx8888), 0x00020000u);
    const uint8_t* block = darks.converted(code_rgbx8888);
    uint32_t v;
    // The converted block is read at index 255, although the palette has two entries: the slots
    // after the last entry repeat it, so any byte index can be looked up without a range check.
    std::memcpy(&v, block + 255 * 4, 4);
    EXPECT_EQ(v, 0x00020000u);

    PelFmt fmt(code_index8, &palette);
    // The search ignores alpha, so the 0xFF on top does not keep this from matching entry 5.
    uint32_t colour = 0xFF406080;
    EXPECT_EQ(fmt.encode(&colour), 5u);
    EXPECT_EQ(PelFmt(code_rgb565).encode(&colour), read_pixel_as(code_rgba8888, &colour, code_rgb565));
    EXPECT_EQ(PelFmt(code_raw16).encode(&colour), 0u);
}

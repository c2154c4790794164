// Copy, draw and constant-alpha blend between every pair of formats (and from palettised sources),
// plain and keyed, against the reference model.

#include "Reference.h"

#include "g/ImageContext.h"
#include "g/ImageRow.h"

#include <gtest/gtest.h>

using namespace orvel::g;
using reference::PaddedImage;

namespace {

// Selects both the operation that run builds and the model rule that expected evaluates, so a new
// value needs a case in each. In expected, a value without its own case falls to the blend rule.
enum class Kind
{
    copy,
    draw,
    blend,
};

// A random pixel of the format, its alpha often at 0 or full so that every draw path is taken.
uint32_t random_pixel(reference::Random& random, int32_t code)
{
    // Formats without alpha keep random filler bits here, which lets the comparisons notice an
    // operation that treats filler differently from the model.
    uint32_t v = random.next() & reference::mask_of(pixel_size_of(code));
    reference::Layout l = reference::layout(code);
    if (l.ab) {
        uint32_t amask = ((1u << l.ab) - 1) << l.as;
        switch (random.next() % 3) {
        case 0:
            v &= ~amask;
            break;
        case 1:
            v |= amask;
            break;
        default:
            break;
        }
    }
    return v;
}

// State of one case. The two paddings differ, so mixing up the source and destination pitch would
// show. The palette is kept beside the images because make passes its address into the source's
// format.
struct Fixture
{
    int32_t sw = 5, sh = 4, dw = 6, dh = 5;
    PaddedImage src{3};
    PaddedImage dst{7};
    Palette palette;
    int32_t entry_code = 0;
    uint32_t key = 0;
};

// Source 5 x 4 (a palettised one when scode is 0), destination 6 x 5, the source rectangle
// {1, 1, 4, 4} drawn at (2, 1).
void make(Fixture& f, reference::Random& random, int32_t dcode, int32_t scode, bool keyed)
{
    f.dst.recreate(f.dw, f.dh, PelFmt(dcode));
    for (int y = 0; y < f.dh; ++y)
        for (int x = 0; x < f.dw; ++x)
            f.dst.set(x, y, random_pixel(random, dcode));
    if (scode == 0) {
        // The palette entries get a random format of their own, from codes 1 to 8, independent of
        // the destination, so entry conversion is covered as well.
        f.entry_code = int32_t(1 + random.next() % 8);
        std::vector<uint8_t> entries(size_t(8 * pixel_size_of(f.entry_code)));
        for (int i = 0; i < 8; ++i) {
            uint32_t v = random_pixel(random, f.entry_code);
            std::memcpy(entries.data() + i * pixel_size_of(f.entry_code), &v,
                        size_t(pixel_size_of(f.entry_code)));
        }
        f.palette = Palette(f.entry_code, 8, entries.data());
        f.src.recreate(f.sw, f.sh, PelFmt(code_index8, &f.palette));
        for (int y = 0; y < f.sh; ++y)
            for (int x = 0; x < f.sw; ++x)
                f.src.set(x, y, random.next() % 8);
        // For a palettised source the key is an index, not a colour. Index 3 is not planted; it
        // turns up by chance among the random indices 0 to 7.
        f.key = keyed ? 3 : 0;
    } else {
        f.src.recreate(f.sw, f.sh, PelFmt(scode));
        for (int y = 0; y < f.sh; ++y)
            for (int x = 0; x < f.sw; ++x)
                f.src.set(x, y, random_pixel(random, scode));
        // The key is read from a pixel inside the source rectangle, and the two writes below plant
        // it twice more inside that rectangle. A keyed case therefore has at least three matching
        // pixels however the random values fall.
        f.key = f.src.pixel(2, 2);
        // The same colour with other filler bits, which the key test ignores.
        f.src.set(3, 3, f.key ^ reference::layout(scode).filler);
        f.src.set(1, 2, f.key);
    }
    if (keyed)
        f.src.set_color_key(f.key);
}

// Computes the value one destination pixel should hold, from its old value d and the raw source
// value s, which is an index when scode is 0. Key matches come first and keep d whatever the
// operation. Results are masked to the destination's pixel size, since they are compared with
// values read back at that size.
uint32_t expected(Kind kind, const Fixture& f, int32_t dcode, int32_t scode, bool keyed, uint32_t d,
                  uint32_t s, uint32_t alpha)
{
    uint32_t dmask = reference::mask_of(pixel_size_of(dcode));
    if (scode == 0) {
        if (keyed && s == f.key)
            return d;
        uint32_t entry_raw = 0;
        std::memcpy(&entry_raw, f.palette.entries.data() + s * pixel_size_of(f.entry_code),
                    size_t(pixel_size_of(f.entry_code)));
        // The entry is converted with no old pixel, so its filler bits become 0. Copy and draw
        // both return it as it is: an entry's alpha does not make a palettised draw blend.
        uint32_t entry = reference::read_as(f.entry_code, entry_raw, dcode) & dmask;
        // Alpha is capped at 256, the weight at which the source counts fully, so 300 must give
        // the same pixels as 256.
        if (kind == Kind::blend)
            return reference::blend(dcode, d, 0, entry, alpha > 256 ? 256 : alpha) & dmask;
        return entry;
    }
    if (keyed && reference::key_match(scode, s, f.key))
        return d;
    switch (kind) {
    case Kind::copy:
        return reference::copy(dcode, d, scode, s) & dmask;
    case Kind::draw:
        return reference::draw(dcode, d, scode, s) & dmask;
    default:
        return reference::blend(dcode, d, scode, s, alpha > 256 ? 256 : alpha) & dmask;
    }
}

// The source rectangle starts at (1, 1) and is `wide` pixels wide and three high; it is drawn at
// (2, 1) of a destination one pixel wider than the source.
void run(Kind kind, int32_t dcode, int32_t scode, bool keyed, uint32_t alpha, reference::Random& random,
         int32_t wide = 3)
{
    Fixture f;
    f.sw = wide + 2;
    f.dw = wide + 3;
    make(f, random, dcode, scode, keyed);
    // The operation changes the destination in place, and blends and filler rules need the old
    // value, so the pixels are saved before it runs.
    std::vector<uint32_t> before(size_t(f.dw * f.dh));
    for (int i = 0; i < f.dw * f.dh; ++i)
        before[size_t(i)] = f.dst.pixel(i % f.dw, i / f.dw);
    // Right and bottom edges are exclusive: with wide = 3 the source covers x 1 to 3 and the
    // destination x 2 to 4. Both start at y = 1, which is why the model below reads the source at
    // (x - 1, y).
    Rect s{1, 1, 1 + wide, 4};
    Rect d{2, 1, 2 + wide, 4};
    ImageContext& context = f.dst.get_context();
    std::unique_ptr<BOp> op;
    switch (kind) {
    case Kind::copy:
        op = context.create_assign();
        break;
    case Kind::draw:
        op = context.create_draw();
        break;
    case Kind::blend:
        op = context.create_alpha_k(alpha);
        break;
    }
    f.dst.apply_binary(&d, f.src, &s, *op);
    // Scans the whole destination, not just the target rectangle; pixels outside it must keep
    // their old value. A mismatch leaves run at the first wrong pixel, but the calling loop goes
    // on to its next case.
    for (int y = 0; y < f.dh; ++y)
        for (int x = 0; x < f.dw; ++x) {
            uint32_t old = before[size_t(y * f.dw + x)];
            uint32_t want = old;
            if (x >= 2 && x < 2 + wide && y >= 1 && y < 4)
                want = expected(kind, f, dcode, scode, keyed, old, f.src.pixel(x - 1, y), alpha);
            ASSERT_EQ(f.dst.pixel(x, y), want)
                << "kind " << int(kind) << " dst " << dcode << " src " << scode << " keyed " << keyed
                << " alpha " << alpha << " at " << x << "," << y << " source " << std::hex
                << f.src.pixel(x - 1, y) << " old " << old;
        }
    EXPECT_TRUE(f.dst.padding_intact());
    EXPECT_EQ(f.dst.locks, f.dst.unlocks);
    EXPECT_EQ(f.src.locks, f.src.unlocks);
}

} // namespace

TEST(Operations, CopyAndDrawMatchReferenceForEveryPair)
{
    // One generator serves the whole test, so its 1728 cases see different pixels. Adding or
    // reordering cases changes the data of those that follow.
    reference::Random random;
    for (Kind kind : {Kind::copy, Kind::draw})
        for (int32_t dcode = 1; dcode <= 8; ++dcode)
            for (int32_t scode = 0; scode <= 8; ++scode)
                for (bool keyed : {false, true})
                    for (int round = 0; round < 6; ++round)
                        run(kind, dcode, scode, keyed, 0, random);
}

TEST(Operations, ConstantAlphaBlendMatchesReferenceForEveryPair)
{
    reference::Random random;
    // The values surround the points where the rules change. In the model 0 keeps the pixel and
    // 255 copies for most pairs, while 256 goes through the weighted sum and leaves the
    // destination's alpha or filler alone.
    for (uint32_t alpha : {0u, 1u, 2u, 8u, 9u, 17u, 18u, 127u, 128u, 200u, 248u, 254u, 255u, 256u, 300u})
        for (int32_t dcode = 1; dcode <= 8; ++dcode)
            for (int32_t scode = 0; scode <= 8; ++scode)
                for (bool keyed : {false, true})
                    for (int round = 0; round < 2; ++round)
                        run(Kind::blend, dcode, scode, keyed, alpha, random);
}

// Rows long enough for the four-pixel loops of the 32-bit pairs, with tails of every length.
TEST(Operations, WideRowsOfThe32BitPairs)
{
    reference::Random random;
    // In blocks of four these widths leave tails of 0, 1, 2 and 3 pixels: 4 is one block, 9 is two
    // and 1, 14 is three and 2, 15 is three and 3.
    for (int32_t wide : {4, 9, 14, 15})
        for (int32_t dcode : {code_rgbx8888, code_rgba8888})
            for (int32_t scode : {code_rgbx8888, code_rgba8888})
                for (bool keyed : {false, true}) {
                    for (Kind kind : {Kind::copy, Kind::draw})
                        for (int round = 0; round < 4; ++round)
                            run(kind, dcode, scode, keyed, 0, random, wide);
                    for (uint32_t alpha : {0u, 1u, 128u, 254u, 255u, 256u})
                        run(Kind::blend, dcode, scode, keyed, alpha, random, wide);
                }
    // Gives the remaining pairs, palettised sources included, a row longer than the usual three
    // pixels. The alpha of 100 matters to blend alone.
    for (int32_t dcode = 1; dcode <= 8; ++dcode)
        for (int32_t scode = 0; scode <= 8; ++scode)
            for (Kind kind : {Kind::copy, Kind::draw, Kind::blend})
                run(kind, dcode, scode, true, 100, random, 17);
}

// Rows long enough for the eight-pixel loop that draws Rgba8888 into Rgb565, with tails of
// every length, over random pixels, alphas and keys.
TEST(Operations, WideRowsOfTheDrawInto565)
{
    reference::Random random;
    // In blocks of eight, 8, 16 and 40 leave no tail, 9 leaves one pixel, and 15 and 23 leave
    // seven.
    for (int32_t wide : {8, 9, 15, 16, 23, 40})
        for (bool keyed : {false, true})
            for (int round = 0; round < 40; ++round)
                run(Kind::draw, code_rgb565, code_rgba8888, keyed, 0, random, wide);
}

TEST(Operations, DocumentedRoundings)
{
    // Runs one operation on a 1 x 1 image and returns the raw pixel. The result starts at 0, so
    // the bytes above a 2- or 3-byte pixel read as 0.
    auto one = [](Kind kind, int32_t dcode, uint32_t d, int32_t scode, uint32_t s, uint32_t alpha = 0) {
        ImageRow dst, src;
        dst.recreate(1, 1, PelFmt(dcode));
        src.recreate(1, 1, PelFmt(scode));
        dst.fill(d);
        src.fill(s);
        std::unique_ptr<BOp> op;
        if (kind == Kind::copy)
            op = dst.get_context().create_assign();
        else if (kind == Kind::draw)
            op = dst.get_context().create_draw();
        else
            op = dst.get_context().create_alpha_k(alpha);
        dst.apply_binary(nullptr, src, nullptr, *op);
        uint32_t v = 0;
        std::memcpy(&v, dst.pixels(), size_t(pixel_size_of(dcode)));
        return v;
    };
    // Truncating blends: 255 over 255 gives 254, 31 over 31 gives 30.
    EXPECT_EQ(one(Kind::draw, code_rgbx8888, 0x00FFFFFF, code_rgba8888, 0x80FFFFFF), 0x00FEFEFEu);
    EXPECT_EQ(one(Kind::draw, code_rgba5551, 0x7FFF, code_rgba8888, 0x80FFFFFF), 0x7BDEu);
    EXPECT_EQ(one(Kind::draw, code_rgb565, 0x0000, code_rgba8888, 0x80FF0000), 15u << 11);
    // Full source alpha copies the whole word, so the source's alpha byte lands in the filler
    // byte.
    EXPECT_EQ(one(Kind::draw, code_rgbx8888, 0x11223344, code_rgba8888, 0xFFAABBCC), 0xFFAABBCCu);
    // Narrowing rounds to nearest: green 128 * 31 / 255 is 15.56 and becomes 16. A source without
    // alpha yields a set alpha bit.
    EXPECT_EQ(one(Kind::copy, code_rgba5551, 0, code_rgb888, 0xFF8000), 0xFE00u);
    // Per-channel rounding: 5 gives 0.61 in five bits and 1.24 in six, so each channel becomes 1.
    // For 4 the values are 0.49 and 0.99, so just green becomes 1.
    EXPECT_EQ(one(Kind::copy, code_rgb565, 0, code_rgbx8888, 0x050505), 0x0821u);
    EXPECT_EQ(one(Kind::copy, code_rgb565, 0, code_rgbx8888, 0x040404), 0x0020u);
    // Red is (255 * 128 >> 8) + (16 * 128 >> 8) = 127 + 8 = 0x87, and the destination alpha 0x80
    // stays. At 255 the pixel is copied, alpha included; at 256 the colours are replaced but the
    // alpha stays.
    EXPECT_EQ(one(Kind::blend, code_rgba8888, 0x80102030, code_rgb565, 0xF800, 128), 0x80871018u);
    EXPECT_EQ(one(Kind::blend, code_rgba8888, 0x80102030, code_rgb565, 0xF800, 255), 0xFFFF0000u);
    EXPECT_EQ(one(Kind::blend, code_rgba8888, 0x80102030, code_rgb565, 0xF800, 256), 0x80FF0000u);
    EXPECT_EQ(one(Kind::blend, code_rgba8888, 0x11223344, code_rgbx8888, 0x80AABBCC, 254), 0x11A8B9CAu);
    EXPECT_EQ(one(Kind::blend, code_rgbx8888, 0x11223344, code_rgbx8888, 0x00FF8000, 255), 0x11FE7F00u);
    EXPECT_EQ(one(Kind::blend, code_rgbx8888, 0x11223344, code_rgbx8888, 0x00FF8000, 256), 0x11FF8000u);
    // This pair scales the difference and rounds down, so the direction matters. Going up, 31 *
    // 255 / 256 gives 30 and white is not reached; going down, -30.9 becomes -31 and black is.
    EXPECT_EQ(one(Kind::blend, code_rgb565, 0x0000, code_rgb565, 0xFFFF, 255), 0xF7DEu);
    EXPECT_EQ(one(Kind::blend, code_rgb565, 0xFFFF, code_rgb565, 0x0000, 255), 0x0000u);
    EXPECT_EQ(one(Kind::blend, code_rgb565, 0xFFFF, code_rgb565, 0x0000, 128), 0x7BEFu);
    // Both products are truncated separately, so alpha 1 darkens: 255 * 1 >> 8 is 0 and 16 * 255
    // >> 8 is 15. With alpha 2 the source adds 1 and restores 16.
    EXPECT_EQ(one(Kind::blend, code_rgb888, 0x102030, code_rgb888, 0xFFFFFF, 1), 0x0F1F2Fu);
    EXPECT_EQ(one(Kind::blend, code_rgb888, 0x102030, code_rgb888, 0xFFFFFF, 2), 0x102030u);
}

TEST(Operations, ZeroSizedSourceWritesNothing)
{
    reference::Random random;
    for (Kind kind : {Kind::copy, Kind::draw, Kind::blend}) {
        Fixture f;
        make(f, random, code_rgbx8888, code_rgba8888, false);
        std::vector<uint8_t> before = f.dst.bytes;
        // Zero width, zero height and a rectangle whose ends lie before its starts. The
        // destination rectangle is the full image, so it is the source that stops the write;
        // comparing bytes covers the padding too.
        for (Rect s : {Rect{1, 1, 1, 4}, Rect{1, 1, 4, 1}, Rect{3, 3, 1, 1}}) {
            std::unique_ptr<BOp> op;
            if (kind == Kind::copy)
                op = f.dst.get_context().create_assign();
            else if (kind == Kind::draw)
                op = f.dst.get_context().create_draw();
            else
                op = f.dst.get_context().create_alpha_k(255);
            Rect d{0, 0, 6, 5};
            f.dst.apply_binary(&d, f.src, &s, *op);
        }
        EXPECT_EQ(f.dst.bytes, before);
    }
}

/*
 * Checks image resizing in three ways: against a slow model that lists the samples of a
 * destination pixel and averages them, by comparing the fast 32-bit kernel with the general one
 * byte for byte, and against fixed results worked out by hand. The model and the resize helper
 * take the same raw pixel values in row order, so their outputs compare directly once filler bits
 * are cleared. The last tests cover colour keys, resizing an image into itself and indexed images.
 */
#include "Reference.h"

#include "g/ImageRow.h"
#include "g/Resample.h"
#include "g/ResampleWide.h"
#include "orvel/Exception.h"

#include <gtest/gtest.h>

using namespace orvel::g;

namespace {

// The resampling rules written out one sample at a time: every sample is a list of channel values
// in 16.16, and a destination pixel is the truncated mean of its samples.
struct RefResampler
{
    int code;
    uint32_t mode;
    bool keyed;
    uint32_t key;
    int sw, sh;
    std::vector<uint32_t> src;

    reference::Layout L() const { return reference::layout(code); }
    uint32_t at(int c, int r) const { return src[size_t(r * sw + c)]; }
    bool match(uint32_t p) const
    {
        // In mode 4 with code 3 the key's alpha is forced to 0xFF while the pixel's is left alone.
        // A key of 0x40112233 then fails to match even an identical pixel, a case that
        // KeyedResults pins.
        uint32_t k = key;
        if (code == 3 && mode == 4)
            k |= 0xFF000000u;
        return reference::key_match(code, p, k);
    }
    // Splits a pixel into red, green, blue and, where the format has it, alpha. The values are
    // plain integers; callers bring them to 16.16.
    std::vector<int64_t> channels(uint32_t p) const
    {
        reference::Layout l = L();
        std::vector<int64_t> c{reference::field(p, l.rb, l.rs), reference::field(p, l.gb, l.gs),
                               reference::field(p, l.bb, l.bs)};
        if (l.ab)
            c.push_back(reference::field(p, l.ab, l.as));
        return c;
    }

    // Averages samples channel by channel, dropping the fraction. An empty list means that the
    // whole footprint was key-coloured, and the result is then the key itself, so transparent
    // areas stay transparent.
    uint32_t pixel(std::vector<std::vector<int64_t>> const& samples) const
    {
        reference::Layout l = L();
        if (samples.empty())
            return key & reference::mask_of(l.bytes);
        std::vector<int64_t> sum(samples[0].size(), 0);
        for (auto& s : samples)
            for (size_t i = 0; i < s.size(); ++i)
                sum[i] += s[i];
        auto avg = [&](size_t i, int bits) {
            return uint32_t((sum[i] / int64_t(samples.size())) >> 16) & ((1u << bits) - 1);
        };
        uint32_t out = avg(0, l.rb) << l.rs | avg(1, l.gb) << l.gs | avg(2, l.bb) << l.bs;
        if (l.ab)
            out |= avg(3, l.ab) << l.as;
        return out;
    }

    // Weights run from 0 to 65536 and add up to 65536, so multiplying plain channel values gives
    // 16.16 directly. A weight of 0 returns a alone and 65536 returns b alone.
    std::vector<int64_t> linear(uint32_t a, uint32_t b, int64_t w) const
    {
        auto ca = channels(a), cb = channels(b);
        for (size_t i = 0; i < ca.size(); ++i)
            ca[i] = ca[i] * (65536 - w) + cb[i] * w;
        return ca;
    }

    void add_exact(std::vector<std::vector<int64_t>>& out, uint32_t p) const
    {
        if (keyed && match(p))
            return;
        auto c = channels(p);
        for (auto& v : c)
            v <<= 16;
        out.push_back(c);
    }
    // A key-coloured end must not bleed into the result, so the full weight moves to the visible
    // end; with both ends keyed no sample is added and the mean's divisor shrinks as well.
    void add_linear(std::vector<std::vector<int64_t>>& out, uint32_t a, uint32_t b, int64_t w) const
    {
        if (keyed) {
            if (match(a) && match(b))
                return;
            if (match(a))
                w = 65536;
            else if (match(b))
                w = 0;
        }
        out.push_back(linear(a, b, w));
    }
    // Blends each row horizontally, then the two rows vertically. Keyed pixels push the weight
    // onto their visible neighbour in the row, and a fully keyed row pushes it onto the other row.
    void add_bilinear(std::vector<std::vector<int64_t>>& out, uint32_t tl, uint32_t tr, uint32_t bl,
                      uint32_t br, int64_t fx, int64_t fy) const
    {
        int64_t tw = fx, bw = fx, vw = fy;
        if (keyed) {
            if (match(tl) && match(tr))
                vw = 65536;
            else if (match(tl))
                tw = 65536;
            else if (match(tr))
                tw = 0;
            if (match(bl) && match(br)) {
                // 65536 here can come just from the top row being fully keyed, since fy is a
                // fraction below 65536. With the bottom row keyed too, nothing is visible, so the
                // top row has to be tested first.
                if (vw == 65536)
                    return;
                vw = 0;
            } else if (match(bl)) {
                bw = 65536;
            } else if (match(br)) {
                bw = 0;
            }
        }
        auto top = linear(tl, tr, tw), bottom = linear(bl, br, bw);
        // The rows are already 16.16, so the second weighting needs 64-bit products and a shift
        // back to 16.16.
        for (size_t i = 0; i < top.size(); ++i)
            top[i] = (top[i] * (65536 - vw) + bottom[i] * vw) >> 16;
        out.push_back(top);
    }

    std::vector<uint32_t> run(int dw, int dh) const
    {
        std::vector<uint32_t> out(size_t(dw * dh));
        // Source pixels per destination pixel in 16.16, rounded down; 4 to 3 gives 87381.
        int64_t sx = int64_t(sw) * 65536 / dw, sy = int64_t(sh) * 65536 / dh;
        // Takes the source pixel under each destination pixel's centre and ignores the key. For 4
        // to 3 the centres are 43690, 131071 and 218452, which select columns 0, 1 and 3.
        if (mode == 0) {
            for (int i = 0; i < dh; ++i)
                for (int j = 0; j < dw; ++j)
                    out[size_t(i * dw + j)] = at(int((sx / 2 + j * sx) >> 16), int((i * sy + sy / 2) >> 16));
            return out;
        }
        // When both ratios are whole numbers and the source is larger than one pixel each way,
        // footprints line up with pixels and no interpolation is needed.
        bool block = sx % 65536 == 0 && sy % 65536 == 0 && sw > 1 && sh > 1;
        // Modes 2 and 4 wrap around horizontally, modes 3 and 4 vertically.
        bool wx = mode == 2 || mode == 4, wy = mode == 3 || mode == 4;
        // Enlarging without wrapping spans sw - 1, so the last footprint still has a right
        // neighbour: 2 to 4 starts at 0, 0.25, 0.5 and 0.75. With wrapping the starts are 0, 0.5,
        // 1 and 1.5, and the last blends with column 0. A source one pixel wide gets span 0, so
        // all footprints start at column 0.
        int64_t mw = block ? sw : (!wx && sx <= 65536 ? sw - 1 : sw);
        int64_t mh = block ? sh : (!wy && sy <= 65536 ? sh - 1 : sh);
        for (int i = 0; i < dh; ++i)
            for (int j = 0; j < dw; ++j) {
                // Both ends come from the same formula with j and j + 1, so neighbouring
                // footprints meet without gap or overlap despite the rounding.
                int64_t x0 = j * mw * 65536 / dw, x1 = (j + 1) * mw * 65536 / dw;
                int64_t y0 = i * mh * 65536 / dh, y1 = (i + 1) * mh * 65536 / dh;
                std::vector<std::vector<int64_t>> samples;
                if (block) {
                    for (int64_t r = y0 >> 16; r < y1 >> 16; ++r)
                        for (int64_t c = x0 >> 16; c < x1 >> 16; ++c)
                            add_exact(samples, at(int(c), int(r)));
                } else {
                    int cx = int(x0 >> 16), cy = int(y0 >> 16);
                    // Past the last column or row the neighbour is the first one when wrapping,
                    // otherwise the pixel itself.
                    int nx = cx + 1 < sw ? cx + 1 : (wx ? 0 : cx), ny = cy + 1 < sh ? cy + 1 : (wy ? 0 : cy);
                    // The footprint's top-left corner is sampled between four pixels, further
                    // columns along the top edge between two rows, further rows along the left
                    // edge between two columns, and the inside as whole pixels. The upper limits
                    // use x1 - 1 and y1 - 1 because the ends are exclusive. 3 to 2 over 0, 90, 180
                    // gives (0 + 90) / 2 = 45 and (135 + 180) / 2 = 157.
                    add_bilinear(samples, at(cx, cy), at(nx, cy), at(cx, ny), at(nx, ny), x0 & 65535,
                                 y0 & 65535);
                    for (int c = cx + 1; c <= int((x1 - 1) >> 16); ++c)
                        add_linear(samples, at(c, cy), at(c, ny), y0 & 65535);
                    for (int r = cy + 1; r <= int((y1 - 1) >> 16); ++r)
                        add_linear(samples, at(cx, r), at(nx, r), x0 & 65535);
                    for (int r = cy + 1; r <= int((y1 - 1) >> 16); ++r)
                        for (int c = cx + 1; c <= int((x1 - 1) >> 16); ++c)
                            add_exact(samples, at(c, r));
                }
                out[size_t(i * dw + j)] = pixel(samples);
            }
        return out;
    }
};

uint32_t filler_of(int32_t code)
{
    // Codes outside 1 to 8, such as indexed ones, have no layout and report no filler.
    return code >= 1 && code <= 8 ? reference::layout(code).filler : 0;
}

// Resizes a padded source of the given pixels and returns the destination's pixels with their
// filler bits cleared (the averages leave them to the implementation).
std::vector<uint32_t> resize(int32_t code, const std::vector<uint32_t>& pixels, int sw, int sh, int dw,
                             int dh, uint32_t mode, bool keyed = false, uint32_t key = 0)
{
    reference::PaddedImage src(3), dst(6);
    src.recreate(sw, sh, PelFmt(code));
    for (int i = 0; i < sw * sh; ++i)
        src.set(i % sw, i / sw, pixels[size_t(i)]);
    if (keyed)
        src.set_color_key(key);
    dst.resize(src, dw, dh, mode);
    EXPECT_TRUE(dst.padding_intact());
    EXPECT_EQ(dst.format.code, code);
    std::vector<uint32_t> out;
    // Mode 0 copies pixels unchanged, so its filler bits are kept and compared; the averaging
    // modes have theirs cleared.
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            out.push_back(mode == 0 ? dst.pixel(x, y) : dst.pixel(x, y) & ~filler_of(code));
    return out;
}

// Turns a braced list, which EXPECT_EQ cannot take as an argument, into a vector. The values pass
// through unchanged, so it serves for whole pixels as well as blue channels.
std::vector<uint32_t> blues(std::initializer_list<uint32_t> values)
{
    return std::vector<uint32_t>(values);
}

} // namespace

TEST(Resample, MatchesReferenceOverFormatsSizesAndKeys)
{
    reference::Random random;
    // The pairs mix enlarging, reducing and one of each per axis. Some have whole-number ratios,
    // such as 18 x 4 to 9 x 2 and 27 x 3 to 9 x 1, which take the model's block path.
    const int sizes[][2] = {{4, 4}, {8, 6}, {5, 3},  {1, 4},  {4, 1},
                            {1, 1}, {7, 9}, {16, 2}, {18, 4}, {27, 3}};
    const int targets[][2] = {{2, 2},  {4, 3}, {3, 5}, {1, 1}, {9, 4},
                              {8, 12}, {2, 1}, {6, 6}, {9, 2}, {9, 1}};
    for (int32_t code = 1; code <= 8; ++code)
        for (auto& s : sizes)
            for (auto& t : targets)
                for (uint32_t mode = 0; mode <= 4; ++mode)
                    for (bool keyed : {false, true}) {
                        int sw = s[0], sh = s[1];
                        std::vector<uint32_t> pixels(size_t(sw * sh));
                        // A few distinct colours, so that key-coloured areas and exact matches occur.
                        uint32_t palette[4];
                        for (auto& p : palette)
                            p = random.next() & reference::mask_of(pixel_size_of(code));
                        for (auto& p : pixels)
                            p = random.next() % 3 ? palette[random.next() % 4] : random.next();
                        for (auto& p : pixels)
                            p &= reference::mask_of(pixel_size_of(code));
                        // The key is a colour that occurs in the image but with scrambled filler
                        // bits, so a match that compared filler would go wrong.
                        uint32_t key = palette[0] ^ (random.next() & filler_of(code));
                        // Mode 0 ignores keys, so the model is told it is unkeyed while the
                        // resized image still carries its key.
                        RefResampler ref{code, mode, keyed && mode != 0, key, sw, sh, pixels};
                        std::vector<uint32_t> want = ref.run(t[0], t[1]);
                        if (mode != 0)
                            for (auto& w : want)
                                w &= ~filler_of(code);
                        ASSERT_EQ(resize(code, pixels, sw, sh, t[0], t[1], mode, keyed, key), want)
                            << "code " << code << " " << sw << "x" << sh << " -> " << t[0] << "x" << t[1]
                            << " mode " << mode << " keyed " << keyed;
                    }
}

// The 32-bit formats' averages run a row-gathering kernel where footprints stay within 15 x 15
// pixels: over random pixels, sizes (enlarging, reducing, mixed, footprints at the limit), modes and
// both formats every byte equals the general kernel's, filler bytes included, in its SSE2 form and
// (where the processor has it) its AVX2 form.
TEST(Resample, WideKernelMatchesTheGeneralOne)
{
    // Its truncated means are ((sum >> 16) + 0.5) / count in single precision, exact for every
    // count a footprint can have.
    for (int n = 1; n <= 225; ++n) {
        // Adding one half keeps exact multiples clear of the integer boundary, where a rounded
        // reciprocal could fall just below it. For n = 3, t = 3 gives about 1.17 and t = 2 about
        // 0.83, which truncate to 1 and 0. The loop covers sums up to 255 * n.
        const float reciprocal = 1.0f / float(n);
        for (int t = 0; t <= 255 * n; ++t)
            ASSERT_EQ(int((float(t) + 0.5f) * reciprocal), t / n) << t << " / " << n;
    }
    // The AVX2 form divides by the columns, then by the rows, one reciprocal at a time.
    for (int columns = 1; columns <= 15; ++columns)
        for (int rows = 1; rows <= 15; ++rows) {
            const float by_columns = 1.0f / float(columns), by_rows = 1.0f / float(rows);
            const int n = columns * rows;
            for (int t = 0; t <= 255 * n; ++t)
                ASSERT_EQ(int((float(t) + 0.5f) * by_columns * by_rows), t / n)
                    << t << " / " << columns << " / " << rows;
        }

    reference::Random random;
    // These are references to the library's own switches, so assignments change which kernel later
    // resizes use. The AVX2 switch's starting value is saved as the sign that the processor has
    // it.
    bool& wide = orvel::g::detail::wide_resample_enabled();
    bool& avx2 = orvel::g::detail::wide_resample_avx2();
    const bool has_avx2 = avx2;
    for (bool use_avx2 : {false, true}) {
        if (use_avx2 && !has_avx2)
            continue;
        for (int round = 0; round < 300; ++round) {
            const int32_t code = round % 2 ? code_rgba8888 : code_rgbx8888;
            const int sw = 1 + int(random.next() % 48), sh = 1 + int(random.next() % 48);
            auto target = [&](int s) {
                switch (random.next() % 4) {
                case 0:
                    // Reduces by about 14, near the footprint limit: 48 becomes 3 or 4, giving
                    // footprints of 16 or 12 pixels, on either side of 15. Sizes below 14 are held
                    // at 1 or more. The other cases reduce freely or enlarge by up to 69.
                    return std::max(1, s / 14 + int(random.next() % 2));
                case 1:
                    return 1 + int(random.next() % uint32_t(s));
                default:
                    return s + int(random.next() % 70);
                }
            };
            const int dw = target(sw), dh = target(sh);
            const uint32_t mode = 1 + random.next() % 4;
            ImageRow src;
            src.recreate(sw, sh, PelFmt(code));
            // Every fourth image is one colour, whose means are exact.
            const bool plain = round % 4 == 0;
            const uint32_t colour = random.next();
            // Fills raw bytes, filler included, because the two kernels must agree on those as
            // well. About one byte in five of a random image is forced to 0 or 255 to exercise the
            // ends of the range.
            for (int i = 0; i < src.pitch * sh; ++i)
                src.pixels()[i] =
                    plain ? uint8_t(colour >> (8 * (i % 4)))
                          : uint8_t(random.next() % 5 ? random.next() : (random.next() % 2) * 255);
            ImageRow fast, general;
            wide = true;
            avx2 = use_avx2;
            fast.resize(src, dw, dh, mode);
            wide = false;
            general.resize(src, dw, dh, mode);
            // The switches are restored before the assertion, since a failing ASSERT_EQ leaves the
            // test at once and later tests would otherwise run with the wrong kernel.
            wide = true;
            avx2 = has_avx2;
            ASSERT_EQ(std::vector<uint8_t>(fast.pixels(), fast.pixels() + fast.pitch * dh),
                      std::vector<uint8_t>(general.pixels(), general.pixels() + general.pitch * dh))
                << "code " << code << " " << sw << "x" << sh << " -> " << dw << "x" << dh << " mode " << mode
                << " avx2 " << use_avx2;
        }
    }
}

TEST(Resample, DocumentedResults)
{
    auto blue_row = [](const std::vector<uint32_t>& v) {
        std::vector<uint32_t> out;
        for (uint32_t p : v)
            out.push_back(p & 0xFF);
        return out;
    };
    std::vector<uint32_t> grid;
    for (uint32_t v = 0; v < 16; ++v)
        grid.push_back(v * 10);
    // Whole 2 x 2 blocks, so the four modes agree: (0 + 10 + 40 + 50) / 4 = 25.
    for (uint32_t mode = 1; mode <= 4; ++mode)
        EXPECT_EQ(resize(code_rgbx8888, grid, 4, 4, 2, 2, mode), blues({25, 45, 105, 125}));
    // Means are truncated, not rounded: 15 / 9 gives 1, and in the next cases 121 / 4 gives 30 and
    // a one-bit alpha of 3 / 4 gives 0.
    EXPECT_EQ(resize(code_rgbx8888, {1, 2, 2, 1, 2, 2, 1, 2, 2}, 3, 3, 1, 1, 1), blues({1}));
    EXPECT_EQ(resize(code_rgb565, {31u << 11, 30u << 11, 30u << 11, 30u << 11}, 2, 2, 1, 1, 1),
              blues({30u << 11}));
    EXPECT_EQ(resize(code_rgba5551, {0x8000, 0x8000, 0x8000, 0x0000}, 2, 2, 1, 1, 1), blues({0}));
    std::vector<uint32_t> edge{0, 255, 0, 255};
    for (uint32_t mode : {1u, 3u})
        EXPECT_EQ(blue_row(resize(code_rgbx8888, edge, 2, 2, 4, 2, mode)),
                  blues({0, 63, 127, 191, 0, 63, 127, 191}));
    for (uint32_t mode : {2u, 4u})
        EXPECT_EQ(blue_row(resize(code_rgbx8888, edge, 2, 2, 4, 2, mode)),
                  blues({0, 127, 255, 127, 0, 127, 255, 127}));
    // Without wrapping the starts are 0, 1/3 and 2/3, rounded down in 16.16, so 255 / 3 comes out
    // just under 85 and truncates to 84.
    EXPECT_EQ(blue_row(resize(code_rgbx8888, edge, 2, 2, 3, 2, 1)), blues({0, 84, 169, 0, 84, 169}));
    // With wrapping the middle footprint runs from 2/3 to 4/3 and holds two samples, about 170 and
    // 255, whose mean truncates to 212. The last starts at 4/3 and blends 255 with the wrapped 0
    // to 170.
    EXPECT_EQ(blue_row(resize(code_rgbx8888, edge, 2, 2, 3, 2, 2)), blues({0, 212, 170, 0, 212, 170}));
    for (uint32_t mode = 1; mode <= 4; ++mode)
        EXPECT_EQ(blue_row(resize(code_rgbx8888, {0, 90, 180, 0, 90, 180}, 3, 2, 2, 2, mode)),
                  blues({45, 157, 45, 157}));
    EXPECT_EQ(resize(code_rgb565, {10, 11, 12, 13}, 4, 1, 3, 1, 0), blues({10, 11, 13}));
    EXPECT_EQ(resize(code_rgb565, {10, 11, 12}, 3, 1, 4, 1, 0), blues({10, 11, 11, 12}));
    // Mode 5 writes nothing: the re-created image keeps what its allocation left (0xA5 bytes).
    EXPECT_EQ(resize(code_rgb565, {10, 11, 12, 13}, 2, 2, 3, 3, 5), std::vector<uint32_t>(9, 0xA5A5));
}

TEST(Resample, KeyedResults)
{
    uint32_t key = 0x00010203;
    // The key pixel is left out of the divisor too: (10 + 20 + 31) / 3 truncates to 20.
    EXPECT_EQ(resize(code_rgb888, {key, 10u << 16, 20u << 16, 31u << 16}, 2, 2, 1, 1, 1, true, key),
              blues({20u << 16}));
    // 4 x 4 to 4 x 2: footprints of one column and two rows.
    std::vector<uint32_t> px(16, 0x00000050);
    px[0] = px[4] = key;       // both key: the key
    px[1] = key | 0xAB000000u; // key with other filler bits matches
    px[5] = 0x00000070;        // one visible: that pixel
    px[2] = 0x00000011;
    px[6] = 0x00000022; // two visible: their truncated average
    auto out = resize(code_rgbx8888, px, 4, 4, 4, 2, 1, true, key);
    EXPECT_EQ(out[0], key);
    EXPECT_EQ(out[1], 0x70u);
    EXPECT_EQ(out[2], 0x19u);
    EXPECT_EQ(out[3], 0x50u);
    for (uint32_t mode = 1; mode <= 4; ++mode)
        EXPECT_EQ(resize(code_rgb565, std::vector<uint32_t>(6, 0x1234), 3, 2, 5, 3, mode, true, 0x1234),
                  std::vector<uint32_t>(15, 0x1234));

    uint32_t rgba_key = 0x40112233, other = 0x80604020;
    std::vector<uint32_t> diagonal{rgba_key, other, other, rgba_key};
    // Two of the four pixels match the key and are skipped, so the mean is the other colour
    // unchanged.
    for (uint32_t mode = 1; mode <= 3; ++mode) {
        EXPECT_EQ(resize(code_rgba8888, diagonal, 2, 2, 1, 1, mode, true, rgba_key), blues({other}));
        EXPECT_EQ(resize(code_rgba8888, std::vector<uint32_t>(4, rgba_key), 2, 2, 1, 1, mode, true, rgba_key),
                  blues({rgba_key}));
    }
    // Mode 4 compares against the key with alpha 0xFF, so these keyed pixels count as ordinary
    // ones and the mean covers all four: alpha (0x40 + 0x80) / 2 = 0x60 and red (17 + 96) / 2 = 56
    // = 0x38.
    EXPECT_EQ(resize(code_rgba8888, diagonal, 2, 2, 1, 1, 4, true, rgba_key), blues({0x60383129}));
    EXPECT_EQ(resize(code_rgba8888, std::vector<uint32_t>(4, rgba_key), 2, 2, 1, 1, 4, true, rgba_key),
              blues({rgba_key}));
    for (uint32_t mode = 1; mode <= 4; ++mode)
        EXPECT_EQ(
            resize(code_rgba8888, std::vector<uint32_t>(4, 0xFF112233), 2, 2, 1, 1, mode, true, 0xFF112233),
            blues({0xFF112233}));
}

TEST(Resample, EntryCopiesInPlaceAndIndexImages)
{
    ImageRow image;
    image.recreate(5, 3, PelFmt(code_rgb565));
    reference::Random random;
    for (int i = 0; i < 15; ++i) {
        uint16_t v = uint16_t(random.next());
        std::memcpy(image.pixels() + 2 * i, &v, 2);
    }
    // The clone is taken first because resizing an image into itself replaces its pixels; the
    // separate result shows what the in-place one must equal.
    auto copy = image.clone();
    ImageRow separate;
    separate.resize(*copy, 3, 7, 1);
    image.resize(image, 3, 7, 1);
    ASSERT_EQ(image.width, 3);
    EXPECT_EQ(std::memcmp(image.pixels(), separate.pixels(), 3 * 7 * 2), 0);
    std::vector<uint8_t> before(image.pixels(), image.pixels() + 42);
    // The size already matches, so the image must stay as it is even though the mode differs from
    // the earlier call.
    image.resize(image, 3, 7, 2);
    EXPECT_EQ(std::vector<uint8_t>(image.pixels(), image.pixels() + 42), before);

    // Another image of the requested size: a copy with its key, whatever the mode.
    ImageRow keyed;
    keyed.recreate(3, 7, PelFmt(code_rgb565));
    keyed.fill(0x0F0F);
    keyed.set_color_key(0x0F0F);
    ImageRow target;
    target.resize(keyed, 3, 7, 9);
    EXPECT_EQ(target.key_enabled, 1);
    EXPECT_EQ(target.key, 0x0F0Fu);
    EXPECT_EQ(target.get_pixel(2, 6), 0x0F0Fu);

    uint8_t entries[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    Palette palette(code_rgbx8888, 2, entries);
    ImageRow indexed;
    indexed.recreate(4, 1, PelFmt(code_index8, &palette));
    uint8_t idx[4] = {0, 1, 1, 0};
    std::memcpy(indexed.pixels(), idx, 4);
    indexed.set_color_key(1);
    // Indices cannot be averaged, so the modes agree on the nearest pixel: the centres for 4 to 2
    // fall on columns 1 and 3, which hold 1 and 0. The key on index 1 does not change that.
    for (uint32_t mode = 0; mode <= 4; ++mode) {
        ImageRow out;
        out.resize(indexed, 2, 1, mode);
        EXPECT_EQ(out.pixels()[0], 1);
        EXPECT_EQ(out.pixels()[1], 0);
    }
    ImageRow same;
    same.resize(indexed, 4, 1, 1);
    EXPECT_EQ(std::memcmp(same.pixels(), idx, 4), 0);
    EXPECT_THROW(same.resize(indexed, 0, 1, 1), orvel::Exception);
}

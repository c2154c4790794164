/*
 * Compares the triangle rasterisers with an independent per-pixel model and checks strip clipping,
 * the fill rule and two MemoryImage drawing calls. A table index holds the option bits in its low
 * five bits and the pixel format above them, and Model is built from the same two numbers. The
 * central test draws one triangle through the table and through Model into copies of one random
 * picture, then requires equal buffers bit for bit. The table has to be filled by
 * InitTriangleRasterizers first, which the fixture does before its tests. Canvas serves the strip
 * tests, with guard rows that reveal writes past the picture.
 */
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "kiln/graphics/TriangleSpans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace Kiln;

// A plain model of one rasteriser: the options are tested per pixel, the
// arithmetic written out as the drawing rules state it.
struct Model
{
    int options;
    int format; // 0 8888, 1 888, 2 565, 3 555

    bool Textured() const { return options & TRI_TEXTURED; }
    bool Vertex() const { return options & TRI_VERTEX_COLORS; }
    bool Modulate() const { return options & TRI_MODULATE; }
    // Filtering and blending act on texels, so without TRI_TEXTURED these two bits change nothing,
    // and table entries that differ just in them can share a function.
    bool Filter() const { return Textured() && (options & TRI_FILTER); }
    bool Blend() const { return Textured() && (options & TRI_BLEND); }

    // Narrows 0xRRGGBB by dropping low bits, without rounding. In 565, 0xFF8040 becomes 0xF800 |
    // 0x0400 | 0x0008 = 0xFC08. The 32-bit formats force the top byte to 255, whatever alpha the
    // source had.
    static uint32_t Pack(int format, uint32_t w)
    {
        if (format == 2)
            return ((w >> 8) & 0xF800) | ((w >> 5) & 0x7E0) | ((w >> 3) & 0x1F);
        if (format == 3)
            return ((w >> 9) & 0x7C00) | ((w >> 6) & 0x3E0) | ((w >> 3) & 0x1F);
        return 0xFF000000 | (w & 0xFFFFFF);
    }

    // Expects a source colour already multiplied by its alpha: it is added at full strength, and a
    // scales down just the destination.
    uint32_t BlendPixel(uint32_t d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t a) const
    {
        const uint32_t s = (sr & 0xFF) << 16 | (sg & 0xFF) << 8 | (sb & 0xFF);
        if (format == 1) {
            uint32_t out = 0xFF000000;
            // With a = 128, a destination channel of 200 keeps (200 * 127) >> 8 = 99, and the
            // source channel is added to that. The final mask wraps a sum above 255 instead of
            // saturating it.
            for (int sh = 0; sh <= 16; sh += 8)
                out |= ((((s >> sh) & 0xFF) + ((((d >> sh) & 0xFF) * (255 - a)) >> 8)) & 0xFF) << sh;
            return out;
        }
        if (format == 0) {
            // The destination has alpha of its own and its colour is not premultiplied, so the sum
            // is divided by the combined alpha. Over ad = 0 with a = 128, aout is 256 - 128 = 128,
            // the stored alpha 127, and a premultiplied 64 comes back as 64 * 256 / 128 = 128.
            const uint32_t ad = d >> 24, aout = 256 - (((256 - ad) * (256 - a)) >> 8);
            // aout is zero just when both alphas are zero; returning here avoids the division by
            // zero and the wrap of aout - 1.
            if (aout == 0)
                return 0;
            uint32_t out = (aout - 1) << 24;
            for (int sh = 0; sh <= 16; sh += 8)
                out |= (((((((d >> sh) & 0xFF) * ad) >> 8) * (256 - a) + ((s >> sh) & 0xFF) * 256) / aout) &
                        0xFF)
                       << sh;
            return out;
        }
        // The destination factor has five bits: a = 128 gives 127 >> 3 = 15, that is 15/32. Red
        // and blue are scaled in one multiplication because the green gap between them takes up
        // the carry of blue; the masks then drop the fractions.
        const uint32_t i = (255 - a) >> 3;
        const uint32_t rbMask = format == 2 ? 0xF81F : 0x7C1F, gMask = format == 2 ? 0x07E0 : 0x03E0;
        return ((((((d & rbMask) * i) >> 5) & rbMask) | ((((d & gMask) * i) >> 5) & gMask)) +
                Pack(format, s)) &
               0xFFFF;
    }

    // Interpolated colours are 16.16 and can overshoot slightly at a triangle's edges, so they are
    // clamped before the fraction is dropped.
    static int32_t IntPart(int32_t v) { return std::clamp(v, 0, 255 << 16) >> 16; }

    // Returns the new pixel; the old one when the pixel is skipped.
    uint32_t Pixel(uint32_t d, const int32_t* a, const RasterTexture& tex, const RasterColor& col) const
    {
        // The range test is on the linear index alone. An index outside the texture reads as
        // transparent black, while a column past the right edge reads the next row: with width 8,
        // column 8 of row 0 is texel 8. A negative index becomes a huge unsigned one and fails the
        // test.
        auto texel = [&](int64_t index) -> uint32_t {
            return uint32_t(index) < uint32_t(tex.count) ? tex.texels[uint32_t(index)] : 0;
        };
        // Slots of a: 0 and 1 are u and v, 2 is alpha, 3 to 5 are red, green and blue, in 16.16.
        // Draw has already applied the constant colour to untextured vertices.
        if (!Textured()) {
            const uint32_t r = uint32_t(std::clamp(a[3], 0, 255 << 16)),
                           g = uint32_t(std::clamp(a[4], 0, 255 << 16)),
                           b = uint32_t(std::clamp(a[5], 0, 255 << 16));
            const uint32_t W = (r >> 16) << 16 | (g >> 16) << 8 | (b >> 16);
            // The limits are compared with the fraction included: an alpha of exactly 240.0 still
            // blends and anything above is stored opaque, while 8.0 is skipped and anything above
            // blends.
            if (a[2] > 0xF00000)
                return Pack(format, W);
            if (a[2] <= 0x80000)
                return d;
            const uint32_t A = uint32_t(a[2]) >> 16;
            // The channels keep different precision here, and the match must be exact. A channel
            // of 100.9 with A = 239 gives 94 in red and green, which keep fraction bits, but 93 in
            // blue, which drops them first. The other formats drop the fraction in each channel.
            if (format == 0)
                return BlendPixel(d, (r * A) >> 24, ((g >> 8) * A) >> 16, ((b >> 16) * A) >> 8, A);
            return BlendPixel(d, ((r >> 16) * A) >> 8, ((g >> 16) * A) >> 8, ((b >> 16) * A) >> 8, A);
        }
        uint32_t S;
        if (Filter()) {
            // Masking rounds down for negative coordinates too. The signed shift below then lets
            // column -1 of row 1 land on texel 7 of an 8-wide texture, whereas the unfiltered path
            // shifts unsigned and gets column 65535, which is out of range.
            const int32_t uf = a[0] & ~0xFFFF, vf = a[1] & ~0xFFFF;
            const uint32_t index = uint32_t(vf >> 16) * uint32_t(tex.width) + uint32_t(uf >> 16);
            const uint32_t t[4] = {texel(index), texel(index + 1), texel(index + uint32_t(tex.width)),
                                   texel(index + uint32_t(tex.width) + 1)};
            // Setting the low bit keeps both fractions between 1 and 65535, so the largest product
            // is 65535 * 65535, which fits in 32 bits. A fraction of zero in both directions would
            // give 2^32 and wrap to no weight at all.
            const uint32_t fu = uint32_t((a[0] - uf) & 0xFFFE) | 1, fv = uint32_t((a[1] - vf) & 0xFFFE) | 1;
            const uint32_t b[4] = {((0x10000 - fu) * (0x10000 - fv)) >> 16, (fu * (0x10000 - fv)) >> 16,
                                   ((0x10000 - fu) * fv) >> 16, (fu * fv) >> 16};
            uint32_t alpha = 0, sum[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // The weight includes the texel's alpha, so transparent neighbours add no colour
                // and the sums come out premultiplied. Truncation loses a little: opaque white at
                // fractions 1 and 1 gives alpha 254 and colour (255 * 254) >> 8 = 253.
                const uint32_t w = ((t[k] >> 24) * b[k]) >> 16;
                alpha += w;
                for (int c = 0; c < 3; ++c)
                    sum[c] += ((t[k] >> (16 - 8 * c)) & 0xFF) * w;
            }
            S = (alpha & 0xFF) << 24 | ((sum[0] >> 8) & 0xFF) << 16 | ((sum[1] >> 8) & 0xFF) << 8 |
                ((sum[2] >> 8) & 0xFF);
        } else {
            S = texel(int64_t(uint32_t(a[1]) >> 16) * tex.width + (uint32_t(a[0]) >> 16));
        }
        const bool modulated = Modulate() || Vertex();
        uint32_t k[4] = {255, 255, 255, 255}; // alpha, red, green, blue
        const int32_t cc[4] = {col.alpha, col.red, col.green, col.blue};
        // The index order matches a[2] to a[5]. With both sources the product of 8 bits and 16.16
        // needs the full unsigned 32 bits, and the shift by 24 divides by 256, so 255 by 255 gives
        // 254 rather than 255.
        for (int c = 0; c < 4; ++c) {
            if (Modulate() && Vertex())
                k[c] = (uint32_t(cc[c]) * uint32_t(std::clamp(a[2 + c], 0, 255 << 16))) >> 24;
            else if (Modulate())
                k[c] = uint32_t(cc[c]);
            else if (Vertex())
                k[c] = uint32_t(IntPart(a[2 + c]));
        }
        uint32_t W[3] = {(S >> 16) & 0xFF, (S >> 8) & 0xFF, S & 0xFF};
        if (modulated)
            for (int c = 0; c < 3; ++c) {
                W[c] = (W[c] * k[1 + c]) >> 8;
                // A filtered colour is premultiplied by the texture's alpha, so the modulating
                // alpha has to be applied to it as well. Unfiltered colours get the whole alpha in
                // the last return instead.
                if (Filter())
                    W[c] = (W[c] * k[0]) >> 8;
            }
        const uint32_t Wword = W[0] << 16 | W[1] << 8 | W[2];
        uint32_t A;
        if (!Blend()) {
            if (!modulated)
                return Pack(format, Wword);
            // Modulation can blend even when TRI_BLEND is off. A modulating alpha of 240 becomes
            // (240 * 255) >> 8 = 239, just below the opaque limit, so it blends; 255 becomes 254
            // and is stored directly.
            A = (k[0] * 255) >> 8;
        } else {
            const uint32_t T = S >> 24;
            // The skip limit is tested on the texel's own alpha, before modulation, so a faint
            // result from a stronger texel is still blended.
            if (T <= 8)
                return d;
            A = modulated ? (k[0] * T) >> 8 : T;
        }
        if (A >= 240)
            return Pack(format, Wword);
        // Multiplying by A here as well would apply alpha twice to a colour that already contains
        // it.
        if (Filter())
            return BlendPixel(d, W[0], W[1], W[2], A);
        return BlendPixel(d, (W[0] * A) >> 8, (W[1] * A) >> 8, (W[2] * A) >> 8, A);
    }

    // Draws without clipping, so the triangle must lie within dest. width counts pixels, not
    // bytes.
    void Draw(const FixedVertex* in, uint32_t* dest, int width, const RasterTexture& tex,
              const RasterColor& col) const
    {
        if (!Textured() && !Vertex())
            return;
        FixedVertex v[3] = {in[0], in[1], in[2]};
        // Untextured colours are modulated once per vertex, before interpolation, while textured
        // ones are modulated in Pixel. The two orders round differently, so the step cannot be
        // moved. It changes the local copy, not the caller's vertices.
        if (!Textured() && Modulate())
            for (FixedVertex& p : v) {
                p.alpha = int32_t((uint32_t(p.alpha) * uint32_t(col.alpha)) >> 8);
                p.red = int32_t((uint32_t(p.red) * uint32_t(col.red)) >> 8);
                p.green = int32_t((uint32_t(p.green) * uint32_t(col.green)) >> 8);
                p.blue = int32_t((uint32_t(p.blue) * uint32_t(col.blue)) >> 8);
            }
        // Stability keeps the given order of vertices at equal height, which fixes which one
        // counts as top or middle for a flat edge.
        std::stable_sort(v, v + 3, [](const FixedVertex& a, const FixedVertex& b) { return a.y < b.y; });
        const FixedVertex &top = v[0], &mid = v[1], &bot = v[2];
        auto attr = [](const FixedVertex& p, int i) {
            const int32_t f[6] = {p.u, p.v, p.alpha, p.red, p.green, p.blue};
            return f[i];
        };
        // A row belongs to the triangle from the first whole y at or below the edge: 0.25 gives
        // row 1, 2.0 gives row 2.
        auto ceilRow = [](int64_t y) { return (y + 0xFFFF) >> 16; };
        auto recip = [](int64_t d) { return (int64_t(1) << 48) / d; };
        // The reciprocal is 2^48 / d, so the shift by 32 leaves a 16.16 quotient: 2.0 over 4.0 is
        // 2^17 * 2^30 >> 32 = 2^15, or 0.5. A tiny d makes the reciprocal so large that the
        // product needs 128 bits.
        auto slope = [](int64_t delta, int64_t r) { return int32_t((__int128)delta * r >> 32); };
        auto scale = [](int32_t s, int64_t t) { return int32_t((int64_t(s) * t) >> 16); };
        const int64_t r0 = ceilRow(top.y), r1 = ceilRow(mid.y), r2 = ceilRow(bot.y);
        // No row line falls inside. Going past this test also means bot.y is greater than top.y,
        // so the reciprocal below has a nonzero divisor.
        if (r0 == r2)
            return;
        const int64_t ry = recip(int64_t(bot.y) - top.y);
        const int32_t xStep = slope(int64_t(bot.x) - top.x, ry);
        // This is where the long edge, top to bot, passes the middle vertex's height. Equality
        // means a triangle without width, whose dx would divide by zero; otherwise the comparison
        // tells which side the long edge is on.
        const int64_t xMid = top.x + scale(xStep, mid.y - top.y);
        if (xMid == mid.x)
            return;
        int32_t step[6], dx[6], along[6];
        for (int i = 0; i < 6; ++i) {
            step[i] = slope(int64_t(attr(bot, i)) - attr(top, i), ry);
            // Attributes are linear over the triangle, so the change per pixel measured across the
            // middle vertex's height holds for the other rows too.
            dx[i] = slope(int64_t(attr(mid, i)) - (attr(top, i) + scale(step[i], mid.y - top.y)),
                          recip(int64_t(mid.x) - xMid));
        }
        // Distance from the top vertex down to the first row line, by which edges and attributes
        // are advanced before the loop. For a top at y = 0.25 it is 0.75, or 49152.
        const int64_t p = r0 * 65536 - top.y;
        int64_t xLong = top.x + scale(xStep, p);
        for (int i = 0; i < 6; ++i)
            along[i] = attr(top, i) + scale(step[i], p);
        for (int64_t row = r0; row < r2; ++row) {
            int64_t xShort;
            // The upper branch is reached just when r0 < r1, so mid.y is greater than top.y; the
            // lower one when r1 < r2, so bot.y is greater than mid.y. Neither reciprocal can
            // divide by zero.
            if (row < r1) {
                const int32_t s = slope(int64_t(mid.x) - top.x, recip(int64_t(mid.y) - top.y));
                xShort = top.x + scale(s, p) + int64_t(s) * (row - r0);
            } else {
                const int32_t s = slope(int64_t(bot.x) - mid.x, recip(int64_t(bot.y) - mid.y));
                xShort = mid.x + scale(s, r1 * 65536 - mid.y) + int64_t(s) * (row - r1);
            }
            const int64_t left = xMid < mid.x ? xLong : xShort, right = xMid < mid.x ? xShort : xLong;
            // Both ends round up and the right one is exclusive: 1.5 to 6.0 covers columns 2 to 5.
            // Triangles sharing an edge therefore neither overlap nor leave a gap along it.
            const int64_t first = (left + 0xFFFF) & ~int64_t(0xFFFF),
                          end = (right + 0xFFFF) & ~int64_t(0xFFFF);
            int32_t a[6];
            // Attributes are known on the long edge, so they are moved from there to the first
            // pixel centre; the distance is negative when the long edge is on the right.
            for (int i = 0; i < 6; ++i)
                a[i] = along[i] + scale(dx[i], first - xLong);
            // The half-texel shift puts texel centres on whole numbers, so u = 2.5 weights texel 2
            // almost fully and u = 3.0 mixes texels 2 and 3 equally.
            if (Filter()) {
                a[0] -= 0x8000;
                a[1] -= 0x8000;
            }
            for (int64_t c = first >> 16; c < end >> 16; ++c) {
                if (format >= 2) {
                    // For 16-bit formats the caller passes the address of a 16-bit buffer, so the
                    // cast has to come before the index is added, or the offset would count 32-bit
                    // pixels.
                    uint16_t* px = reinterpret_cast<uint16_t*>(dest) + row * width + c;
                    *px = uint16_t(Pixel(*px, a, tex, col));
                } else {
                    uint32_t& px = dest[row * width + c];
                    px = Pixel(px, a, tex, col);
                }
                for (int i = 0; i < 6; ++i)
                    a[i] += dx[i];
            }
            xLong += xStep;
            for (int i = 0; i < 6; ++i)
                along[i] += step[i];
        }
    }
};

// Converts to 16.16 by truncating toward zero, so -0.3 becomes -19660. Colour bytes become whole
// numbers with no fraction.
FixedVertex Fx(double x, double y, double u, double v, uint32_t argb)
{
    FixedVertex f;
    f.x = int32_t(x * 65536);
    f.y = int32_t(y * 65536);
    f.u = int32_t(u * 65536);
    f.v = int32_t(v * 65536);
    f.alpha = int32_t((argb >> 24) << 16);
    f.red = int32_t(((argb >> 16) & 0xFF) << 16);
    f.green = int32_t(((argb >> 8) & 0xFF) << 16);
    f.blue = int32_t((argb & 0xFF) << 16);
    return f;
}

class TriangleTable : public ::testing::Test
{
protected:
    void SetUp() override { InitTriangleRasterizers(); }
};

TEST_F(TriangleTable, SeventyOneGeneratedMembersFillTheTable)
{
    // A set of function addresses counts a function shared by several entries once.
    std::set<TriangleRasterizer> members(std::begin(gTriangleRasterizers), std::end(gTriangleRasterizers));
    EXPECT_EQ(members.size(), 71u);
    // Each block of 32 entries is one pixel format. Entries without texture or vertex colours have
    // nothing to draw, and the equal pairs differ in bits that matter only with a texture.
    for (int block = 0; block < 128; block += 32) {
        for (int i : {0, 1, 2, 3, 8, 9, 10, 11})
            EXPECT_EQ(gTriangleRasterizers[block + i], &RasterizeNothing);
        EXPECT_EQ(gTriangleRasterizers[block + 5], gTriangleRasterizers[block + 4]);
        EXPECT_EQ(gTriangleRasterizers[block + 12], gTriangleRasterizers[block + 4]);
        EXPECT_EQ(gTriangleRasterizers[block + 7], gTriangleRasterizers[block + 6]);
        EXPECT_EQ(gTriangleRasterizers[block + 15], gTriangleRasterizers[block + 6]);
    }
    EXPECT_EQ(gTriangleRasterizers[0x30], gTriangleRasterizers[0x10]);
    EXPECT_EQ(gTriangleRasterizers[0x31], gTriangleRasterizers[0x11]);
}

TEST_F(TriangleTable, EveryEntryDrawsTheModelsPixels)
{
    // An 8 x 8 texture whose alphas cover skip, blend and opaque ranges.
    std::vector<uint32_t> texels(64);
    const uint32_t alphas[] = {0, 8, 9, 100, 200, 239, 240, 255};
    // Since 5 is odd, (i * 5) % 8 runs through the eight alphas in each row. They sit on both
    // sides of the limits: 8 is skipped, 9 and 239 blend, 240 is opaque.
    for (int i = 0; i < 64; ++i)
        texels[size_t(i)] = alphas[(i * 5) % 8] << 24 | uint32_t(i * 37 % 256) << 16 |
                            uint32_t(i * 11 % 256) << 8 | uint32_t(255 - i * 3);
    const RasterTexture tex{texels.data(), 8, 64};
    const RasterColor colors[] = {
        {180, 200, 100, 50}, {255, 255, 255, 254}, {0, 30, 60, 90}, {240, 255, 0, 128}};
    // The middle vertex lies right of the long edge in the first and third triangles and left of
    // it in the second, which also has a flat top. Some texture coordinates fall outside 0 to 8.
    // The triangles stay inside 24 x 20 because Model::Draw does not clip.
    const FixedVertex triangles[][3] = {
        {Fx(1.5, 0.25, -0.3, 0.1, 0xFF20C040), Fx(20.75, 3.5, 8.4, 1.5, 0x80FF8000),
         Fx(6.2, 17.9, 2.2, 8.6, 0x0A00FFFF)},
        {Fx(22, 1, 0, 0, 0xF1FFFFFF), Fx(2, 1, 8, 0, 0x09102030), Fx(12, 18, 4, 8, 0xF0808080)},
        {Fx(3.3, 19.5, 7.9, 7.9, 0x40FFFFFF), Fx(18.1, 2.2, 0.1, 0.2, 0xFF000000),
         Fx(23.9, 12.6, 5.5, 0.5, 0xC0A0B0C0)},
    };
    std::mt19937 gen(11);
    constexpr int W = 24, H = 20;
    // Counts cases of entry, colour and triangle that changed the picture: 96 * 12 - 48 = 1104 are
    // expected. Without it, two sides that both drew nothing would pass.
    int drawingEntries = 0;
    for (int index = 0; index < 128; ++index) {
        const Model model{index & 31, index >> 5};
        for (const RasterColor& col : colors) {
            for (const auto& tri : triangles) {
                std::vector<uint32_t> start(W * H);
                for (uint32_t& p : start)
                    p = gen();
                // The values must fit 16 bits, because start is later compared with the 16-bit
                // result to see whether anything was drawn.
                if (model.format >= 2)
                    for (uint32_t& p : start)
                        p &= 0xFFFF;
                std::vector<uint32_t> ours = start, expected = start;
                std::vector<uint16_t> ours16(W * H), expected16(W * H);
                void* dest = ours.data();
                int pitch = W * 4;
                if (model.format >= 2) {
                    for (int i = 0; i < W * H; ++i)
                        ours16[size_t(i)] = expected16[size_t(i)] = uint16_t(start[size_t(i)]);
                    dest = ours16.data();
                    pitch = W * 2;
                }
                const RasterBounds bounds{0, 0, W, H};
                gTriangleRasterizers[index](tri, dest, pitch, &tex, &col, &bounds);
                model.Draw(
                    tri, model.format >= 2 ? reinterpret_cast<uint32_t*>(expected16.data()) : expected.data(),
                    W, tex, col);
                bool changed;
                if (model.format >= 2) {
                    ASSERT_EQ(ours16, expected16) << "entry " << index;
                    changed = !std::equal(ours16.begin(), ours16.end(), start.begin(),
                                          [](uint16_t a, uint32_t b) { return a == b; });
                } else {
                    ASSERT_EQ(ours, expected) << "entry " << index;
                    changed = ours != start;
                }
                drawingEntries += changed;
            }
        }
    }
    // Every entry but the 32 empty ones drew something for each case, except
    // the 16 untextured modulated ones under the colour of alpha 0.
    EXPECT_EQ(drawingEntries, (128 - 32) * 4 * 3 - 16 * 3);
}

// Filtered, blended spans into 32-bit pixels run eight pixels at a time on
// processors with AVX2: over random triangles (texture coordinates reaching
// past the texture), texels (alphas around the skip and opaque limits) and
// destinations (alphas 0 and 255 among them) every pixel equals the
// per-pixel loop's.
TEST_F(TriangleTable, WideFilteredBlendSpansMatchThePixelLoop)
{
    // A reference to a switch shared by the rasterisers, so assigning to it selects the loop used
    // by the next call.
    bool& wide = UseAvx2TriangleSpans();
    if (!wide)
        GTEST_SKIP() << "the processor has no AVX2";
    std::mt19937 gen(25);
    auto any = [&](int lo, int hi) { return lo + int(gen() % uint32_t(hi - lo + 1)); };
    constexpr int kTexW = 16, kTexH = 12, W = 64, H = 48;
    const uint32_t alphas[] = {0, 8, 9, 10, 128, 239, 240, 255};
    int changed = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint32_t> texels(kTexW * kTexH);
        for (uint32_t& t : texels)
            t = (gen() % 2 ? alphas[gen() % 8] : gen() % 256) << 24 | (gen() & 0xFFFFFF);
        const RasterTexture tex{texels.data(), kTexW, kTexW * kTexH};
        FixedVertex tri[3];
        // Vertices may lie up to four pixels outside the picture, so these spans also depend on
        // the bounds passed in.
        for (FixedVertex& v : tri) {
            v.x = any(-4 * 65536, (W + 4) * 65536);
            v.y = any(-4 * 65536, (H + 4) * 65536);
            v.u = any(-3 * 65536, (kTexW + 3) * 65536);
            v.v = any(-3 * 65536, (kTexH + 3) * 65536);
        }
        std::vector<uint32_t> start(W * H);
        for (uint32_t& p : start)
            p = gen() % 4 == 0 ? (gen() % 2 ? 0xFF000000u : 0u) | (gen() & 0xFFFFFF) : gen();
        std::vector<uint32_t> eight = start, one = start;
        const RasterColor col{255, 255, 255, 255};
        const RasterBounds bounds{0, 0, W, H};
        const int entry = TRI_TEXTURED | TRI_FILTER | TRI_BLEND;
        wide = true;
        gTriangleRasterizers[entry](tri, eight.data(), W * 4, &tex, &col, &bounds);
        wide = false;
        gTriangleRasterizers[entry](tri, one.data(), W * 4, &tex, &col, &bounds);
        // Restored before the assertion, since a failing ASSERT returns from the test and would
        // leave the switch off for later ones.
        wide = true;
        ASSERT_EQ(eight, one) << "round " << round;
        changed += eight != start;
    }
    // Random triangles can miss the picture or be transparent, but more than 200 of the 300 rounds
    // must draw, or the equality above would prove little.
    EXPECT_GT(changed, 200);
}

struct Canvas
{
    static constexpr int W = 16, H = 16, Guard = 4;
    // The fill value marks untouched pixels, and the guard rows after the picture catch writes
    // beyond its last row.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(W * (H + Guard), 0x11111111);
    uint32_t& At(int x, int y) { return pixels[size_t(y) * W + x]; }
    void Strip(const std::vector<StripVertex>& v, const Rect& clip, const Color& color = Color::White(),
               int format = 0x8888, int mode = 0, MemoryImage* texture = nullptr, bool filter = false)
    {
        // The pitch is in bytes. The last argument turns vertex colours on when there is no
        // texture, as nothing would be drawn otherwise.
        RasterizeTriangleStrip(v.data(), int(v.size()), texture, color, mode, clip, pixels.data(), W * 4, W,
                               H, format, filter, texture == nullptr);
    }
    bool GuardIntact() const
    {
        return std::all_of(pixels.begin() + W * H, pixels.end(), [](uint32_t p) { return p == 0x11111111; });
    }
};

TEST_F(TriangleTable, FillRuleAndClipBounds)
{
    Canvas c;
    c.Strip({{0, 0, 0, 0, 0xFFFF0000}, {4, 0, 0, 0, 0xFFFF0000}, {0, 4, 0, 0, 0xFFFF0000}},
            Rect(0, 0, 16, 16));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // The slanted edge is exclusive as well: row 0 has columns 0 to 3 and row 3 just
            // column 0, ten pixels in total.
            const bool in = y < 4 && x < 4 - y;
            EXPECT_EQ(c.At(x, y) == 0xFFFF0000u, in) << x << "," << y;
        }

    // The clip region is inclusive on all sides, and the fill rule leaves its
    // last column and row: columns 10-13, rows 2-5 of clip (10, 2, 5, 5).
    Canvas d;
    d.Strip({{-50, -50, 0, 0, 0xFF00FF00},
             {100, -50, 0, 0, 0xFF00FF00},
             {-50, 100, 0, 0, 0xFF00FF00},
             {100, 100, 0, 0, 0xFF00FF00}},
            Rect(10, 2, 5, 5));
    int drawn = 0;
    for (int y = 0; y < Canvas::H; ++y)
        for (int x = 0; x < Canvas::W; ++x) {
            const bool in = x >= 10 && x <= 13 && y >= 2 && y <= 5;
            EXPECT_EQ(d.At(x, y) == 0xFF00FF00u, in) << x << "," << y;
            drawn += in;
        }
    EXPECT_EQ(drawn, 16);

    // A half-transparent quad of two strip triangles blends every pixel once.
    Canvas q;
    q.Strip({{1, 1, 0, 0, 0x80FFFFFF},
             {9, 1, 0, 0, 0x80FFFFFF},
             {1, 9, 0, 0, 0x80FFFFFF},
             {9, 9, 0, 0, 0x80FFFFFF}},
            Rect(0, 0, 16, 16), Color::White(), 0x888);
    // A pixel on the shared diagonal drawn by both triangles would stand out: by the model's
    // arithmetic 0x11 under half-transparent white becomes 135 once, but 193 twice.
    for (int y = 1; y < 9; ++y)
        for (int x = 1; x < 9; ++x)
            EXPECT_EQ(q.At(x, y), q.At(1, 1)) << x << "," << y;
    EXPECT_EQ(q.At(9, 9), 0x11111111u);

    // Draw modes other than 0, fewer than three vertices and no texture
    // without vertex colours draw nothing.
    Canvas n;
    const std::vector<StripVertex> tri = {
        {0, 0, 0, 0, 0xFFFFFFFF}, {8, 0, 0, 0, 0xFFFFFFFF}, {0, 8, 0, 0, 0xFFFFFFFF}};
    n.Strip(tri, Rect(0, 0, 16, 16), Color::White(), 0x8888, 1);
    n.Strip({tri[0], tri[1]}, Rect(0, 0, 16, 16));
    // Called directly because Strip would turn vertex colours on for a null texture.
    RasterizeTriangleStrip(tri.data(), 3, nullptr, Color::White(), 0, Rect(0, 0, 16, 16), n.pixels.data(), 64,
                           16, 16, 0x8888, false, false);
    EXPECT_TRUE(std::all_of(n.pixels.begin(), n.pixels.end(), [](uint32_t p) { return p == 0x11111111; }));
}

TEST_F(TriangleTable, OverflowingEdgesAndHugeClipsStayInside)
{
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> pos(-2e6f, 2e6f), near(0.0f, 1.0f);
    Canvas c;
    const Rect clip(3, 4, 7, 6);
    for (int i = 0; i < 2000; ++i) {
        // Slivers a fraction of a 16.16 step high and millions of pixels wide.
        const float y = 4.0f + near(gen) * 5.0f;
        std::vector<StripVertex> v = {{pos(gen), y, 0, 0, 0xFFFFFFFF},
                                      {pos(gen), y + near(gen) * 1e-4f, 0, 0, 0xFFFFFFFF},
                                      {pos(gen), y + 1.0f, 0, 0, 0xFFFFFFFF},
                                      {pos(gen), y + 2e-5f, 0, 0, 0xFFFFFFFF}};
        c.Strip(v, clip);
        // Far-off and non-finite vertices convert with saturation.
        c.Strip({{1e30f, 5, 0, 0, 0xFFFFFFFF}, {-1e30f, 6, 0, 0, 0xFFFFFFFF}, {0, 1e30f, 0, 0, 0xFFFFFFFF}},
                Rect(-100000, -100000, 1000000, 1000000));
    }
    EXPECT_TRUE(c.GuardIntact());

    // The first canvas also takes a clip far larger than the picture, so just its guard rows can
    // be checked. This one gets the small clip alone, which lets pixels outside it be tested too.
    Canvas only;
    for (int i = 0; i < 2000; ++i) {
        const float y = 4.0f + near(gen) * 5.0f;
        only.Strip({{pos(gen), y, 0, 0, 0xFFFFFFFF},
                    {pos(gen), y + 3e-5f, 0, 0, 0xFFFFFFFF},
                    {pos(gen), y + 0.7f, 0, 0, 0xFFFFFFFF}},
                   clip);
    }
    for (int y = 0; y < Canvas::H; ++y) {
        for (int x = 0; x < Canvas::W; ++x) {
            const bool inClip = x >= 3 && x < 10 && y >= 4 && y < 10;
            EXPECT_TRUE(inClip || only.At(x, y) == 0x11111111u) << x << "," << y;
        }
    }
    EXPECT_TRUE(only.GuardIntact());
}

TEST(TriangleClip, SaturatingConversionsAndClippedColours)
{
    // A plain cast of an out-of-range or NaN double to int32_t is undefined in C++, so the
    // expected results are pinned here. In-range values truncate toward zero.
    EXPECT_EQ(SaturateToInt32(1e20), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SaturateToInt32(-1e20), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(SaturateToInt32(std::nan("")), 0);
    EXPECT_EQ(SaturateToInt32(-2.9), -2);
    EXPECT_EQ(SaturateToInt32(double(float(3.0e9))), std::numeric_limits<int32_t>::max());

    const StripVertex a{0, 0, 0, 0, 0xFF000000}, b{10, 0, 1, 0, 0x00FFFFFF}, c{0, 10, 0, 1, 0xFF000000};
    const StripVertex* tri[3] = {&a, &b, &c};
    const StripVertex* out[64];
    // Cutting at x = 5 removes corner b and leaves (0, 0), (5, 0), (5, 5) and (0, 10). The list
    // ends with a null pointer after the returned count.
    ASSERT_EQ(ClipTriangleToRect(tri, out, -1, 5, -1, 20), 4);
    EXPECT_EQ(out[4], nullptr);
    const StripVertex* cut = nullptr;
    for (int i = 0; i < 4; ++i)
        if (out[i]->y == 0 && out[i]->x == 5)
            cut = out[i];
    ASSERT_NE(cut, nullptr);
    // Halfway from a to b each channel is 127.5, truncated to 0x7F; alpha falls while the colours
    // rise, so both directions are covered.
    EXPECT_EQ(cut->color, 0x7F7F7F7Fu);
    EXPECT_FLOAT_EQ(cut->u, 0.5f);

    // Wholly inside: no pool vertex; only touching: nothing to draw.
    ASSERT_EQ(ClipTriangleToRect(tri, out, -1, 20, -1, 20), 3);
    // Comparing addresses shows that an uncut vertex is passed through as the caller's own object,
    // not as a copy.
    EXPECT_EQ(out[0], &a);
    EXPECT_EQ(ClipTriangleToRect(tri, out, 11, 20, -1, 20), 0);
}

TEST_F(TriangleTable, MemoryImagesDrawTexturedTrianglesAndMatrixBlits)
{
    MemoryImage texture(nullptr);
    std::vector<uint32_t> texels(16);
    // Opaque texels with distinct blues, so a picture shifted or flipped by the blit would not
    // match.
    for (int i = 0; i < 16; ++i)
        texels[size_t(i)] = 0xFF000000u | uint32_t(i * 16);
    texture.SetBits(texels.data(), 4, 4, true);
    MemoryImage dest(nullptr);
    dest.Create(8, 8);
    dest.ClearBits();

    // Identity at (x, y) = (4.5, 4.5): the 4 x 4 picture's corners land on
    // pixel centres 2.0 and 6.0, so pixels 2-5 show it texel for texel.
    Matrix3 identity;
    dest.BltMatrix(&texture, 4.5f, 4.5f, identity, Rect(0, 0, 8, 8), Color::White(), 0, Rect(0, 0, 4, 4),
                   false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest.GetBits()[(y + 2) * 8 + x + 2], texels[size_t(y * 4 + x)]);
    EXPECT_EQ(dest.GetBits()[1 * 8 + 1], 0u);

    MemoryImage coloured(nullptr);
    coloured.Create(8, 8);
    coloured.ClearBits();
    const TriVertex tris[1][3] = {
        {{0, 0, 0, 0, 0xFFFF0000}, {8, 0, 0, 0, 0xFFFF0000}, {0, 8, 0, 0, 0xFFFF0000}}};
    // The x offset of 1 moves the triangle's left edge to column 1, so pixel 0 stays clear and
    // pixel 1 is red.
    coloured.BltTrianglesTex(nullptr, tris, 1, Rect(0, 0, 8, 8), Color::White(), 0, 1, 0, false);
    EXPECT_EQ(coloured.GetBits()[0], 0u);
    EXPECT_EQ(coloured.GetBits()[1], 0xFFFF0000u);
}

} // namespace

/*
 * Draws horizontal, vertical and general lines into small cleared images and compares the set of
 * painted coordinates with the expected set. The three drawing helpers follow one path: recreate a
 * padded image, fill it with 0, build an operation from that image's own context, point the
 * operation at the image, apply it and hand the image to the scan that collects nonzero pixels.
 * The scan also checks row padding and lock balance, so a case whose returned set is ignored still
 * tests something.
 */
#include "Reference.h"

#include "g/ImageContext.h"
#include "g/ImageRow.h"
#include "orvel/Exception.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace orvel::g;
using Pixels = std::set<std::pair<int, int>>;

namespace {

// Collects coordinates in a set, so drawing order and repeated writes to a pixel do not show. It
// relies on the background being 0 and the drawn colour being nonzero in the image's format.
Pixels written(reference::PaddedImage& image)
{
    Pixels out;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y) != 0)
                out.insert({x, y});
    EXPECT_TRUE(image.padding_intact());
    EXPECT_EQ(image.locks, image.unlocks);
    return out;
}

Pixels hline(int w, int h, int x, int y, int length, uint32_t pattern = 0xFFFFFFFF,
             const Rect* clip = nullptr, int32_t code = code_rgb565)
{
    reference::PaddedImage image;
    image.recreate(w, h, PelFmt(code));
    image.fill(0);
    Point start{x, y};
    auto op = image.get_context().create_hline(0xFFFFFF, &start, length, pattern);
    op->image = &image;
    // The clip is copied into a local that outlives apply, because the operation holds just a
    // pointer to it; a null pointer means no clip rectangle was given.
    Rect r = clip ? *clip : Rect{};
    op->rect = clip ? &r : nullptr;
    image.apply(*op);
    return written(image);
}

Pixels vline(int w, int h, int x, int y, int length, uint32_t pattern = 0xFFFFFFFF,
             int32_t code = code_rgb565)
{
    reference::PaddedImage image;
    image.recreate(w, h, PelFmt(code));
    image.fill(0);
    Point start{x, y};
    auto op = image.get_context().create_vline(0xFFFFFF, &start, length, pattern);
    op->image = &image;
    image.apply(*op);
    return written(image);
}

Pixels line(int w, int h, float x0, float y0, float x1, float y1, int32_t code = code_rgbx8888)
{
    reference::PaddedImage image;
    image.recreate(w, h, PelFmt(code));
    image.fill(0);
    Segment s{x0, y0, x1, y1};
    // The last argument has clear bits among its low ones, yet the tests expect unbroken lines, so
    // it does not act as a dash pattern here.
    auto op = image.get_context().create_line(0xFFFFFF, &s, 0x12345);
    op->image = &image;
    image.apply(*op);
    return written(image);
}

Pixels row(int y, int x0, int x1)
{
    Pixels p;
    for (int x = x0; x <= x1; ++x)
        p.insert({x, y});
    return p;
}

} // namespace

TEST(Lines, HorizontalClippingAndPattern)
{
    for (int32_t code : {code_rgb888, code_rgbx8888, code_rgb565}) {
        EXPECT_EQ(hline(20, 12, 2, 3, 5, 0xFFFFFFFF, nullptr, code), row(3, 2, 7));
    }
    // Both ends are painted: length 5 from x = 2 covers 2 to 7, six pixels, and length 0 still
    // paints the start.
    EXPECT_EQ(hline(20, 12, 2, 3, 0), row(3, 2, 2));
    EXPECT_EQ(hline(20, 12, 7, 3, -5), row(3, 2, 7));
    EXPECT_EQ(hline(20, 12, -3, 3, 6), row(3, 0, 3));
    EXPECT_EQ(hline(20, 12, 15, 3, 10), row(3, 15, 19));
    EXPECT_EQ(hline(20, 12, 2, -1, 5), Pixels{});
    EXPECT_EQ(hline(20, 12, 2, 12, 5), Pixels{});
    EXPECT_EQ(hline(20, 12, 2, 3, 9, 0x5), (Pixels{{2, 3}, {4, 3}}));
    Rect from4{4, 0, 20, 12};
    // Pattern bits count from the line's start, not from the clip edge: 0x5 selects x = 2 and x =
    // 4, and clipping at 4 leaves x = 4 alone. Restarting at the edge would also paint x = 6.
    EXPECT_EQ(hline(20, 12, 2, 3, 9, 0x5, &from4), (Pixels{{4, 3}}));
    EXPECT_EQ(hline(20, 12, 40, 3, 9), Pixels{});
}

TEST(Lines, VerticalClippingAndPattern)
{
    // Two pattern bits are set but just the start pixel is expected. Walking the bits upward from
    // the start would add (20, 19), and counting from the upper end would give (20, 10) and (20,
    // 11).
    EXPECT_EQ(vline(30, 30, 20, 20, -10, 0x3), (Pixels{{20, 20}}));
    Pixels column;
    for (int y = 0; y <= 5; ++y)
        column.insert({19, y});
    EXPECT_EQ(vline(20, 12, 19, -5, 10), column);
    EXPECT_EQ(vline(20, 12, 19, 5, -10), column);
    EXPECT_EQ(vline(20, 12, 20, 0, 5), Pixels{});
}

TEST(Lines, GeneralLineStepsInSinglePrecision)
{
    // The exact line reaches y = 4 at x = 10, but the expected last pixel is (10, 3). The set
    // therefore pins how the stepping rounds and cannot be swapped for the ideal line.
    Pixels shallow{{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 3}, {10, 3}};
    EXPECT_EQ(line(16, 10, 1, 1, 10, 4), shallow);
    EXPECT_EQ(line(16, 10, 10, 4, 1, 1), shallow);
    Pixels steep{{2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}, {3, 7}, {4, 8}};
    EXPECT_EQ(line(16, 10, 2, 1, 4, 8), steep);
    Pixels diagonal;
    for (int i = 0; i < 10; ++i)
        diagonal.insert({15 - i, i});
    EXPECT_EQ(line(16, 10, 20, -5, -5, 20), diagonal);
    EXPECT_EQ(line(16, 10, 3.5f, 2.5f, 3.5f, 2.5f), (Pixels{{3, 2}}));
    EXPECT_EQ(line(16, 10, -5, -5, -1, -1), Pixels{});
}

// Rounding that would carry a pixel past the clipped segment, or end points at the last column
// and row, never write outside the image.
TEST(Lines, GeneralLineStaysInsideTheImage)
{
    reference::Random random;
    for (int i = 0; i < 3000; ++i) {
        auto coord = [&](int size) {
            return float(int(random.next() % uint32_t(size * 40)) - size * 10) / 16.0f;
        };
        Pixels p =
            line(16, 10, coord(16), coord(10), coord(16), coord(10), i % 2 ? code_rgb888 : code_rgb565);
        for (auto [x, y] : p) {
            ASSERT_GE(x, 0);
            ASSERT_LT(x, 16);
            ASSERT_GE(y, 0);
            ASSERT_LT(y, 10);
        }
    }
    Pixels edge = line(16, 10, 0, 3, 15, 0);
    EXPECT_TRUE(edge.count({0, 3}));
    EXPECT_TRUE(edge.count({15, 0}));
    // These results are dropped; the padding and lock checks made while scanning are the test for
    // ends near the last column and row, huge coordinates and NaN.
    line(16, 10, 0.1f, 0.2f, 15.9f, 9.99f);
    line(16, 10, 1e30f, 0, -1e30f, 5);
    line(16, 10, std::numeric_limits<float>::quiet_NaN(), 0, 3, 3);
}

TEST(Lines, RefusedOnImagesWithoutChannelLayout)
{
    ImageRow image;
    image.recreate(4, 4, PelFmt(code_index8));
    Point start{0, 0};
    // Building the operation is expected to succeed on an indexed image; the exception has to come
    // from apply.
    auto op = image.get_context().create_hline(1, &start, 3, 0xFFFFFFFF);
    op->image = &image;
    EXPECT_THROW(image.apply(*op), orvel::Exception);
}

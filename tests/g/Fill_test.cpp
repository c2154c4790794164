/*
 * Checks that fill() stores a raw colour value in exactly the pixels of a rectangle, for the eight
 * direct colour formats. Fixed cases cover the stored value, empty rectangles and clipping, and
 * random cases then compare each pixel with a copy or a constant taken before the fill.
 * PaddedImage supplies guard bytes between rows and counts locks, which shows writes outside a row
 * and unbalanced locking.
 */
#include "Reference.h"

#include "g/ImageContext.h"
#include "g/ImageRow.h"

#include <gtest/gtest.h>

using namespace orvel::g;
using reference::PaddedImage;

TEST(Fill, StoresRawValueByPixelSize)
{
    struct Case
    {
        int32_t code;
        uint32_t colour;
        uint32_t stored;
    };
    // The colour is not converted between formats. It is cut to the pixel's size, so 0x1234ABCD in
    // a two-byte format stores 0xABCD, and the top byte of a four-byte format is kept even where
    // it is filler.
    const Case cases[] = {
        {code_rgb888, 0x00FF8040, 0xFF8040},     {code_rgbx8888, 0xAB123456, 0xAB123456},
        {code_rgba8888, 0xAB123456, 0xAB123456}, {code_rgb565, 0x1234ABCD, 0xABCD},
        {code_rgbx5551, 0x1234ABCD, 0xABCD},     {code_rgba5551, 0xFFFF8001, 0x8001},
        {code_rgbx4444, 0x0000F00F, 0xF00F},     {code_rgba4444, 0x00001234, 0x1234},
    };
    for (const Case& c : cases) {
        PaddedImage image;
        image.recreate(6, 4, PelFmt(c.code));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                image.set(x, y, 0);
        // Right and bottom edges are exclusive: this covers columns 2 to 4 and rows 1 to 2, six
        // pixels in all.
        Rect r{2, 1, 5, 3};
        image.fill(c.colour, &r);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
                EXPECT_EQ(image.pixel(x, y), inside ? c.stored : 0u) << c.code << " " << x << "," << y;
            }
        EXPECT_TRUE(image.padding_intact());
        // Without a rectangle the whole image is filled, so two opposite corners are enough to
        // show its reach.
        image.fill(c.colour);
        EXPECT_EQ(image.pixel(0, 0), c.stored);
        EXPECT_EQ(image.pixel(5, 3), c.stored);
        EXPECT_TRUE(image.padding_intact());
        EXPECT_EQ(image.locks, image.unlocks);
    }
}

TEST(Fill, EmptyRectanglesWriteNothing)
{
    PaddedImage image;
    image.recreate(4, 4, PelFmt(code_rgbx8888));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.set(x, y, 7);
    // In turn: zero width, left past right, top past bottom, and wholly outside the image. A
    // reversed rectangle must count as empty and not be swapped into a valid one.
    for (Rect r : {Rect{2, 1, 2, 3}, Rect{2, 1, 1, 3}, Rect{0, 3, 4, 2}, Rect{-3, -3, -1, -1}}) {
        image.fill(0xFFFFFFFF, &r);
        // The same rectangle is tried again with clipping on, because cutting it to the clip must
        // not make an empty rectangle valid either.
        image.clip_enabled = 1;
        image.clip = Rect{0, 0, 4, 4};
        image.fill(0xFFFFFFFF, &r);
        image.clip_enabled = 0;
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.pixel(x, y), 7u);
}

TEST(Fill, ClipRectangleLimitsTheFill)
{
    ImageRow image;
    image.recreate(4, 4, PelFmt(code_rgb565));
    // The clip comes after recreate(), which resets the clip rectangle to the full image. Only
    // pixels (1,1) and (2,1) remain inside this one.
    image.clip_enabled = 1;
    image.clip = Rect{1, 1, 3, 2};
    image.fill(0xFFFF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.get_pixel(x, y), (x >= 1 && x < 3 && y == 1) ? 0xFFFFu : 0u);
}

TEST(Fill, LongRowsStayInsideTheirRectangle)
{
    for (int32_t code : {code_rgba8888, code_rgb565, code_rgb888}) {
        PaddedImage image;
        image.recreate(300, 3, PelFmt(code));
        image.fill(0);
        // Starting one pixel in puts the first write 4, 2 or 3 bytes into the row, depending on
        // the format, and leaves one pixel at each end to show an overrun.
        Rect r{1, 1, 299, 2};
        image.fill(0x00ABCDEF, &r);
        // For the two-byte format this leaves 0xCDEF; the other two keep the full 0xABCDEF.
        uint32_t stored = 0x00ABCDEF & reference::mask_of(pixel_size_of(code));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(image.pixel(x, y), (y == 1 && x >= 1 && x < 299) ? stored : 0u) << code << " " << x;
        EXPECT_TRUE(image.padding_intact());
    }
}

// Rows of every length and alignment (odd paddings shift each row's start): the string store of
// long rows, the aligned wide stores and the pixel-by-pixel edges together write exactly the
// rectangle.
TEST(Fill, RandomRectanglesOfEveryAlignment)
{
    reference::Random random;
    for (int round = 0; round < 400; ++round) {
        const int32_t code = int32_t(1 + random.next() % 8);
        const int32_t width = int32_t(1 + random.next() % 300), height = int32_t(1 + random.next() % 5);
        PaddedImage image(int32_t(random.next() % 8));
        image.recreate(width, height, PelFmt(code));
        const uint32_t bytes = uint32_t(pixel_size_of(code));
        // Four-byte pixels need their own case, since shifting a 32-bit value by 32 is undefined.
        // Two bytes give 0xFFFF and three give 0xFFFFFF.
        const uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.set(x, y, random.next() & mask);
        // Stored row by row, so pixel (x, y) is found again at y * width + x.
        std::vector<uint32_t> before;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                before.push_back(image.pixel(x, y));
        int32_t x0 = int32_t(random.next() % uint32_t(width)), y0 = int32_t(random.next() % uint32_t(height));
        // The rectangle may be empty or reach past the image. With width 10, x0 = 8 and an added
        // 10, the right edge is 18 and only columns 8 and 9 exist. The loop below visits real
        // pixels only, so the padding check has to catch a write beyond them.
        Rect r{x0, y0, x0 + int32_t(random.next() % uint32_t(width + 1)), y0 + 1 + int32_t(random.next() % 3)};
        const uint32_t colour = random.next();
        image.fill(colour, &r);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool inside = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                ASSERT_EQ(image.pixel(x, y), inside ? colour & mask : before[size_t(y * width + x)])
                    << "round " << round << " code " << code << " at " << x << "," << y;
            }
        ASSERT_TRUE(image.padding_intact()) << "round " << round;
    }
}

// Whole-width rectangles of an image whose rows touch are filled as one run, long ones with the
// string store: the run must stop exactly at the rectangle's last pixel (the row after it and
// the rows before stay as they were) whatever the width, format and starting row.
TEST(Fill, WholeRowsOfContiguousImagesAsOneRun)
{
    reference::Random random;
    for (int round = 0; round < 40; ++round) {
        const int32_t code = int32_t(1 + random.next() % 8);
        const int32_t bytes = pixel_size_of(code);
        const int32_t width = int32_t(97 + random.next() % 300);
        // Aims at about 70000 bytes whatever the format: width 100 with four-byte pixels gives 175
        // rows, exactly 70000. The division rounds down and up to 19 rows are added, so runs fall
        // on both sides of that size.
        const int32_t rows = int32_t(70000 / (width * bytes)) + int32_t(random.next() % 20);
        // At least one row is left below the rectangle, so a run that goes on too far changes a
        // pixel that is checked.
        const int32_t y0 = int32_t(random.next() % 3), height = y0 + rows + 1 + int32_t(random.next() % 2);
        // No padding, so each row begins where the one before it ends. Any other value would keep
        // the rows from forming one run.
        PaddedImage image(0);
        image.recreate(width, height, PelFmt(code));
        const uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
        const uint32_t before = 0x5A5A5A5Au & mask;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.set(x, y, before);
        const uint32_t colour = random.next();
        Rect r{0, y0, width, y0 + rows};
        image.fill(colour, &r);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool inside = y >= r.y0 && y < r.y1;
                ASSERT_EQ(image.pixel(x, y), inside ? colour & mask : before)
                    << "round " << round << " code " << code << " width " << width << " at " << x << "," << y;
            }
    }
}

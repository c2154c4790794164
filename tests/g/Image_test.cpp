/*
 * Checks image storage, pixel access, copying and the locking around it. Images are filled by
 * writing straight to their memory, then run through copy(), clone(), fill() or apply_binary(),
 * and read back raw so that filler bits and skipped pixels stay visible. All images share one
 * context, which carries out the operations and throws for format combinations it does not
 * support. PaddedImage is used where guard bytes or lock counts matter.
 */
#include "Reference.h"

#include "g/ImageContext.h"
#include "g/ImageRow.h"
#include "orvel/Exception.h"

#include <gtest/gtest.h>

using namespace orvel::g;

namespace {

// Writes the low bytes of v directly, past any clip, key or conversion. Coordinates are not
// checked, so they must lie inside the image.
void set_pixel(ImageRow& image, int32_t x, int32_t y, uint32_t v)
{
    int32_t size = pixel_size_of(image.format.code);
    std::memcpy(image.pixels() + y * image.pitch + x * size, &v, size_t(size));
}

// Starting from zero leaves the upper bytes clear for pixels shorter than four bytes. Unlike
// get_pixel(), this keeps the filler byte of rgbx8888.
uint32_t raw_pixel(ImageRow& image, int32_t x, int32_t y)
{
    uint32_t v = 0;
    int32_t size = pixel_size_of(image.format.code);
    std::memcpy(&v, image.pixels() + y * image.pitch + x * size, size_t(size));
    return v;
}

} // namespace

TEST(ImageRow, RecreateAllocatesPackedZeroedRows)
{
    ImageRow image;
    image.recreate(3, 2, PelFmt(code_rgb888));
    // Three pixels of three bytes with no alignment added, so the two rows take 18 bytes.
    EXPECT_EQ(image.pitch, 9);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(image.pixels()[i], 0);
    image.set_color_key(5);
    image.clip_enabled = 1;
    // Recreating must drop the colour key set above and widen the clip rectangle to the new size.
    image.recreate(4, 4, PelFmt(code_rgba8888));
    EXPECT_EQ(image.key_enabled, 0);
    EXPECT_EQ(image.clip, (Rect{0, 0, 4, 4}));
    EXPECT_EQ(image.pitch, 16);
}

TEST(Image, GetPixelByFormat)
{
    ImageRow x8;
    x8.recreate(2, 2, PelFmt(code_rgbx8888));
    set_pixel(x8, 1, 1, 0xAB123456);
    EXPECT_EQ(x8.get_pixel(1, 1), 0x00123456u);
    ImageRow a8;
    a8.recreate(2, 2, PelFmt(code_rgba8888));
    set_pixel(a8, 0, 1, 0xAB123456);
    EXPECT_EQ(a8.get_pixel(0, 1), 0xAB123456u);
    // Coordinates outside the image read as zero instead of touching memory.
    EXPECT_EQ(a8.get_pixel(2, 0), 0u);
    EXPECT_EQ(a8.get_pixel(-1, 0), 0u);
    ImageRow i8;
    i8.recreate(2, 1, PelFmt(code_index8));
    set_pixel(i8, 1, 0, 7);
    EXPECT_EQ(i8.get_pixel(1, 0), 7u);
}

TEST(Image, OpaqueBounds)
{
    ImageRow image;
    image.recreate(7, 5, PelFmt(code_rgb565));
    image.fill(0x1234);
    image.set_color_key(0x1234);
    Rect r;
    // Each pixel has the key colour, so nothing is opaque and the result is the zero rectangle.
    EXPECT_EQ(*image.get_opaque_bounds(&r), (Rect{0, 0, 0, 0}));
    set_pixel(image, 3, 2, 0x1235);
    set_pixel(image, 5, 4, 0);
    // The opaque pixels are (3,2) and (5,4). Left and top are inclusive, right and bottom are one
    // past, hence 6 and 5. Black counts as opaque because only the key is left out.
    EXPECT_EQ(*image.get_opaque_bounds(&r), (Rect{3, 2, 6, 5}));

    ImageRow x5551;
    x5551.recreate(3, 3, PelFmt(code_rgbx5551));
    // Here the key field is set directly. It differs from the fill colour 0x9111 only in the
    // filler bit, and the comparison has to ignore that bit.
    x5551.key = 0x1111;
    x5551.fill(0x9111);
    EXPECT_EQ(*x5551.get_opaque_bounds(&r), (Rect{0, 0, 0, 0}));

    ImageRow a8;
    a8.recreate(4, 3, PelFmt(code_rgba8888));
    // In a format with alpha the key does not make pixels transparent: they match it exactly and
    // still count, and an alpha of 1 is enough.
    a8.fill(0x01000000);
    a8.set_color_key(0x01000000);
    EXPECT_EQ(*a8.get_opaque_bounds(&r), (Rect{0, 0, 4, 3}));

    ImageRow none;
    // An image without pixels leaves the caller's rectangle as it was.
    Rect untouched{1, 2, 3, 4};
    EXPECT_EQ(*none.get_opaque_bounds(&untouched), (Rect{1, 2, 3, 4}));
}

// The clone keeps the key-coloured pixels too, although it does not take the key.
TEST(Image, CloneCopiesPixelsButNotKeyOrClip)
{
    ImageRow image;
    image.recreate(3, 2, PelFmt(code_rgb565));
    for (int i = 0; i < 6; ++i)
        set_pixel(image, i % 3, i / 3, uint32_t(i * 1000 + 1));
    // The first pixel holds 0 * 1000 + 1, which is the key.
    image.set_color_key(1);
    auto copy = image.clone();
    auto& row = static_cast<ImageRow&>(*copy);
    EXPECT_EQ(row.key_enabled, 0);
    EXPECT_EQ(row.width, 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(raw_pixel(row, i % 3, i / 3), uint32_t(i * 1000 + 1));
}

TEST(Image, CopyHonoursDestinationClip)
{
    ImageRow src, dst;
    src.recreate(10, 10, PelFmt(code_rgbx8888));
    dst.recreate(10, 10, PelFmt(code_rgbx8888));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            set_pixel(src, x, y, uint32_t(y * 10 + x + 1));
    // Source values start at 1, so a zero in the result can only be a pixel that was not written.
    dst.clip_enabled = 1;
    dst.clip = Rect{4, 0, 10, 10};
    dst.copy(0, 0, src);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(raw_pixel(dst, x, y), x < 4 ? 0u : uint32_t(y * 10 + x + 1));
}

// A caller's rectangles that reach past either image are cut at the entry, never written past.
TEST(Image, UnclippedRectanglesAreCutToBothImages)
{
    reference::PaddedImage src, dst;
    src.recreate(6, 5, PelFmt(code_rgb565));
    dst.recreate(4, 4, PelFmt(code_rgb565));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            src.set(x, y, uint32_t(0x100 * y + x + 1));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            dst.set(x, y, 0);
    // The source is cut to columns 0 to 5 and rows 1 to 4. Cutting two columns off the left moves
    // the destination from -1 to 1 as well; without that shift the picture would slide sideways.
    Rect s{-2, 1, 9, 9};
    dst.copy(-1, 2, src, &s);
    EXPECT_TRUE(dst.padding_intact());
    // Source column 0 lands at destination column 1, source row 1 at destination row 2.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint32_t want = (y >= 2 && x >= 1) ? uint32_t(0x100 * (y - 1) + (x - 1) + 1) : 0u;
            EXPECT_EQ(dst.pixel(x, y), want) << x << "," << y;
        }
    Rect far{100, 100, 200, 200};
    dst.fill(0xFFFF, &far);
    Rect wide{-5, -5, 50, 2};
    dst.fill(0x7777, &wide);
    EXPECT_TRUE(dst.padding_intact());
    EXPECT_EQ(dst.pixel(3, 1), 0x7777u);
    // Row 2 lies just below the fill and still holds the copied pixel: source column 2, row 1, so
    // 0x100 + 2 + 1.
    EXPECT_EQ(dst.pixel(3, 2), 0x103u);
    EXPECT_EQ(dst.locks, dst.unlocks);
    EXPECT_EQ(src.locks, src.unlocks);
}

TEST(ImageContext, OneContextAndNotImplementedCombinations)
{
    ImageRow a, b;
    EXPECT_EQ(&a.get_context(), &b.get_context());
    // Releasing null must be harmless, and the shared context has to go on working for the calls
    // below.
    a.get_context().release(nullptr);

    uint8_t colours[4] = {1, 2, 3, 4};
    Palette palette(code_rgbx8888, 1, colours);
    ImageRow indexed;
    indexed.recreate(2, 2, PelFmt(code_index8, &palette));
    EXPECT_THROW(indexed.fill(9), orvel::Exception);
    // EXPECT_THROW checks only the type, so the call is made again to read the message.
    try {
        indexed.fill(9);
    } catch (const orvel::Exception& e) {
        EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
    }
    EXPECT_EQ(indexed.pixels()[0], 0);

    for (int32_t code : {code_index8, code_raw16, code_raw32, code_raw16b}) {
        ImageRow raw;
        raw.recreate(2, 2, PelFmt(code));
        EXPECT_THROW(raw.fill(1), orvel::Exception) << code;
        ImageRow colour;
        colour.recreate(2, 2, PelFmt(code_rgb565));
        // A source without layout into a colour image.
        EXPECT_THROW(colour.copy(0, 0, raw), orvel::Exception) << code;
        auto op = colour.get_context().create_alpha_k(128);
        EXPECT_THROW(raw.apply_binary(nullptr, colour, nullptr, *op), orvel::Exception) << code;
    }
    // A copy into an index image from a colour image changes nothing; into raw codes nothing.
    ImageRow colour;
    colour.recreate(2, 2, PelFmt(code_rgb565));
    colour.fill(0xFFFF);
    ImageRow index_dst;
    index_dst.recreate(2, 2, PelFmt(code_index8));
    // This direction does nothing silently, while copying from an index or raw image into a colour
    // image throws.
    index_dst.copy(0, 0, colour);
    EXPECT_EQ(index_dst.pixels()[0], 0);
    ImageRow raw32;
    raw32.recreate(2, 2, PelFmt(code_raw32));
    raw32.copy(0, 0, colour);
    EXPECT_EQ(raw32.pixels()[0], 0);
}

TEST(ImageContext, IndexCopyKeyedOnLowByte)
{
    ImageRow src, dst;
    src.recreate(4, 1, PelFmt(code_index8));
    dst.recreate(4, 1, PelFmt(code_index8));
    uint8_t values[4] = {5, 6, 5, 7};
    std::memcpy(src.pixels(), values, 4);
    std::memset(dst.pixels(), 9, 4);
    // Indices are one byte, so only the low byte of the key, 5, is compared. The first and third
    // pixels are skipped and keep their 9.
    src.set_color_key(0x105);
    dst.copy(0, 0, src);
    EXPECT_EQ(dst.pixels()[0], 9);
    EXPECT_EQ(dst.pixels()[1], 6);
    EXPECT_EQ(dst.pixels()[2], 9);
    EXPECT_EQ(dst.pixels()[3], 7);
    src.clear_color_key();
    auto draw = dst.get_context().create_draw();
    dst.apply_binary(nullptr, src, nullptr, *draw);
    EXPECT_EQ(dst.pixels()[0], 5);
}

namespace {

// A source whose read locks fail, as a lost device's surfaces do.
class FailingSource : public reference::PaddedImage
{
public:
    void do_lock(Lock& lock, const Rect* rect, int32_t mode) override
    {
        // Throws before the base class is reached, so a failed lock is not counted. Other lock
        // modes work as usual.
        if (mode == lock_read)
            throw std::runtime_error("lock failed");
        PaddedImage::do_lock(lock, rect, mode);
    }
};

} // namespace

TEST(Image, FailedSourceLockReleasesTheDestination)
{
    FailingSource src;
    src.recreate(4, 4, PelFmt(code_rgb565));
    reference::PaddedImage dst;
    dst.recreate(4, 4, PelFmt(code_rgba8888));
    // Only the difference from this count matters. The destination is locked once, the source then
    // fails, and the destination lock must still be undone as the exception passes.
    int locks = dst.locks;
    EXPECT_THROW(dst.copy(0, 0, src), std::runtime_error);
    EXPECT_EQ(dst.locks, locks + 1);
    EXPECT_EQ(dst.unlocks, dst.locks);
    ImageRow target;
    EXPECT_THROW(target.resize(src, 2, 2, 1), std::runtime_error);
    // The target already has its new size when the source fails, and it is not set back.
    EXPECT_EQ(target.width, 2);
}

// Source and destination in one image: each pixel is read just before its destination is written,
// left to right and top to bottom, also where the rectangles overlap.
TEST(Image, OverlappingCopyWithinOneImage)
{
    for (int32_t code : {code_rgba8888, code_rgb565}) {
        ImageRow image;
        image.recreate(12, 2, PelFmt(code));
        for (int x = 0; x < 12; ++x)
            set_pixel(image, x, 0, uint32_t(x + 1));
        // Ten pixels move right by two. Column 2 takes the 1 from column 0, and column 4 then
        // reads column 2, which is already 1, so the row becomes 1, 2, 1, 2 to its end. A copy
        // that buffered the row first would give 1, 2, 1, 2, 3, 4 instead.
        Rect s{0, 0, 10, 1};
        image.copy(2, 0, image, &s);
        // Reading ahead of the writes smears the first two pixels along the row.
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(raw_pixel(image, x, 0), uint32_t(x % 2 + 1)) << code << " " << x;
    }
}

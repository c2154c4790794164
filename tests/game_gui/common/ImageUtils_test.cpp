// Pixel tests, derived images, alpha masks, PNG saving and names that end
// in a number.

#include "game/gui/common/ImageUtils.h"
#include "game/gui/common/NameNumbers.h"

#include "kiln/graphics/MemoryImage.h"
#include "orvel/TextConvert.h"
#include "tests/ExternalTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace orvel::kiln_game;
using orvel::math::Point2;
using Image = boost::shared_ptr<Kiln::MemoryImage>;

// Builds the small ARGB pictures the tests work on. The bits run row by row from the top left and
// must hold w * h values; pixel() reads them back in the same order, so expectations can be
// written as plain 0xAARRGGBB numbers.
Image make(int w, int h, const std::vector<uint32_t>& bits)
{
    auto image = Image(new Kiln::MemoryImage());
    image->SetBits(bits.data(), w, h, true);
    return image;
}

Image filled(int w, int h, uint32_t argb)
{
    return make(w, h, std::vector<uint32_t>(size_t(w * h), argb));
}

uint32_t pixel(const Image& image, int x, int y)
{
    // There is no range check here: x and y must lie inside the image.
    return image->GetBits()[y * image->GetWidth() + x];
}

TEST(NameNumbers, TrailingNumbersAreCutWithTheirUnderscore)
{
    const struct
    {
        const char* text;
        bool found;
        int number;
        const char* stripped;
        // "?" stands for a separator that was not written, because the loop seeds the variable
        // with it. A number without an underscore does write one, the empty text.
        const char* separator;
    } cases[] = {
        {"page_12", true, 12, "page", "_"}, {"a7", true, 7, "a", ""},     {"text_3", true, 3, "text", "_"},
        {"text3", true, 3, "text", ""},     {"12", false, -1, "12", "?"}, {"page", false, -1, "page", "?"},
        {"", false, -1, "", "?"},           {"text_", false, -1, "text_", "?"}, {"42", false, -1, "42", "?"},
        {"x99999999999", true, 2147483647, "x", ""},
    };
    // A number counts if some name is left before it, so "12" and "42" are not found and stay
    // whole, and neither is "text_", which has no digits. A number too large for an int stops at
    // 2147483647 instead of wrapping.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Seeded with -1 so that the rows without a number show that the output is left alone.
        int number = -1;
        EXPECT_EQ(parse_trailing_number(c.text, &number), c.found);
        EXPECT_EQ(number, c.number);
        // The number is optional: a null pointer just asks whether there is one.
        EXPECT_EQ(parse_trailing_number(c.text, nullptr), c.found);
        std::string name = c.text, separator = "?";
        split_trailing_number(name, separator);
        EXPECT_EQ(name, c.stripped);
        EXPECT_EQ(separator, c.separator);
        name = c.text;
        strip_trailing_number(name);
        EXPECT_EQ(name, c.stripped);
    }
    EXPECT_EQ(orvel::narrow(L"page"), "page");
}

TEST(ImageUtils, PixelTestsAndShapes)
{
    // 3 x 2: the middle column is transparent.
    Image shape = make(3, 2, {0xFF000000, 0x00FFFFFF, 0x01000000, 0xFF000000, 0x00000000, 0x80000000});
    // An alpha of 1 already counts as opaque, as (2, 0) shows. Points beyond any of the four sides
    // count as transparent, so callers need not clip first.
    const struct
    {
        int x, y;
        bool opaque;
    } cases[] = {{0, 0, true}, {1, 0, false}, {2, 0, true}, {2, 1, true},
                 {-1, 0, false}, {0, -1, false}, {3, 0, false}, {0, 2, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(is_opaque_at(shape.get(), Point2<int>(c.x, c.y)), c.opaque) << c.x << "," << c.y;
        EXPECT_EQ(is_transparent_at(shape.get(), Point2<int>(c.x, c.y)), !c.opaque) << c.x << "," << c.y;
    }

    Image dot = make(1, 1, {0xFF000000});
    Image clear = make(2, 2, {0, 0, 0, 0});
    // Rectangles that only touch give false.
    EXPECT_FALSE(image_within_shape(Point2<int>(10, 10), Point2<int>(13, 10), shape.get(), dot.get()));
    // The shape's rows are 10 and 11, so a dot at y = 12 lies just below it.
    EXPECT_FALSE(image_within_shape(Point2<int>(10, 10), Point2<int>(10, 12), shape.get(), dot.get()));
    // The dot lands on shape pixel (2, 1), whose alpha is 0x80.
    EXPECT_TRUE(image_within_shape(Point2<int>(10, 10), Point2<int>(12, 11), shape.get(), dot.get()));
    // Here it lands on (1, 1) in the transparent middle column, so an opaque pixel has no shape
    // under it.
    EXPECT_FALSE(image_within_shape(Point2<int>(10, 10), Point2<int>(11, 11), shape.get(), dot.get()));
    // The clear image covers that column too, but it has no opaque pixel that would need support.
    EXPECT_TRUE(image_within_shape(Point2<int>(10, 10), Point2<int>(10, 10), shape.get(), clear.get()));
    // The part of the second image outside the first does not matter.
    EXPECT_TRUE(image_within_shape(Point2<int>(0, 0), Point2<int>(-1, -1), shape.get(),
                                   make(2, 2, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}).get()));
}

TEST(ImageUtils, DesaturatingSoftSpotsAndMasks)
{
    Image colours = make(2, 1, {0x80102030, 0xFF0A0B0F});
    // Strength 0 gives back the same colours, strength 1 full grey. Alpha is kept in both cases.
    Image copy = make_desaturated_image(colours.get(), 0);
    EXPECT_EQ(pixel(copy, 0, 0), 0x80102030u);
    EXPECT_EQ(pixel(copy, 1, 0), 0xFF0A0B0Fu);
    Image grey = make_desaturated_image(colours.get(), 1);
    // (16 + 32 + 48) / 3 = 32; (10 + 11 + 15) / 3 = 12.
    EXPECT_EQ(pixel(grey, 0, 0), 0x80202020u);
    EXPECT_EQ(pixel(grey, 1, 0), 0xFF0C0C0Cu);
    Image half = make_desaturated_image(colours.get(), 0.5f);
    // 16 + 8, 32 + 0, 48 - 8; 10 + 1, 11 + 0.5 -> 12, 15 - 1.5 -> 15 - 2 (the step rounds away from zero).
    EXPECT_EQ(pixel(half, 0, 0), 0x80182028u);
    EXPECT_EQ(pixel(half, 1, 0), 0xFF0B0C0Du);

    // The radius is 10, so the image is 20 wide and its centre is pixel (10, 10). The corner (0,
    // 0) is about 14 pixels away and (19, 19) about 12.7, both beyond the radius and so fully
    // clear.
    Image spot = make_soft_spot_image(Kiln::Color(255, 0, 0, 255), 10);
    ASSERT_EQ(spot->GetWidth(), 20);
    ASSERT_EQ(spot->GetHeight(), 20);
    EXPECT_EQ(pixel(spot, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(pixel(spot, 0, 0), 0u);
    EXPECT_EQ(pixel(spot, 19, 19), 0u);
    // Five pixels from the centre: f = 0.5.
    EXPECT_EQ(pixel(spot, 15, 10) >> 24, 128u);
    // A zero radius gives an image of no width, not a null pointer.
    EXPECT_EQ(make_soft_spot_image(Kiln::Color(1, 2, 3), 0)->GetWidth(), 0);

    const struct
    {
        int mode;
        // t is the target's alpha, k the mask's. Mode 0 multiplies: 200 * 128 / 255 = 100. Mode 1
        // adds and stops at 255: 200 + 100 gives 255, 20 + 100 gives 120. Mode 2 subtracts and
        // stops at 0: 50 - 100 gives 0, 150 - 100 gives 50. Mode 3 takes the mask's alpha, and in
        // the row for mode 4 the target's 50 stays.
        uint32_t t, k, result;
    } masks[] = {{0, 200, 128, 100}, {1, 200, 100, 255}, {1, 20, 100, 120}, {2, 50, 100, 0},
                 {2, 150, 100, 50},  {3, 50, 7, 7},      {4, 50, 100, 50}};
    for (const auto& c : masks) {
        SCOPED_TRACE(c.mode);
        Image target = filled(3, 3, (c.t << 24) | 0x123456);
        Image mask = filled(2, 2, c.k << 24);
        // At (2, -1) the 2 x 2 mask covers columns 2 and 3 and rows -1 and 0, so it meets the
        // target in pixel (2, 0) alone. The neighbours at (1, 0) and (2, 1) must keep their alpha,
        // and the colour bits stay in all three.
        apply_alpha_mask(target.get(), mask.get(), Point2<int>(2, -1), c.mode);
        EXPECT_EQ(pixel(target, 2, 0), (c.result << 24) | 0x123456);
        EXPECT_EQ(pixel(target, 1, 0), (c.t << 24) | 0x123456);
        EXPECT_EQ(pixel(target, 2, 1), (c.t << 24) | 0x123456);
    }
}

TEST(ImageUtils, GlowLayersFollowTheShapeEdge)
{
    // A 6 x 6 image with an opaque 2 x 2 block in the middle and one faint pixel.
    std::vector<uint32_t> bits(36, 0);
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            bits[size_t(y * 6 + x)] = 0xFF808080;
    // Alpha 0x10 is 16, far below the 128 passed to most calls below, so this pixel is not part of
    // the shape there.
    bits[0] = 0x10FFFFFF;
    Image image = make(6, 6, bits);
    const Kiln::Color blue(0, 0, 255, 255);

    Point2<int> offset(99, 99);
    // An outer glow of size 2 needs a margin of 2 on each side: the width grows from 6 to 10 and
    // the offset becomes (-2, -2), which keeps the glow aligned with its source.
    Image outside = make_glow_image(image.get(), blue, 1, 128, 2, false, &offset);
    EXPECT_EQ(offset, Point2<int>(-2, -2));
    ASSERT_EQ(outside->GetWidth(), 10);
    // Around the block, never on it.
    EXPECT_EQ(pixel(outside, 2 + 3, 2 + 3), 0u);
    // The leading 2 is the margin, so this is source pixel (1, 2), directly left of the block.
    EXPECT_GT(pixel(outside, 2 + 1, 2 + 2) >> 24, 0u);
    EXPECT_EQ(pixel(outside, 2 + 1, 2 + 2) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(pixel(outside, 0, 0), 0u);

    offset = Point2<int>(99, 99);
    Image inside = make_glow_image(image.get(), blue, 0, 128, 2, true, &offset);
    // The inner glow needs no margin, and this call does not write the offset: the seeded value is
    // still there.
    EXPECT_EQ(offset, Point2<int>(99, 99));
    ASSERT_EQ(inside->GetWidth(), 6);
    // Only on the block; the faint pixel is recoloured with its alpha kept.
    EXPECT_GT(pixel(inside, 2, 2) >> 24, 0u);
    EXPECT_EQ(pixel(inside, 1, 2), 0u);
    EXPECT_EQ(pixel(inside, 0, 0), 0x100000FFu);

    // Mode 2 glows on both sides of the edge. The offset pointer may be null.
    Image both = make_glow_image(image.get(), blue, 2, 128, 2, false, nullptr);
    EXPECT_GT(pixel(both, 2 + 1, 2 + 2) >> 24, 0u);
    EXPECT_GT(pixel(both, 2 + 2, 2 + 2) >> 24, 0u);

    // With 0 in place of 128 the corner, clear in the first glow, turns solid blue.
    Image everything = make_glow_image(image.get(), blue, 1, 0, 2, false, nullptr);
    EXPECT_EQ(pixel(everything, 0, 0), 0xFF0000FFu);
    // Size 0 adds no margin and draws nothing, even on the block.
    Image none = make_glow_image(image.get(), blue, 2, 128, 0, false, nullptr);
    EXPECT_EQ(none->GetWidth(), 6);
    EXPECT_EQ(pixel(none, 2, 2), 0u);
}

TEST(ImageUtils, SavedPngReadsBackWithImageMagick)
{
    const fs::path folder = fs::temp_directory_path() / ("game_png_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // None of these folders exist yet, so saving has to create the whole chain.
    const std::string path = (folder / "deep" / "er" / "spot.png").string();
    // Radius 4 gives an 8 x 8 picture with its centre at (4, 4), the size and pixel asked for
    // below.
    Image spot = make_soft_spot_image(Kiln::Color(255, 0, 0, 255), 4);
    ASSERT_TRUE(save_image_file(path, spot.get()));
    ASSERT_TRUE(fs::exists(path));
    // An independent reader sees the size and the centre pixel.
    const std::string convert = external_tool::imagemagick_convert();
    // A missing tool fails the test instead of skipping it.
    ASSERT_FALSE(convert.empty()) << external_tool::imagemagick_missing;
    int status = -1;
    const std::string answer = external_tool::output_of(
        external_tool::quoted(convert) + " " + external_tool::quoted(path) +
            " -format '%w %h %[pixel:p{4,4}]' info: 2>/dev/null",
        &status);
    EXPECT_EQ(status, 0) << convert;
    EXPECT_EQ(answer.substr(0, 4), "8 8 ");
    // Just the three channel values are searched for, so the colour notation around them does not
    // matter.
    EXPECT_NE(answer.find("255,0,0"), std::string::npos) << answer;
    fs::remove_all(folder);
    // A null image is refused with false.
    EXPECT_FALSE(save_image_file(path, nullptr));
}

} // namespace

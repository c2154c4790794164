// The painting's picture box: transparent around the picture, the picture
// moved and scaled, cut at the box's edges.

#include "sun_vale/info/TrophyImageBox.h"

#include "kiln/graphics/MemoryImage.h"
#include "tests/sun_vale/characters/CharacterFixtures.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <cstdlib>

namespace sun_vale_test {

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The tests build boxes with make_image_box and read single pixels back, checking alpha for clear
// places and colour for covered ones. Pixels lie row by row, so in a box 10 wide (2, 3) is index 3
// * 10 + 2 = 32.
std::uint32_t image_box_at(Kiln::MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x];
}

// Opaque and the colour within the drawing's rounding of a full opacity.
bool image_box_is(std::uint32_t pixel, std::uint32_t argb)
{
    if ((pixel >> 24) != 0xffu)
        return false;
    // Each of the three colour bytes may be off by up to 2, so a full 0xff passes from 0xfd
    // upwards; alpha has no such margin.
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xffu) - int((argb >> shift) & 0xffu)) > 2)
            return false;
    return true;
}

TEST(TrophyImageBox, ThePictureStandsAtItsOffsetAndScale)
{
    const auto picture = character_test::solid_picture(4, 4, 0xffff0000u);
    struct Case
    {
        float scale;
        int last; // last covered column and row offset from the offset
    };
    // The 4 pixel picture covers 4, 8 or 2 pixels, so its last column lies 3, 7 or 1 past the
    // offset. The box itself stays 10 by 12 at each scale.
    for (const Case c : {Case{1.0f, 3}, Case{2.0f, 7}, Case{0.5f, 1}}) {
        const auto box = sv::make_image_box({10, 12}, {2, 3}, picture.get(), c.scale);
        ASSERT_TRUE(box);
        ASSERT_EQ(box->GetWidth(), 10);
        ASSERT_EQ(box->GetHeight(), 12);
        EXPECT_EQ(image_box_at(*box, 0, 0) >> 24, 0u) << c.scale;
        EXPECT_EQ(image_box_at(*box, 1, 3) >> 24, 0u) << c.scale;
        EXPECT_TRUE(image_box_is(image_box_at(*box, 2, 3), 0xffff0000u)) << c.scale;
        EXPECT_TRUE(image_box_is(image_box_at(*box, 2 + c.last, 3 + c.last), 0xffff0000u)) << c.scale;
        EXPECT_EQ(image_box_at(*box, 3 + c.last, 3 + c.last) >> 24, 0u) << c.scale;
        EXPECT_EQ(image_box_at(*box, 2 + c.last, 4 + c.last) >> 24, 0u) << c.scale;
    }
}

TEST(TrophyImageBox, APictureLargerThanTheBoxIsCut)
{
    const auto picture = character_test::solid_picture(20, 20, 0xff00ff00u);
    // At offset -3 the 20 pixel picture reaches from -3 to 16 and so covers the whole 6 by 5 box;
    // both opposite corners must be filled.
    const auto box = sv::make_image_box({6, 5}, {-3, -3}, picture.get(), 1.0f);
    ASSERT_TRUE(box);
    EXPECT_TRUE(image_box_is(image_box_at(*box, 0, 0), 0xff00ff00u));
    EXPECT_TRUE(image_box_is(image_box_at(*box, 5, 4), 0xff00ff00u));
}

TEST(TrophyImageBox, NoPictureLeavesItTransparentAndNoSizeMakesNothing)
{
    const auto box = sv::make_image_box({3, 3}, {0, 0}, nullptr, 1.0f);
    ASSERT_TRUE(box);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image_box_at(*box, x, y) >> 24, 0u);
    // A width of 0 gives a null result, unlike a missing picture, which still gives a box.
    EXPECT_FALSE(sv::make_image_box({0, 5}, {0, 0}, nullptr, 1.0f));
}

} // namespace

} // namespace sun_vale_test

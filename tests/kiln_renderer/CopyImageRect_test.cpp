#include "kiln/renderer/CopyImageRect.h"
#include "kiln/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kiln::MemoryImage;

TEST(CopyImageRect, SixteenBitLayouts)
{
    EXPECT_EQ(Kiln::ToA4R4G4B4(0xFF336699u), 0xF369u);
    EXPECT_EQ(Kiln::ToR5G6B5(0xFF336699u), 0x3333u);
}

// A 3 x 2 image of three colours, palettised, then its pixels expanded again
// beside the palette (as any read of the pixels does): the 8-bit layout
// still takes the indices, and the 32-bit one the colours.
TEST(CopyImageRect, PaletteIndicesWhilePixelsAreExpanded)
{
    const std::vector<uint32_t> colours = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u,
                                           0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu};
    MemoryImage image;
    image.SetBits(colours.data(), 3, 2, true);
    ASSERT_TRUE(image.MakePalettized());
    ASSERT_TRUE(image.GetBits());
    ASSERT_TRUE(image.GetPaletteIndices());

    // One padding byte per row, filled from the row's last index.
    std::vector<uint8_t> bytes(2 * 8, 0xEE);
    Kiln::CopyImageRectPalette8(bytes.data(), 8, image, 1, 0, 2, 2, true);
    const uint8_t* indices = image.GetPaletteIndices();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(bytes[size_t(row * 8)], indices[row * 3 + 1]);
        EXPECT_EQ(bytes[size_t(row * 8 + 1)], indices[row * 3 + 2]);
        EXPECT_EQ(bytes[size_t(row * 8 + 2)], indices[row * 3 + 2]);
        EXPECT_EQ(bytes[size_t(row * 8 + 3)], 0xEE);
    }
    EXPECT_NE(indices[1], indices[2]);

    std::vector<uint32_t> words(2 * 4, 0);
    Kiln::CopyImageRect8888(words.data(), 16, image, 1, 0, 2, 2, false);
    EXPECT_EQ(words, (std::vector<uint32_t>{0xFF00FF00u, 0xFFFF0000u, 0, 0, 0xFF0000FFu, 0xFF0000FFu, 0, 0}));
}

} // namespace

#include "kiln/renderer/CopyImageRect.h"
#include "kiln/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <random>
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

// The 16-bit layouts convert eight (SSE2) or sixteen (AVX2) pixels at a time
// where a row allows: over random pixels, rectangles and paddings every word
// equals the per-pixel rule, through both kinds of rows where the processor
// has AVX2.
void CheckSixteenBitRows(unsigned seed)
{
    std::mt19937 random(seed);
    for (int round = 0; round < 300; ++round) {
        const int w = 1 + int(random() % 60), h = 1 + int(random() % 4);
        std::vector<uint32_t> pixels(size_t(w) * size_t(h));
        for (uint32_t& p : pixels)
            p = uint32_t(random());
        MemoryImage image;
        image.SetBits(pixels.data(), w, h, true);
        const int x = int(random() % uint32_t(w)), y = int(random() % uint32_t(h));
        const int cw = 1 + int(random() % uint32_t(w - x)), ch = 1 + int(random() % uint32_t(h - y));
        const bool pad = random() % 2 == 0;
        const int pitch = 2 * (cw + 1) + 2 * int(random() % 3);
        for (bool four : {true, false}) {
            std::vector<uint16_t> out(size_t(pitch / 2) * size_t(ch), 0xEEEE);
            if (four)
                Kiln::CopyImageRect4444(out.data(), pitch, image, x, y, cw, ch, pad);
            else
                Kiln::CopyImageRect565(out.data(), pitch, image, x, y, cw, ch, pad);
            for (int row = 0; row < ch; ++row)
                for (int col = 0; col < pitch / 2; ++col) {
                    uint16_t want = 0xEEEE;
                    int from = col < cw ? col : (pad && col == cw ? cw - 1 : -1);
                    if (from >= 0) {
                        uint32_t p = pixels[size_t(y + row) * size_t(w) + size_t(x + from)];
                        want = four ? Kiln::ToA4R4G4B4(p) : Kiln::ToR5G6B5(p);
                    }
                    ASSERT_EQ(out[size_t(row) * size_t(pitch / 2) + size_t(col)], want)
                        << "round " << round << " row " << row << " col " << col;
                }
        }
    }
}

TEST(CopyImageRect, SixteenBitRowsMatchThePixelRule)
{
    bool& avx2 = Kiln::detail::UseAvx2Rows();
    const bool had = avx2;
    avx2 = false;
    CheckSixteenBitRows(16);
    if (had) {
        avx2 = true;
        CheckSixteenBitRows(17);
    }
    avx2 = had;
}

} // namespace

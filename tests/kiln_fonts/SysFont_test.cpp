#include "kiln/fonts/FontData.h"
#include "kiln/fonts/ImageFont.h"
#include "kiln/fonts/SysFont.h"

#include "kiln/graphics/Graphics.h"

#include "FontFixtures.h"

#include <gtest/gtest.h>

namespace {

using Kiln::SysFont;

TEST(SysFont, MeasuresLatinAndCyrillicFromDejaVuStably)
{
    SysFont font(nullptr, "DejaVu Sans", 12, 204, false, false, false);
    // 12 points at 96 pixels per inch: a 16-pixel character height, so the
    // cell (ascent plus descent) is a little taller.
    EXPECT_GE(font.GetHeight(), 16);
    EXPECT_LE(font.GetHeight(), 22);
    EXPECT_GT(font.GetAscent(), 10);
    EXPECT_LT(font.GetAscent(), font.GetHeight());
    EXPECT_EQ(font.GetAscentPadding(), 0);
    EXPECT_EQ(font.StringWidth(L""), 0);

    const std::wstring latin = L"The quick brown fox";
    const std::wstring cyrillic = L"\x0421\x044A\x0435\x0448\x044C \x0436\x0435";
    const int latinWidth = font.StringWidth(latin);
    const int cyrillicWidth = font.StringWidth(cyrillic);
    // The figures DejaVu Sans (Debian's fonts-dejavu-core) gives, so that a
    // change of measuring shows here and not as a layout shifted in a game.
    EXPECT_EQ(font.GetAscent(), 15);
    EXPECT_EQ(font.GetHeight(), 19);
    EXPECT_EQ(latinWidth, 162);
    EXPECT_EQ(cyrillicWidth, 85);
    EXPECT_GT(latinWidth, 100);
    EXPECT_LT(latinWidth, 250);
    EXPECT_GT(cyrillicWidth, 40);
    SysFont again(nullptr, "DejaVu Sans", 12, 204, false, false, false);
    EXPECT_EQ(again.StringWidth(latin), latinWidth);
    EXPECT_EQ(again.StringWidth(cyrillic), cyrillicWidth);
    EXPECT_EQ(font.StringWidth(L"ab"), font.CharWidth(L'a') + font.CharWidth(L'b'));

    SysFont bold(nullptr, "DejaVu Sans", 12, 204, true, false, false);
    EXPECT_GT(bold.StringWidth(latin), latinWidth);
}

TEST(SysFont, CourierNewIsMonospacedAndArialIsNot)
{
    SysFont courier(nullptr, "Courier New", 12, 204, false, false, false);
    EXPECT_GT(courier.CharWidth(L'i'), 0);
    EXPECT_EQ(courier.CharWidth(L'i'), courier.CharWidth(L'W'));
    EXPECT_EQ(courier.CharWidth(L'.'), courier.CharWidth(L'M'));
    SysFont arial(nullptr, "Arial", 12, 204, false, false, false);
    EXPECT_LT(arial.CharWidth(L'i'), arial.CharWidth(L'W'));
    SysFont unknown(nullptr, "No Such Face Anywhere", 12, 204, false, false, false);
    EXPECT_GT(unknown.StringWidth(L"abc"), 0); // DejaVu stands in
}

TEST(SysFont, BakesItsGlyphsOnTheFirstDrawAndDrawsThem)
{
    SysFont font(nullptr, "DejaVu Sans", 12, 204, false, false, false);
    EXPECT_EQ(font.GetImageFont(), nullptr);
    auto target = font_test::Sheet(200, 40, 0);
    Kiln::Graphics g(target.get());
    font.DrawString(&g, 5, 25, L"Hi \x0416", Kiln::Color(255, 255, 255, 255), Kiln::Rect());
    Kiln::ImageFont* baked = font.GetImageFont();
    ASSERT_NE(baked, nullptr);
    // The baked font advances exactly as the system font measures.
    EXPECT_EQ(baked->StringWidth(L"Hi \x0416"), font.StringWidth(L"Hi \x0416"));
    EXPECT_EQ(baked->GetAscent(), font.GetAscent());
    EXPECT_EQ(baked->GetHeight(), font.GetHeight());
    font.DrawString(&g, 5, 25, L"x", Kiln::Color(), Kiln::Rect());
    EXPECT_EQ(font.GetImageFont(), baked);

    // Ink lies within the text's box and above the baseline's descent.
    int inked = 0;
    const int right = 5 + font.StringWidth(L"Hi \x0416");
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (target->GetBits()[y * 200 + x] >> 24) {
                ++inked;
                EXPECT_GE(x, 4);
                EXPECT_LE(x, right + 1);
                EXPECT_GE(y, 25 - font.GetAscent());
                EXPECT_LT(y, 25 - font.GetAscent() + font.GetHeight());
            }
    EXPECT_GT(inked, 40);

    std::unique_ptr<Kiln::Font> copy(font.Duplicate());
    auto* sysCopy = dynamic_cast<SysFont*>(copy.get());
    ASSERT_NE(sysCopy, nullptr);
    EXPECT_EQ(sysCopy->GetImageFont(), nullptr);
    EXPECT_EQ(copy->GetHeight(), font.GetHeight());
    EXPECT_EQ(copy->StringWidth(L"Hi"), font.StringWidth(L"Hi"));

    // A character beyond the baked pages draws as page 0's of its low byte.
    EXPECT_EQ(baked->CharWidth(wchar_t(0x2048)), baked->CharWidth(wchar_t(0x48)));
}

} // namespace

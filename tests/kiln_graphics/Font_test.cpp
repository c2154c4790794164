/*
 * Checks the metrics and character widths that the Font base class works out for itself. A small
 * subclass supplies only StringWidth and Duplicate, so the other results come from the base and
 * the public metric fields.
 */
#include "kiln/graphics/Font.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Measures only through StringWidth, as the base's other widths rely on it.
class WidthFont : public Kiln::Font
{
public:
    // "A" gets a width of its own, so a character width not taken from StringWidth would show.
    int StringWidth(const std::wstring& text) override { return text == L"A" ? 7 : 3 * int(text.size()); }
    Kiln::Font* Duplicate() override { return new WidthFont(*this); }
};

TEST(Font, MetricsDeriveFromHeightAscentAndOffset)
{
    WidthFont font;
    EXPECT_EQ(font.GetHeight(), 0);
    EXPECT_EQ(font.GetLineSpacing(), 0);
    font.mHeight = 20;
    font.mAscent = 15;
    font.mLineSpacingOffset = 4;
    font.mAscentPadding = 2;
    // Descent is height less ascent, 20 - 15, and line spacing is height plus offset, 20 + 4.
    EXPECT_EQ(font.GetDescent(), 5);
    EXPECT_EQ(font.GetLineSpacing(), 24);
    EXPECT_EQ(font.GetLineSpacingOffset(), 4);
    EXPECT_EQ(font.GetAscentPadding(), 2);
    EXPECT_EQ(font.GetMemorySize(), 20);
}

TEST(Font, CharacterWidthsComeFromStringWidth)
{
    WidthFont font;
    EXPECT_EQ(font.CharWidth(L'A'), 7);
    EXPECT_EQ(font.CharWidthKern(L'A', L'V'), font.CharWidth(L'A'));
    EXPECT_EQ(font.CharWidthKern(L'x', 0), 3);
    // Duplicate hands back a new object that the caller owns.
    std::unique_ptr<Kiln::Font> copy(font.Duplicate());
    EXPECT_EQ(copy->StringWidth(L"ab"), 6);
}

} // namespace

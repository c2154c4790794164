/*
 * Checks the text drawing of Graphics: strings with colour codes between carets, and text wrapped
 * to a width. A fixture draws with FakeFont onto a memory image, and the font's list of calls
 * shows what was drawn, where and in which colour. Tables of cases run through one Graphics, so
 * the loops reset the colour and the recorded calls before each case. A last test feeds in
 * generated text and checks only limits that hold for every input.
 */
#include "kiln_graphics/FakeFont.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kiln::Color;
using Kiln::Rect;
using Calls = std::vector<std::string>;

// The member order matters: graphics is declared last and so destroyed first, while the image it
// draws on still exists.
class GraphicsText : public ::testing::Test
{
protected:
    GraphicsText()
    {
        image.Create(200, 200);
        graphics.reset(new Kiln::Graphics(&image));
        graphics->SetFont(font);
    }

    Kiln::MemoryImage image;
    boost::shared_ptr<font_test::FakeFont> font{new font_test::FakeFont};
    std::unique_ptr<Kiln::Graphics> graphics;
};

// One call of DrawCodedString and its result. Justification is -1 for left, 0 for centre and 1 for
// right within 101 pixels: "abc" is 30 wide and starts at 0, at (101 - 30) / 2 = 35 or at 71. A
// count of -1 runs to the end of the text, and a count that is too large is cut there. The width
// leaves out the codes and counts a doubled caret as one character when codes are on.
struct CodedCase
{
    const wchar_t* text;
    bool codes;
    int justification;
    int first;
    int count;
    int width;
    Calls calls;
};

TEST_F(GraphicsText, CodedStringColoursJustifiesAndMeasures)
{
    // A code that is never closed hides the rest of the text, so "ab^FF00" draws just "ab". Digits
    // that are not hexadecimal count as zero: G0zZ1f gives 0,0,31.
    const CodedCase cases[] = {
        {L"ab^FF0000^cd", true, -1, 0, -1, 40, {"0,5 ab 0,0,0,255", "20,5 cd 255,0,0,255"}},
        {L"a^^b", true, -1, 0, -1, 30, {"0,5 a^b 0,0,0,255"}},
        {L"a^^b", false, -1, 0, -1, 40, {"0,5 a^^b 0,0,0,255"}},
        {L"ab^FF00", true, -1, 0, -1, 20, {"0,5 ab 0,0,0,255"}},
        {L"ab^FF0000^", true, -1, 0, -1, 20, {"0,5 ab 0,0,0,255"}},
        {L"^FF0000^", false, -1, 0, -1, 80, {"0,5 ^FF0000^ 0,0,0,255"}},
        {L"abc", true, 0, 0, -1, 30, {"35,5 abc 0,0,0,255"}},
        {L"abc", true, 1, 0, -1, 30, {"71,5 abc 0,0,0,255"}},
        {L"^00FF00^abc", true, 0, 0, -1, 30, {"35,5 abc 0,255,0,255"}},
        {L"^00FF00^a^oldclr^b", true, -1, 0, -1, 20, {"0,5 a 0,255,0,255", "10,5 b 0,0,0,255"}},
        {L"^FFFFFF^a^oXXXXX^b", true, -1, 0, -1, 20, {"0,5 a 255,255,255,255", "10,5 b 0,0,0,255"}},
        {L"^G0zZ1f^a", true, -1, 0, -1, 10, {"0,5 a 0,0,31,255"}},
        {L"hello", true, -1, 1, 3, 30, {"0,5 ell 0,0,0,255"}},
        {L"hello", true, -1, 3, 99, 20, {"0,5 lo 0,0,0,255"}},
        {L"hello", true, -1, 9, 2, 0, {}},
        {L"", true, 0, 0, -1, 0, {}},
    };
    for (const CodedCase& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        font->calls.clear();
        // DrawCodedString leaves the last code's colour set, so without this reset a case would
        // start in the colour of the one before.
        graphics->SetColor(Color(0, 0, 0));
        graphics->mWriteColoredString = c.codes;
        EXPECT_EQ(graphics->DrawCodedString(c.text, 0, 5, 101, c.justification, true, c.first, c.count), c.width);
        EXPECT_EQ(font->calls, c.calls);

        // Measuring draws nothing and leaves the colour alone.
        font->calls.clear();
        EXPECT_EQ(graphics->DrawCodedString(c.text, 0, 5, 101, c.justification, false, c.first, c.count),
                  c.width);
        EXPECT_TRUE(font->calls.empty());
    }
}

TEST_F(GraphicsText, CodedStringKeepsAlphaAndUsesTheGivenOldColour)
{
    graphics->SetColor(Color(1, 2, 3, 128));
    // Codes replace red, green and blue but keep the alpha of 128. The last argument is the colour
    // that oldclr returns to, here in place of the one set above: 0x405060 is 64,80,96.
    graphics->DrawCodedString(L"^102030^a^oldclr^b", 0, 0, 0, -1, true, 0, -1, 0x00405060);
    EXPECT_EQ(font->calls, (Calls{"0,0 a 16,32,48,128", "10,0 b 64,80,96,128"}));
    EXPECT_EQ(graphics->GetColor(), Color(64, 80, 96, 128));
}

TEST_F(GraphicsText, CodedStringWithoutFontIsNothing)
{
    graphics->SetFont(boost::shared_ptr<Kiln::Font>());
    EXPECT_EQ(graphics->DrawCodedString(L"abc", 0, 0, 100, 0), 0);
    EXPECT_EQ(graphics->DrawWrappedText(Rect(0, 0, 100, 0), L"abc"), 0);
    EXPECT_EQ(graphics->WrappedTextHeight(100, L"abc"), 0);
}

// One wrapped drawing and its result. The height is 12 for each line but the last, plus 10, so
// three lines give 34, and a closing line feed counts as one more line. maxWidth can exceed the
// width: "aa bb cc" in 45 reports 50, the width of "aa bb", which no longer fitted. maxChars
// limits what is drawn but not the height, and the blank at a break uses up one character: a limit
// of 4 draws "aa" and "b".
struct WrapCase
{
    const wchar_t* text;
    int width;
    int maxChars;
    int height;
    int maxWidth;
    Calls calls;
};

// Font lines: ascent 8, descent 2, spacing 12; one line is 10 high.
TEST_F(GraphicsText, WrappedTextBreaksAtSpacesFeedsAndInsideLongWords)
{
    // A break at a run of spaces keeps all but the last on the line.
    const WrapCase cases[] = {
        {L"aa bb cc", 45, -1, 34, 50, {"5,108 aa 0,0,0,255", "5,120 bb 0,0,0,255", "5,132 cc 0,0,0,255"}},
        {L"aa   bb", 45, -1, 22, 50, {"5,108 aa   0,0,0,255", "5,120 bb 0,0,0,255"}},
        {L"abcdefgh", 35, -1, 34, 30, {"5,108 abc 0,0,0,255", "5,120 def 0,0,0,255", "5,132 gh 0,0,0,255"}},
        {L"abcdefgh", 80, -1, 10, 80, {"5,108 abcdefgh 0,0,0,255"}},
        {L"abc", 5, -1, 34, 10, {"5,108 a 0,0,0,255", "5,120 b 0,0,0,255", "5,132 c 0,0,0,255"}},
        {L"ab", 100, -1, 10, 20, {"5,108 ab 0,0,0,255"}},
        {L"ab\n", 100, -1, 22, 20, {"5,108 ab 0,0,0,255"}},
        {L"ab\ncd", 100, -1, 22, 20, {"5,108 ab 0,0,0,255", "5,120 cd 0,0,0,255"}},
        {L"ab\n\ncd", 100, -1, 34, 20, {"5,108 ab 0,0,0,255", "5,132 cd 0,0,0,255"}},
        {L"^FF0000^aa bb", 25, -1, 22, 30, {"5,108 aa 255,0,0,255", "5,120 bb 255,0,0,255"}},
        {L"a^^b", 100, -1, 10, 30, {"5,108 a^b 0,0,0,255"}},
        {L"aa bb cc", 45, 4, 34, 50, {"5,108 aa 0,0,0,255", "5,120 b 0,0,0,255"}},
        {L"", 45, -1, 0, 0, {}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        font->calls.clear();
        graphics->SetColor(Color(0, 0, 0));
        int maxWidth = -1;
        EXPECT_EQ(graphics->DrawWrappedText(Rect(5, 100, c.width, 0), c.text, -1, -1, &maxWidth, c.maxChars),
                  c.height);
        EXPECT_EQ(maxWidth, c.maxWidth);
        EXPECT_EQ(font->calls, c.calls);
        // Unlike DrawCodedString, the wrapped drawing puts the caller's colour back.
        EXPECT_EQ(graphics->GetColor(), Color(0, 0, 0));

        // WrappedTextHeight takes no character limit, so it is compared only for the cases without
        // one.
        if (c.maxChars < 0) {
            int measured = -1;
            EXPECT_EQ(graphics->WrappedTextHeight(c.width, c.text, -1, &measured), c.height);
            EXPECT_EQ(measured, c.maxWidth);
        }
    }
}

TEST_F(GraphicsText, WrappedLinesOutsideTheClipAreSkippedButCounted)
{
    // The clip is set before the translation and so stays at rows 50 to 149 of the image.
    graphics->SetClipRect(0, 50, 200, 100);
    graphics->Translate(0, 40);
    // Baselines 8, 20, 32 move to 48, 60, 72: the first is above the clip.
    // Centred: "bb" and "cc" start at (45 - 20) / 2.
    EXPECT_EQ(graphics->DrawWrappedText(Rect(0, 0, 45, 0), L"aa bb cc", 12, 0), 34);
    EXPECT_EQ(font->calls, (Calls{"12,20 bb 0,0,0,255", "12,32 cc 0,0,0,255"}));
}

TEST_F(GraphicsText, WrappedTextContinuesAnIndentedLine)
{
    // The variable goes in as the x where the first line starts and comes back as the x where the
    // last line ends. "aa" starts at 20, "bb" wraps to 0 and ends at 20. The indent counts towards
    // the widest line: 20 + 30 for "aa " gives 50.
    int last = 20;
    int maxWidth = 0;
    EXPECT_EQ(graphics->DrawWrappedText(Rect(0, 0, 45, 0), L"aa bb", 10, -1, &maxWidth, -1, &last), 20);
    EXPECT_EQ(font->calls, (Calls{"20,8 aa 0,0,0,255", "0,18 bb 0,0,0,255"}));
    EXPECT_EQ(last, 20);
    EXPECT_EQ(maxWidth, 50);

    font->calls.clear();
    last = 20;
    graphics->DrawWrappedText(Rect(0, 0, 100, 0), L"cd", 10, -1, nullptr, -1, &last);
    EXPECT_EQ(font->calls, (Calls{"20,8 cd 0,0,0,255"}));
    EXPECT_EQ(last, 40);

    graphics->DrawWrappedText(Rect(0, 0, 100, 0), L"cd\n", 10, -1, nullptr, -1, &last);
    // A closing line feed starts a new empty line, so the next text would continue at 0.
    EXPECT_EQ(last, 0);
}

TEST_F(GraphicsText, WrappedTextPaddingRaisesTheFirstBaseline)
{
    // Padding is taken from the top of the first line: the baseline moves from 8 to 5 and the
    // height from 10 to 7.
    font->mAscentPadding = 3;
    EXPECT_EQ(graphics->DrawWrappedText(Rect(0, 0, 100, 0), L"ab", 12, -1), 7);
    EXPECT_EQ(font->calls, (Calls{"0,5 ab 0,0,0,255"}));
}

// Arbitrary mixes of codes, spaces, feeds and widths stay in range, end, and
// never write more than maxChars characters.
TEST_F(GraphicsText, WrappedTextSurvivesArbitraryText)
{
    // The caret stands twice to make codes more frequent. Nine characters are listed and ten are
    // picked from: index 9 is the terminator, so texts can hold null characters too.
    const wchar_t alphabet[] = L"^^ \nab0Fo";
    // The fixed seed gives the same texts in every run. The low eight bits are dropped because
    // they repeat quickly in a generator of this kind.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int round = 0; round < 2000; ++round) {
        std::wstring text;
        const uint32_t length = next(30);
        for (uint32_t i = 0; i < length; ++i)
            text += alphabet[next(10)];
        // Widths run from -5 to 54 and limits from -5 to 34; a negative limit means none.
        const int width = int(next(60)) - 5;
        const int maxChars = int(next(40)) - 5;
        graphics->mWriteColoredString = next(2) == 0;
        font->calls.clear();
        int last = int(next(30));
        int widest = 0;
        const int height =
            graphics->DrawWrappedText(Rect(0, 0, width, 0), text, -1, int(next(3)) - 1, &widest, maxChars, &last);
        EXPECT_GE(height, 0);
        if (maxChars >= 0) {
            size_t drawn = 0;
            // The text lies between the first and the last blank of a record, even when it holds
            // blanks itself: in "5,108 a b 0,0,0,255" these are at 5 and 9, which leaves 3
            // characters.
            for (const std::string& call : font->calls)
                drawn += call.rfind(' ') - call.find(' ') - 1;
            EXPECT_LE(drawn, size_t(maxChars));
        }
    }
}

} // namespace

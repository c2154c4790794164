#include "kiln/fonts/ImageFont.h"
#include "kiln/fonts/TextSpot.h"

#include "kiln/graphics/Graphics.h"

#include "FixedFont.h"
#include "FontFixtures.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

using orvel::kiln::TextSpot;

// Gives each line as text|x,y, so one comparison covers both the break and the offset. Characters
// are narrowed one by one, which suits the ASCII texts used here.
std::vector<std::string> SpotLines(TextSpot& spot)
{
    std::vector<std::string> out;
    for (int i = 0; i < spot.line_count(); ++i) {
        const std::wstring text = spot.line_text(i);
        const auto offset = spot.line_offset(i);
        out.push_back(std::string(text.begin(), text.end()) + "|" + std::to_string(offset.x) + "," +
                      std::to_string(offset.y));
    }
    return out;
}

using Texts = std::vector<std::string>;

class TextSpotTest : public ::testing::Test
{
protected:
    TextSpotTest()
    {
        spot.set_font(font);
        spot.set_position({100, 50});
        spot.set_dimensions({60, 40});
    }
    boost::shared_ptr<font_test::FixedFont> font = boost::make_shared<font_test::FixedFont>();
    TextSpot spot;
};

TEST_F(TextSpotTest, BreaksAtBlanksLineFeedsAndBetweenCharacters)
{
    // "one two" would need 70 of the 60 pixels, so it breaks at the blank. The doubled backslash
    // puts the two characters \n into the text, and the spot reads them as a line feed.
    spot.set_text(L"one two three\\nfour");
    EXPECT_EQ(SpotLines(spot), (Texts{"one|0,0", "two|0,0", "three|0,0", "four|0,0"}));
    spot.set_text(L"abcdefghij");
    EXPECT_EQ(SpotLines(spot), (Texts{"abcdef|0,0", "ghij|0,0"}));
    spot.set_break_words(false);
    spot.set_text(L"abcdefghij k");
    EXPECT_EQ(SpotLines(spot), (Texts{"abcdefghij|0,0", "k|0,0"}));
    EXPECT_EQ(spot.extent(), orvel::math::Dimensions2<int>(100, 22));
}

TEST_F(TextSpotTest, ParagraphOffsetsAndEscapes)
{
    // The x offset indents the first line of each paragraph, which leaves 50 pixels, just enough
    // for "ab cd". The y offset comes before the second paragraph but not before the first.
    spot.set_paragraph_offset({10, 5});
    spot.set_text(L"ab cd ef\\ngh&quot;");
    EXPECT_EQ(SpotLines(spot), (Texts{"ab cd|10,0", "ef|0,0", "gh\"|10,5"}));
    // Heights 10 + 2 each, the last without its spacing, plus the 5 above.
    EXPECT_EQ(spot.extent().height, 12 + 12 + 10 + 5);
    EXPECT_EQ(spot.extent().width, 10 + 50);
    spot.set_text(L"a\\tb");
    EXPECT_EQ(spot.text(), L"a    b");
}

TEST_F(TextSpotTest, DrawsAlignedAndRevealsLikeATypewriter)
{
    font_test::RecordingImage target(300, 200);
    Kiln::Graphics g(&target);
    g.Translate(3, 4);
    spot.set_dimensions({200, 40});
    spot.set_text(L"Hello world");
    spot.set_visible_count(5);
    // The three characters after the five visible ones are drawn at half alpha, 255 * 0.5 cut to
    // 127, starting at 100 + 5 * 10 = 150.
    spot.set_fading(3, 0.5f);
    spot.draw(g);
    // Hello in full colour, then blank, w, o at half the alpha.
    EXPECT_EQ(font->calls, (std::vector<std::string>{"100,58 Hello 255", "150,58  wo 127"}));
    EXPECT_EQ(font->clips.front(), Kiln::Rect(103, 54, 201, 41));

    // On two lines a line shown whole leaves the fading to the next one.
    font->calls.clear();
    spot.set_dimensions({60, 40});
    spot.draw(g);
    EXPECT_EQ(font->calls, (std::vector<std::string>{"100,58 Hello 255", "100,70 wor 127"}));

    font->calls.clear();
    spot.set_visible_count(100);
    spot.set_line_align(1);
    // The two lines are 22 high in a box of 40, so bottom alignment moves the first baseline from
    // 58 to 58 + 18 = 76.
    spot.set_rect_align_ver(2);
    spot.draw(g);
    // SpotLines "Hello" and "world" (50 wide) centred in 60; the block at the bottom.
    EXPECT_EQ(font->calls, (std::vector<std::string>{"105,76 Hello 255", "105,88 world 255"}));
}

TEST_F(TextSpotTest, SameTextKeepsTheTypewriterAndTheCallback)
{
    int changes = 0;
    spot.set_on_text_changed([&] { ++changes; });
    spot.set_text(L"abc");
    spot.set_visible_count(1);
    spot.set_text(L"abc");
    EXPECT_EQ(changes, 1);
    spot.set_text(L"abcd");
    EXPECT_EQ(changes, 2);
    spot.fit_to_text();
    EXPECT_EQ(spot.dimensions(), orvel::math::Dimensions2<int>(40, 10));
    // An index past the last line gives empty text and a zero offset.
    EXPECT_EQ(spot.line_text(5), L"");
    EXPECT_EQ(spot.line_offset(5), orvel::math::Point2<int>(0, 0));
}

} // namespace

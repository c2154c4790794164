/*
 * Tests the layout and drawing of text with inline tags for colour, font and image. A text is
 * split into blocks, which are placed on lines when the dimensions are asked for and stay until a
 * setter drops them. Most tests set a text, force the layout and compare the blocks' places; fonts
 * of fixed widths make these easy to work out by hand. The last test calls the tag, colour and
 * line functions directly.
 */
#include "kiln/fonts/TextMarkup.h"
#include "kiln/fonts/TextMarkup_Impl.h"

#include "kiln/graphics/Graphics.h"
#include "orvel/TextParams.h"

#include "FixedFont.h"
#include "FontFixtures.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

using orvel::kiln::TextMarkup;
using Block = orvel::kiln::MarkupBlock;

class MapImages : public orvel::kiln::ImageLoader
{
public:
    boost::shared_ptr<Kiln::Image> load(const std::string& name) override
    {
        auto it = images.find(name);
        return it == images.end() ? boost::shared_ptr<Kiln::Image>() : it->second;
    }
    std::map<std::string, boost::shared_ptr<Kiln::Image>> images;
};

// An unknown name sets the caller's font to null instead of leaving the old one, which is how a
// text gets a block without a font.
class MapFonts : public TextMarkup::FontLoader
{
public:
    void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) override
    {
        auto it = fonts.find(name);
        font = it == fonts.end() ? boost::shared_ptr<Kiln::Font>() : it->second;
    }
    std::map<std::string, boost::shared_ptr<Kiln::Font>> fonts;
};

// "text@x,y" per block, images as "[w]@x,y".
std::vector<std::string> Layout(TextMarkup& markup)
{
    // Blocks exist only after a layout, and asking for the dimensions runs it.
    markup.dimensions();
    std::vector<std::string> out;
    for (const Block& b : markup.impl().blocks) {
        std::string what = b.image ? "[" + std::to_string(b.image->GetWidth()) + "]"
                                   : std::string(b.text.begin(), b.text.end());
        out.push_back(what + "@" + std::to_string(b.x) + "," + std::to_string(b.y));
    }
    return out;
}

using Lines = std::vector<std::string>;

class TextMarkupTest : public ::testing::Test
{
protected:
    // The default fixed font is 10 wide, 10 high and has an ascent of 8, so a text on the first
    // line has its y, the baseline, at 8.
    TextMarkupTest() { markup.set_font(font); }
    boost::shared_ptr<font_test::FixedFont> font = boost::make_shared<font_test::FixedFont>();
    TextMarkup markup;
};

TEST_F(TextMarkupTest, TagsChangeColourAndLiteralTagsStay)
{
    markup.set_text(L"a #color=(ffff0000)b");
    // The blank makes no block but keeps its width, so b starts at 20.
    EXPECT_EQ(Layout(markup), (Lines{"a@0,8", "b@20,8"}));
    const Block& b = markup.impl().blocks.back();
    EXPECT_EQ(b.color.mRed, 255);
    EXPECT_EQ(b.color.mGreen, 0);
    EXPECT_EQ(b.color.mAlpha, 255);
    EXPECT_EQ(markup.impl().blocks.front().color.mRed, 255); // the default white

    markup.set_text(L"#color:'ff0000'x");
    Layout(markup);
    // Six digits leave the top byte zero, so the text is fully transparent.
    EXPECT_EQ(markup.impl().blocks.front().color.mAlpha, 0);

    // An unknown word, a missing argument, an unclosed argument and a word with something else
    // after it: none is a tag, so the characters stay as text.
    for (const wchar_t* literal : {L"#colour=(ff00ff00)x", L"#color x", L"#color=(ff", L"#fontX"}) {
        markup.set_text(literal);
        Layout(markup);
        std::wstring joined;
        for (const Block& block : markup.impl().blocks)
            joined += block.text;
        std::wstring expected = literal;
        // Blanks are not kept in the blocks, so they are taken out of the expected text too.
        expected.erase(std::remove(expected.begin(), expected.end(), L' '), expected.end());
        EXPECT_EQ(joined, expected);
    }
}

TEST_F(TextMarkupTest, WordsJoinedByATagWrapTogether)
{
    markup.set_max_width(50);
    markup.set_text(L"xx ab#color=(ff00ff00)cd");
    // "xx ab" would just fit into 50, but ab and cd form one word of 40 despite the tag between
    // them, so both move to the next line.
    EXPECT_EQ(Layout(markup), (Lines{"xx@0,8", "ab@0,18", "cd@20,18"}));
    EXPECT_EQ(markup.dimensions(), orvel::math::Dimensions2<int>(40, 20));
}

TEST_F(TextMarkupTest, LongWordsBreakBetweenCharactersAndBlanksVanishAtBreaks)
{
    markup.set_max_width(35);
    markup.set_text(L"abcdefgh");
    EXPECT_EQ(Layout(markup), (Lines{"abc@0,8", "def@0,18", "gh@0,28"}));
    // Narrower than one character: each line still takes one, so the layout always advances.
    markup.set_max_width(5);
    markup.set_text(L"ab");
    // The last cut leaves an empty rest, which still takes a line.
    EXPECT_EQ(Layout(markup), (Lines{"a@0,8", "b@0,18", "@0,28"}));
    markup.set_max_width(30);
    markup.set_text(L" ab  cd  ");
    // The blank at the break vanishes; the one after it leads the new line.
    EXPECT_EQ(Layout(markup), (Lines{"ab@10,8", "cd@10,18"}));
    EXPECT_EQ(markup.dimensions().width, 30);
    // A negative width means no limit.
    markup.set_max_width(-1);
    markup.set_text(std::wstring(500, L'w') + L" z");
    EXPECT_EQ(Layout(markup).size(), 2u);
    EXPECT_EQ(markup.dimensions().height, 10);
}

TEST_F(TextMarkupTest, LineFeedsAndLineOffsets)
{
    markup.set_line_offset(3);
    markup.set_text(L"a\\n\\nb\\n");
    // The empty middle line has the font's height plus the offset; the final
    // line feed adds nothing.
    EXPECT_EQ(Layout(markup), (Lines{"a@0,8", "b@0,34"}));
    // Three lines of 10 + 3 each; the baseline of b is therefore 8 + 26 = 34.
    EXPECT_EQ(markup.dimensions().height, 13 + 13 + 13);
    EXPECT_EQ(markup.text(), L"a\n\nb\n");
    markup.set_line_offset(0);
    markup.set_text(L"a\nb\n");
    EXPECT_EQ(markup.dimensions().height, 20);
}

TEST_F(TextMarkupTest, EscapesAsTheFullRuleWithOrWithoutABackslash)
{
    // The rule every text once went through, whether or not it held one.
    const auto full_rule = [](std::wstring text) {
        orvel::TextParams escapes;
        escapes.set_text(L"\\n", L"\n");
        escapes.set_text(L"\\t", L"\t");
        escapes.apply(text);
        return text;
    };
    // The results are compared with what TextParams gives, not written out, so doubled or trailing
    // backslashes and percent signs follow its rule.
    for (const std::wstring text :
         {L"", L"plain n and t", L"a\\nb\\tc", L"back\\slash", L"\\\\n", L"end\\", L"%n% \\t%t%"}) {
        markup.set_text(text);
        EXPECT_EQ(markup.text(), full_rule(text));
    }
}

TEST_F(TextMarkupTest, LinesAlignAgainstTheWidest)
{
    auto narrow = boost::make_shared<font_test::FixedFont>(1, 8, 10);
    markup.set_font(narrow);
    markup.set_text(std::wstring(101, L'w') + L"\n" + std::wstring(40, L'v'));
    markup.set_lines_h_align(1);
    // The widest line is 101 and this one 40: centred it starts at 61 / 2 = 30, right-aligned at
    // 61. An unknown alignment such as 7 acts as left.
    EXPECT_EQ(Layout(markup).back(), "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv@30,18");
    markup.set_lines_h_align(2);
    EXPECT_EQ(Layout(markup).back().substr(40), "@61,18");
    markup.set_lines_h_align(7);
    EXPECT_EQ(Layout(markup).back().substr(40), "@0,18");
}

TEST_F(TextMarkupTest, FontsAndImagesComeFromTheLoaders)
{
    auto big = boost::make_shared<font_test::FixedFont>(10, 15, 20);
    auto fonts = boost::make_shared<MapFonts>();
    fonts->fonts["big"] = big;
    auto images = boost::make_shared<MapImages>();
    images->images["pic"] = font_test::Sheet(12, 30);
    markup.set_font_loader(fonts);
    markup.set_image_loader(images);
    markup.set_text(L"a#font=(big)b#image=(pic)#font=(none)d#font=(default)c#image=(absent)");
    // d has no font: neither measured nor placed.
    EXPECT_EQ(Layout(markup), (Lines{"a@0,28", "b@10,25", "[12]@20,0", "d@0,0", "c@32,28"}));
    EXPECT_EQ(markup.dimensions(), orvel::math::Dimensions2<int>(42, 30));

    font_test::RecordingImage target(100, 100);
    Kiln::Graphics g(&target);
    markup.set_position({5, 7});
    markup.draw(&g);
    // The position (5, 7) is added while drawing, and d appears in neither font's calls.
    EXPECT_EQ(font->calls, (std::vector<std::string>{"5,35 a 255", "37,35 c 255"}));
    EXPECT_EQ(big->calls, (std::vector<std::string>{"15,32 b 255"}));
    EXPECT_EQ(font->clips.front(), Kiln::Rect(0, 0, 0, 0));
    ASSERT_EQ(target.blits.size(), 1u);
    EXPECT_EQ(target.blits[0].x, 25);
    EXPECT_EQ(target.blits[0].y, 7);
    EXPECT_EQ(target.blits[0].color.mRed, 255); // pictures are not tinted
}

TEST_F(TextMarkupTest, SettersInvalidateExceptThePosition)
{
    markup.set_text(L"ab");
    markup.dimensions();
    markup.set_position({3, 4});
    EXPECT_FALSE(markup.impl().blocks.empty());
    // Even setting the same colour drops the layout; the position does not, because the blocks are
    // placed relative to it.
    markup.set_color(markup.color());
    EXPECT_TRUE(markup.impl().blocks.empty());
    markup.set_text(L"");
    EXPECT_EQ(markup.dimensions(), orvel::math::Dimensions2<int>(0, 0));
    EXPECT_TRUE(markup.impl().blocks.empty());
}

TEST(TextMarkupPieces, TagReadingColoursAndWidths)
{
    using namespace orvel::kiln;
    unsigned p = 0;
    std::wstring argument;
    EXPECT_TRUE(read_tag_argument(L"( a b )", p, argument));
    EXPECT_EQ(argument, L"ab");
    // The position ends on the closing mark, not past it; blanks inside the argument are dropped.
    EXPECT_EQ(p, 6u);
    p = 0;
    EXPECT_FALSE(read_tag_argument(L"'abc", p, argument));
    EXPECT_EQ(p, 0u);
    // The opening and closing marks need not match.
    EXPECT_TRUE(read_tag_argument(L"(x'", p, argument));
    EXPECT_EQ(argument, L"x");
    p = 0;
    // A failed match leaves the position where it was, so the caller can go on reading the
    // characters as text.
    EXPECT_FALSE(match_tag_word(L"color", L"col", p));
    EXPECT_EQ(p, 0u);
    EXPECT_TRUE(match_tag_word(L"font", L"font(", p));
    EXPECT_EQ(p, 4u);

    const Kiln::Color white(255, 255, 255, 255);
    const auto same = [](const Kiln::Color& a, const Kiln::Color& b) {
        return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
    };
    EXPECT_TRUE(same(color_argument(L"80FF0000", white), Kiln::Color(255, 0, 0, 128)));
    EXPECT_TRUE(same(color_argument(L"default", Kiln::Color(1, 2, 3, 4)), Kiln::Color(1, 2, 3, 4)));
    EXPECT_TRUE(same(color_argument(L"", Kiln::Color(1, 2, 3, 4)), Kiln::Color(1, 2, 3, 4)));
    // Only the lower-case word returns the fallback colour; this spelling is read as a number.
    EXPECT_TRUE(same(color_argument(L"Default", white), Kiln::Color(0, 222, 250, 0)));
    EXPECT_TRUE(same(color_argument(L"zz", white), Kiln::Color(0, 0, 0, 0)));
    EXPECT_TRUE(same(color_argument(L"123456789", white), Kiln::Color(0, 0, 0, 0)));

    font_test::FixedFont font(7);
    // A tab counts as four characters of 7.
    EXPECT_EQ(piece_width(&font, L"\t"), 28);
    EXPECT_EQ(piece_width(&font, L"abc"), 21);

    TextMarkup markup;
    auto& impl = markup.impl();
    auto tall = boost::make_shared<font_test::FixedFont>(10, 15, 20);
    std::list<MarkupBlock> blocks;
    // A list keeps its elements in place, so the pointers collected for the line stay valid.
    blocks.emplace_back(Kiln::Color(), tall, L"t");
    blocks.emplace_back(font_test::Sheet(5, 30));
    blocks.back().x = 10;
    std::vector<MarkupBlock*> line{&blocks.front(), &blocks.back()};
    // The line's height comes back as the result. Its bottom is at 100 + 30, so the text's
    // baseline is 130 - 20 + 15 = 125, while a picture's y is its top.
    EXPECT_EQ(impl.layout_line(line, 100), 30);
    EXPECT_EQ(blocks.back().y, 100);
    EXPECT_EQ(blocks.front().y, 125);
    EXPECT_EQ(blocks.front().line_width, 15);
    // An empty line has no height and leaves the width reached so far.
    EXPECT_EQ(impl.layout_line({}, 100), 0);
    EXPECT_EQ(impl.dimensions.width, 15);
}

} // namespace

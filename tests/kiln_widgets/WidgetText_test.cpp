#include "kiln_graphics/FakeFont.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/Widget.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace {

using Kiln::Color;
using Kiln::Rect;
using Calls = std::vector<std::string>;

class WidgetText : public ::testing::Test
{
protected:
    WidgetText()
    {
        image.Create(200, 200);
        graphics.SetFont(font);
        widget.mWidth = 100;
    }

    Kiln::MemoryImage image;
    Kiln::Graphics graphics{&image};
    boost::shared_ptr<font_test::FakeFont> font{new font_test::FakeFont};
    Kiln::Widget widget;
};

TEST_F(WidgetText, CenteredLineReturnsTheCoveredRectangle)
{
    // Centred in a width of 100, 30 units of text start at (100 - 30) / 2 = 35; the top is 30 - 8
    // = 22.
    EXPECT_EQ(widget.DrawCenteredLine(graphics, 30, L"abc"), Rect(35, 22, 30, 10));
    EXPECT_EQ(font->calls, (Calls{"35,30 abc 0,0,0,255"}));
}

TEST_F(WidgetText, ShadowedLineDrawsTheShadowFirstAndCoversBoth)
{
    struct Case
    {
        int dx, dy;
        Rect covered;
        Calls calls;
    };
    // The result is the union of both boxes: offset 2,-1 moves the shadow to 37,21, so x runs from
    // 35 to 67 and y from 21 to 32, giving 32 by 11.
    const Case cases[] = {
        {2, -1, Rect(35, 21, 32, 11), {"37,29 abc 9,9,9,255", "35,30 abc 200,100,0,255"}},
        {-3, 2, Rect(32, 22, 33, 12), {"32,32 abc 9,9,9,255", "35,30 abc 200,100,0,255"}},
    };
    for (const Case& c : cases) {
        font->calls.clear();
        EXPECT_EQ(widget.DrawCenteredLineShadowed(graphics, 30, L"abc", Color(200, 100, 0), Color(9, 9, 9), c.dx,
                                                  c.dy),
                  c.covered);
        EXPECT_EQ(font->calls, c.calls);
    }
}

TEST_F(WidgetText, WritersTurnColourCodesOnForTheCallOnly)
{
    graphics.mWriteColoredString = false;
    EXPECT_EQ(widget.DrawTextRun(graphics, L"a^FF0000^b", 0, 5, 100, -1), 20);
    EXPECT_FALSE(graphics.mWriteColoredString);
    EXPECT_EQ(font->calls, (Calls{"0,5 a 0,0,0,255", "10,5 b 255,0,0,255"}));

    graphics.SetColor(Color(0, 0, 0));
    font->calls.clear();
    // At 50 wide, "aa bb" exceeds 45 and breaks at the space; the second line sits 12 lower, so
    // the height is 12 + 10 = 22, and green carries over.
    EXPECT_EQ(widget.DrawWrappedText(graphics, Rect(0, 0, 45, 0), L"^00FF00^aa bb", 12, -1), 22);
    EXPECT_FALSE(graphics.mWriteColoredString);
    EXPECT_EQ(font->calls, (Calls{"0,8 aa 0,255,0,255", "0,20 bb 0,255,0,255"}));
    EXPECT_EQ(graphics.GetColor(), Color(0, 0, 0));

    font->calls.clear();
    int widest = 0;
    // The codes are not measured: the text fits on one line of width 40.
    EXPECT_EQ(widget.WrappedTextHeight(graphics, 40, L"^00FF00^aabb", -1, &widest), 10);
    // Equal to the limit, so a line may fill it exactly.
    EXPECT_EQ(widest, 40);
    EXPECT_FALSE(graphics.mWriteColoredString);
}

TEST_F(WidgetText, WithoutFontNothingIsDrawn)
{
    graphics.SetFont(boost::shared_ptr<Kiln::Font>());
    EXPECT_EQ(widget.DrawCenteredLine(graphics, 30, L"abc"), Rect());
    EXPECT_EQ(widget.DrawCenteredLineShadowed(graphics, 30, L"abc", Color(), Color(), 1, 1), Rect());
    EXPECT_EQ(widget.DrawTextRun(graphics, L"abc", 0, 0, 10, 0), 0);
    EXPECT_EQ(widget.WrappedTextHeight(graphics, 40, L"abc", -1), 0);
}

} // namespace

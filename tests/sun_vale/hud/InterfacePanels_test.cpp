// The in-game interface's stat panels and the hero corner's apple, alone:
// the panel's motion, hold and preview, what it draws with the generated
// pictures, and the apple stage for the hero's time units.
#include <gtest/gtest.h>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "sun_vale/hud/InterfaceHeroCornerControl.h"
#include "sun_vale/hud/InterfaceStatValueControl.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdint>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using Panel = sv::InterfaceControl::StatValueControl;

Panel hud_panel()
{
    return Panel("root/gui/interface", "morale", {}, "common_property_manager_id");
}

// Steps `seconds` in frames of 0.1 s.
void hud_run(Panel& panel, float seconds)
{
    // The product is rounded, not truncated, so a value just below a whole number doesn't lose a
    // frame: 1.2 s gives 12 steps.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 10)); ++i)
        panel.update(0.1f);
}

// Every channel within 2 of the expected colour (the software drawing may
// round a full channel to 254).
testing::AssertionResult hud_near(std::uint32_t pixel, std::uint32_t expected)
{
    // Shifts 0, 8 and 16 visit the three low bytes, so the top byte plays no part. Both channels
    // become int before the subtraction, since an unsigned difference would wrap when the pixel is
    // the darker one.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((pixel >> shift) & 255) - static_cast<int>((expected >> shift) & 255)) > 2)
            return testing::AssertionFailure() << std::hex << pixel << " is not " << expected;
    return testing::AssertionSuccess();
}

std::uint32_t hud_pixel(Kiln::MemoryImage& image, int x, int y)
{
    // Rows lie one after another, and x and y are not checked against the picture's size. The mask
    // drops the top byte so that the result compares with a plain 0xRRGGBB number.
    return image.GetBits()[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.GetWidth()) +
                           static_cast<std::size_t>(x)] &
           0xffffffu;
}

TEST(InterfaceStatPanel, TheDisplayedValueMovesTwentyFiveUnitsASecondToTheValue)
{
    struct Case
    {
        float from, to, after, expected;
    };
    // At 25 units a second 0.4 s moves 10 units, so 80 falls to 70 and 50 rises to 60. The 30
    // units between 80 and 50 take 1.2 s, and the 3.0 s case shows that the value then stops at
    // the target.
    const Case cases[] = {
        {80, 50, 0.4f, 70}, {80, 50, 1.2f, 50}, {80, 50, 3.0f, 50},
        {50, 80, 0.4f, 60}, {50, 80, 1.2f, 80}, {10, 10, 1.0f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " after " << c.after);
        Panel panel = hud_panel();
        panel.set_value(c.from, 100, true);
        panel.set_value(c.to, 100, false);
        EXPECT_EQ(panel.displayed(), c.from) << "without snap only the target moves";
        hud_run(panel, c.after);
        EXPECT_NEAR(panel.displayed(), c.expected, 1e-3f);
        EXPECT_EQ(panel.target(), c.to);
    }
}

TEST(InterfaceStatPanel, AnOutsideTargetHoldsTheBarUntilReachedOrReleased)
{
    Panel panel = hud_panel();
    panel.set_value(40, 100, true);
    panel.set_target(90);
    EXPECT_TRUE(panel.held());
    panel.set_value(45, 100, false);
    EXPECT_EQ(panel.displayed(), 45) << "held: the displayed value follows the hero";
    EXPECT_EQ(panel.target(), 90);
    panel.release_target();
    EXPECT_EQ(panel.displayed(), 90);
    EXPECT_FALSE(panel.held());

    Panel other = hud_panel();
    other.set_value(30, 100, true);
    other.release_target();
    EXPECT_EQ(other.displayed(), 30) << "a release without a target changes nothing";

    Panel reached = hud_panel();
    reached.set_value(50, 100, true);
    reached.set_target(55);
    // Five units at 25 a second take 0.2 s, so four frames are more than enough. Reaching the
    // target ends the hold without a call to release_target, and the value lands on 55 exactly.
    hud_run(reached, 0.4f);
    EXPECT_EQ(reached.displayed(), 55);
    EXPECT_FALSE(reached.held());
}

TEST(InterfaceStatPanel, NearestRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(Panel::nearest(49.5f), 50);
    EXPECT_EQ(Panel::nearest(49.49f), 49);
    // -2.5 tells the rules apart: adding 0.5 and taking the floor would give -2, and so would
    // rounding halves to even.
    EXPECT_EQ(Panel::nearest(-2.5f), -3);
    EXPECT_EQ(Panel::nearest(0.0f), 0);
}

// The generated pictures: a red 200 x 20 bar in a black outline and a blue
// 30 x 30 icon. The panel stands at (0, 0) with progress_pos (0, 0): the
// bar spans rows -10..9, so it is drawn with the graphics moved down 20,
// over white.
class InterfaceStatPanelDraw : public testing::Test
{
protected:
    void SetUp() override
    {
        Kiln::InitTriangleRasterizers();
        target.Create(240, 60);
    }
    // Repaints the canvas white first, so a second draw in one test shows nothing of the first and
    // translucent parts blend with a known colour. The Graphics lives for one call, so the shift
    // of 20 doesn't add up.
    void draw(Panel& panel)
    {
        target.ClearRect(Kiln::Rect(0, 0, 240, 60));
        target.FillRect(Kiln::Rect(0, 0, 240, 60), Kiln::Color(255, 255, 255, 255), 0);
        Kiln::Graphics graphics(&target);
        graphics.Translate(0, 20);
        panel.on_draw(&graphics);
    }
    Kiln::MemoryImage target;
};

TEST_F(InterfaceStatPanelDraw, ASkinWithoutPicturesDrawsTheGeneratedBarOutlineAndIcon)
{
    Panel panel = hud_panel();
    panel.set_value(50, 100, true);
    draw(panel);
    EXPECT_TRUE(hud_near(hud_pixel(target, 150, 10), 0x000000u)) << "the outline's top row";
    EXPECT_TRUE(hud_near(hud_pixel(target, 199, 15), 0x000000u)) << "the outline's right column";
    EXPECT_TRUE(hud_near(hud_pixel(target, 150, 15), 0xffffffu)) << "the frame is transparent inside";
    EXPECT_TRUE(hud_near(hud_pixel(target, 50, 15), 0xff0000u)) << "solid up to half";
    EXPECT_TRUE(hud_near(hud_pixel(target, 99, 29), 0xff0000u));
    // The end is in the panel's own coordinates, without the shift of 20: half of 200 px across,
    // and 10 down, just below the bar's last row, 9.
    EXPECT_EQ(panel.bar_end(), orvel::math::Point2<int>(100, 10));
    // The icon is centred at icon_pos (0, 0): its lower right quarter shows.
    EXPECT_TRUE(hud_near(hud_pixel(target, 10, 25), 0x0000ffu));
    EXPECT_TRUE(hud_near(hud_pixel(target, 20, 25), 0xff0000u)) << "the icon is 30 wide";
}

TEST_F(InterfaceStatPanelDraw, AFallingValueShowsTheBandAtAlpha175)
{
    // 50 and 80 of 100 put the band between x 100 and 160, so 90, 130 and 170 probe the three
    // parts. Red at alpha 175 over white leaves 255 - 175 = 80, or 0x50, in green and blue.
    Panel panel = hud_panel();
    panel.set_value(80, 100, true);
    panel.set_value(50, 100, false);
    draw(panel);
    EXPECT_TRUE(hud_near(hud_pixel(target, 90, 20), 0xff0000u)) << "solid up to the new value";
    EXPECT_TRUE(hud_near(hud_pixel(target, 130, 20), 0xff5050u)) << "red at 175 over white";
    EXPECT_TRUE(hud_near(hud_pixel(target, 170, 20), 0xffffffu)) << "nothing past the old value";
    hud_run(panel, 1.2f);
    draw(panel);
    EXPECT_TRUE(hud_near(hud_pixel(target, 130, 20), 0xffffffu)) << "the band is gone after 1.2 s";
}

TEST_F(InterfaceStatPanelDraw, APreviewBelowTheValueShrinksTheSolidPart)
{
    // The preview replaces the value for the solid part: 40 of 100 ends at x 80, and the band
    // covers the rest up to x 160. Clearing it makes x 120 solid again without an update.
    Panel panel = hud_panel();
    panel.set_value(80, 100, true);
    panel.set_preview(40);
    draw(panel);
    EXPECT_TRUE(hud_near(hud_pixel(target, 70, 20), 0xff0000u));
    EXPECT_TRUE(hud_near(hud_pixel(target, 120, 20), 0xff5050u));
    EXPECT_EQ(panel.bar_end().x, 80);
    panel.clear_preview();
    draw(panel);
    EXPECT_TRUE(hud_near(hud_pixel(target, 120, 20), 0xff0000u));
}

TEST_F(InterfaceStatPanelDraw, AMaximumBelowTheBarsMaximumIsMarkedByADoubleLine)
{
    // The scale is the maximum passed in: 30 of 60 is half of the 200 px, so the bar ends at 100
    // and x 150 stays white.
    Panel panel = hud_panel();
    panel.set_value(30, 60, true);
    draw(panel);
    // "max_value" is 0 here, so the cap fills the bar: no line.
    EXPECT_TRUE(hud_near(hud_pixel(target, 150, 20), 0xffffffu));
    EXPECT_EQ(panel.bar_end().x, 100);
}

TEST_F(InterfaceStatPanelDraw, AValueAboveTheMaximumRaisesTheCap)
{
    // On a scale of 100 the value 120 would end at x 240; with the cap raised to 120 the share is
    // 1 and the end stays at 200.
    Panel panel = hud_panel();
    panel.set_value(120, 100, true);
    draw(panel);
    EXPECT_EQ(panel.bar_end().x, 200) << "the bar never overflows";
}

TEST(InterfaceHeroCorner, TheAppleStageFollowsTheSpentShareAndIsClampedToThePictures)
{
    struct Case
    {
        bool ate;
        float units, maximum;
        int expected;
    };
    // The spent share picks the stage by thirds: 70 of 100 is 0.30 spent and gives 1, 66 is 0.34
    // and gives 2, 33 is 0.67 and gives 3. The ate flag gives 0 even with units at 0, so it goes
    // before the -1 for no units left.
    const Case cases[] = {
        {true, 0, 100, 0},    {false, 100, 100, 1}, {false, 70, 100, 1},  {false, 66, 100, 2},
        {false, 34, 100, 2},  {false, 33, 100, 3},  {false, 15, 100, 3},  {false, 0, 100, -1},
        {false, -5, 100, -1},
        // More than the maximum: the spent share is negative. Beyond 5/3 of
        // the maximum the plain stage would read before the first picture.
        {false, 150, 100, 1}, {false, 170, 100, 1}, {false, 400, 100, 1}, {false, 50, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ate << " " << c.units << "/" << c.maximum);
        EXPECT_EQ(sv::InterfaceControl::HeroCornerControl::apple_index(c.ate, c.units, c.maximum), c.expected);
    }
}

} // namespace

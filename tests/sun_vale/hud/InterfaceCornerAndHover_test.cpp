// The hero corner's apple drawn over the hero's town (its stages and its
// blink) and a stat panel's hover text.
#include <gtest/gtest.h>

#include "sun_vale/hud/HudPictures.h"
#include "sun_vale/hud/HudTown.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/hud/InterfaceHeroCornerControl.h"
#include "sun_vale/hud/InterfaceStatValueControl.h"
#include "sun_vale/hud/SpotsPanelRenderable.h"

#include <cstdint>

namespace {

using namespace sun_vale_test;
namespace sv = orvel::kiln_game::sun_vale;

// The corner drawn on a black picture; the colour at the apple's middle.
std::uint32_t corner_apple_pixel(sv::InterfaceControl::HeroCornerControl& corner)
{
    // The picture is new and black for every call, so a result of 0 means that nothing was drawn
    // at the sampled point and no earlier stage can show through.
    Kiln::MemoryImage target;
    target.Create(240, 140);
    target.FillRect(Kiln::Rect(0, 0, 240, 140), Kiln::Color(0, 0, 0, 255), 0);
    Kiln::Graphics graphics(&target);
    corner.on_draw(&graphics);
    // The pixels lie row by row, 240 to a row, so this is x 140, y 50. The mask drops the alpha
    // byte and leaves the colour alone.
    return target.GetBits()[static_cast<std::size_t>(50) * 240 + 140] & 0xffffffu;
}

TEST(InterfaceHeroCornerDraw, TheAppleFollowsTheStagesAndBlinksWhenLittleIsLeft)
{
    HudTown town(hud_layout_xml(), hud_write_pictures);
    sv::SVInterfaceControl& hud = town.make();
    sv::InterfaceControl::HeroCornerControl& corner = *hud.hero_corner;
    town.hero->params.max_time_units = 100;
    town.hero->params.time_units = 100;
    // This call also uses up the empty first frame; without it, level_1 below would be read as
    // black.
    EXPECT_EQ(corner_apple_pixel(corner), 0u) << "nothing in the very first frame";
    const std::uint32_t level_1 = corner_apple_pixel(corner);
    // Half the time units are left, which is enough for a different picture. After that, having
    // eaten today picks a third one with the units unchanged.
    town.hero->params.time_units = 50;
    const std::uint32_t level_2 = corner_apple_pixel(corner);
    town.hero->params.ate_today = true;
    const std::uint32_t level_0 = corner_apple_pixel(corner);
    EXPECT_NE(level_1, level_2);
    EXPECT_NE(level_0, level_1);
    EXPECT_NE(level_0, level_2);
    town.hero->params.ate_today = false;
    // 180 of 100 would make the spent share negative, and this must fall into the first stage
    // instead of matching none.
    town.hero->params.time_units = 180;
    EXPECT_EQ(corner_apple_pixel(corner), level_1) << "more than the maximum: the first stage";

    // 85 per cent spent: level_3 blinks, 0.5 s shown and 0.5 s hidden.
    town.hero->params.time_units = 15;
    // Taken before time passes, while the blink is in its shown half, so it can serve as the
    // reference for the frames below.
    const std::uint32_t shown = corner_apple_pixel(corner);
    EXPECT_TRUE(corner.blink_on);
    EXPECT_NE(shown & 0xff00u, 0u);
    std::vector<bool> seen;
    // The steps of 0.3 take the clock to 0.2, -0.1, -0.4 and then -0.7, which is past the end and
    // restarts it at 0.5. The overshoot is not carried over: the fifth step gives 0.2 again, so it
    // is shown.
    for (int i = 0; i < 8; ++i) {
        hud.update(0.3f);
        seen.push_back(corner_apple_pixel(corner) == shown);
    }
    // The blink clock starts at 0.5: shown while above 0, hidden down to
    // -0.5, then back to 0.5.
    const std::vector<bool> expected = {true, false, false, true, true, false, false, true};
    EXPECT_EQ(seen, expected);
    // The last step left the blink in its shown half, so a different pixel here comes from the
    // missing apple and not from the blink.
    town.hero->params.time_units = 0;
    const std::uint32_t none = corner_apple_pixel(corner);
    EXPECT_NE(none, shown) << "all spent: no apple";
}

TEST(InterfaceStatMaximum, AMaximumBelowTheBarsMaximumGetsADoubleLineInItsColour)
{
    HudTown town(hud_layout_xml(), hud_write_pictures);
    sv::SVInterfaceControl& hud = town.make();
    sv::InterfaceControl::StatValueControl& panel = *hud.morale_panel;
    // A value of 50 and a maximum of 100, on a bar whose full length stands for 150.
    panel.set_value(50, 100, true);
    Kiln::MemoryImage target;
    target.Create(260, 40);
    target.FillRect(Kiln::Rect(0, 0, 260, 40), Kiln::Color(0, 0, 0, 255), 0);
    {
        Kiln::Graphics graphics(&target);
        panel.on_draw(&graphics);
    }
    // "max_value" 150 over the 200-pixel bar at x 44: the maximum 100 ends
    // at 44 + 133.
    const auto at = [&target](int x, int y) {
        return target.GetBits()[static_cast<std::size_t>(y) * 260 + static_cast<std::size_t>(x)] & 0xffffffu;
    };
    // The maximum ends at 100 / 150 * 200 = 133 px, so x = 177. The line covers that column and
    // the next, and the neighbours on both sides prove that it is two pixels wide.
    EXPECT_EQ(at(177, 15), 0xffff00u);
    EXPECT_EQ(at(178, 15), 0xffff00u);
    EXPECT_NE(at(179, 15), 0xffff00u);
    EXPECT_NE(at(176, 15), 0xffff00u);
    // The value's own end is 50 / 150 * 200 = 66.7, rounded to 67.
    EXPECT_EQ(panel.bar_end(), orvel::math::Point2<int>(44 + 67, 26));
    panel.set_value(100, 150, true);
    // The picture is cleared because the old line would otherwise still be there and fail the
    // search.
    target.FillRect(Kiln::Rect(0, 0, 260, 40), Kiln::Color(0, 0, 0, 255), 0);
    {
        Kiln::Graphics graphics(&target);
        panel.on_draw(&graphics);
    }
    // The range covers both the old place at 177 and the bar's right end at 44 + 200 = 244.
    for (int x = 170; x < 250; ++x)
        EXPECT_NE(at(x, 15), 0xffff00u) << "no line at the bar's own maximum, x " << x;
}

TEST(InterfaceStatHover, TheHoverTextShowsWhileTheCursorIsOverThePanel)
{
    HudTown town(hud_layout_xml(), hud_write_pictures);
    sv::SVInterfaceControl& hud = town.make();
    sv::InterfaceControl::StatValueControl& panel = *hud.morale_panel;
    town.hero->params.morale = 49.5f;
    hud.update(0.01f);
    orvel::kiln::Input input;
    input.set_cursor_position(770, 100); // inside the panel at (760, 90), 250 x 36
    orvel::kiln::PositionEvent over(input, {0, 0});
    EXPECT_FALSE(panel.handle(over).value) << "the event goes on to the controls below";
    ASSERT_TRUE(panel.hover_text());
    // The event only creates the text; -1 marks that no value has been filled in until the next
    // update.
    EXPECT_EQ(panel.hover_value(), -1);
    hud.update(0.01f);
    EXPECT_EQ(panel.hover_value(), 50) << "49.5 shows as 50";
    EXPECT_EQ(panel.hover_text()->panel.spot_count(), 2u) << "the back and the text";
    EXPECT_EQ(panel.hover_text()->panel.position().y, 90 + 36) << "just below the panel";
    // This copy outlives the panel's own pointer, so the test can see that the text was marked
    // dead and not merely dropped.
    const auto text = panel.hover_text();

    input.set_cursor_position(10, 300);
    orvel::kiln::PositionEvent away(input, {0, 0});
    panel.handle(away);
    EXPECT_FALSE(panel.hover_text());
    EXPECT_TRUE(text->is_dead());

    // The text has to be up again, or the last check would pass without testing anything.
    input.set_cursor_position(770, 100);
    orvel::kiln::PositionEvent back(input, {0, 0});
    panel.handle(back);
    ASSERT_TRUE(panel.hover_text());
    orvel::kiln::PositionEvent taken(input, {0, 0});
    // The cursor is still inside the panel, so the handled mark alone has to remove the text.
    taken.set_handled(orvel::kiln::control_id(&hud));
    panel.handle(taken);
    EXPECT_FALSE(panel.hover_text()) << "another control took the event";
}

} // namespace

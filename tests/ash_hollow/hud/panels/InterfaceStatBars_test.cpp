// The second layer's stat bars drawn on the software device: the bar_filling
// rising from the bottom, the band up to a target or a preview, the double
// line and the label at a maximum below the full scale; the slide and the
// hover tooltip.
#include "PanelTown.h"

#include "ash_hollow/hud/panels/InterfaceStatValueControl.h"
#include "ash_hollow/hud/panels/InterfaceTimeUnitsStatValueControl.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/hud/SpotsPanelRenderable.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ash_hollow_test::Drawn;
using ash_hollow_test::PanelTown;

constexpr std::uint32_t bar_filling = 0x2040c0u;

ah::InterfaceStatValueControl morale_bar(PanelTown& town)
{
    return ah::InterfaceStatValueControl("root/gui/interface", "morale", town.resources,
                                         "common_property_manager_id");
}

// The rows of the bar's column x 15 from the top (y 10) to the bottom
// (y 109): 's' solid, 'b' band, '-' empty.
std::string bar_column(const Drawn& drawn)
{
    std::string seen;
    for (int y = 10; y < 110; ++y) {
        const std::uint32_t c = drawn.at(15, y);
        seen += ash_hollow_test::near_colour(c, bar_filling) ? 's' : c == 0 ? '-' : 'b';
    }
    return seen;
}

std::string bar_rows(int empty, int band, int solid)
{
    return std::string(static_cast<std::size_t>(empty), '-') +
           std::string(static_cast<std::size_t>(band), 'b') +
           std::string(static_cast<std::size_t>(solid), 's');
}

TEST(InterfaceStatValueControl, ATargetAboveTheValueShowsABandThatShrinksAsTheValueClimbs)
{
    PanelTown town;
    auto bar = morale_bar(town);
    bar.value = 40;
    bar.target = 60;
    bar.limit = 100;
    bar.target_pending = true;
    {
        const Drawn drawn(bar, 60, 120);
        EXPECT_EQ(bar_column(drawn), bar_rows(40, 20, 40));
        const std::uint32_t band = drawn.at(15, 55);
        EXPECT_FALSE(ash_hollow_test::near_colour(band, bar_filling));
        EXPECT_GT(band & 0xffu, 0x40u) << "the band is the bar_filling at half strength";
        EXPECT_LT(band & 0xffu, 0xc0u);
        EXPECT_EQ(bar.value_point(), orvel::math::Point2<int>(20, 70))
            << "the middle of the bar_filling's top";
    }
    bar.update(0.4f); // 25 units a second
    EXPECT_FLOAT_EQ(bar.value, 50);
    EXPECT_TRUE(bar.target_pending);
    EXPECT_EQ(bar_column(Drawn(bar, 60, 120)), bar_rows(40, 10, 50));
    bar.update(1.0f);
    EXPECT_FLOAT_EQ(bar.value, 60);
    EXPECT_FALSE(bar.target_pending) << "reaching the target releases it";
    EXPECT_EQ(bar_column(Drawn(bar, 60, 120)), bar_rows(40, 0, 60));
}

TEST(InterfaceStatValueControl, APreviewBelowTheValueFillsToThePreviewWithTheBandUpToTheValue)
{
    PanelTown town;
    auto bar = morale_bar(town);
    bar.value = bar.target = 50;
    bar.limit = 100;
    bar.preview = 30;
    bar.preview_visible = true;
    EXPECT_EQ(bar_column(Drawn(bar, 60, 120)), bar_rows(50, 20, 30));
    bar.preview = 80;
    EXPECT_EQ(bar_column(Drawn(bar, 60, 120)), bar_rows(20, 30, 50))
        << "a preview above shows a band up to it";
    bar.preview_visible = false;
    EXPECT_EQ(bar_column(Drawn(bar, 60, 120)), bar_rows(50, 0, 50));
}

TEST(InterfaceStatValueControl, AMaximumBelowTheFullScaleGetsADoubleLineAtTheBarsEdgeAndTheLabelWhenItFits)
{
    PanelTown town;
    auto bar = morale_bar(town);
    bar.value = bar.target = 50;
    bar.limit = 100; // "max_value" 200
    {
        const Drawn drawn(bar, 60, 120);
        for (int y : {10, 60, 109}) {
            EXPECT_EQ(drawn.at(30, y), 0xffff00u) << y;
            EXPECT_EQ(drawn.at(31, y), 0xffff00u) << y;
            EXPECT_NE(drawn.at(32, y), 0xffff00u) << y;
        }
    }
    // The label (20 wide) stands beside the bar's right edge at 30 and fits
    // the 60 pixels of the morale bar, but not the magic bar's 40.
    EXPECT_TRUE(bar.max_label_drawn());
    auto narrow = ah::InterfaceStatValueControl("root/gui/interface", "magic_units", town.resources,
                                                "common_property_manager_id");
    narrow.value = narrow.target = 50;
    narrow.limit = 100;
    Drawn(narrow, 40, 120);
    EXPECT_FALSE(narrow.max_label_drawn());

    bar.limit = 200;
    const Drawn full(bar, 60, 120);
    for (int x = 25; x < 60; ++x)
        EXPECT_NE(full.at(x, 60), 0xffff00u) << "no line at the full scale, x " << x;
    EXPECT_FALSE(bar.max_label_drawn());
}

TEST(InterfaceTimeUnitsStatValueControl, TheBarShrinksWithTheMaximumAndMarksItAtTheScaledWidth)
{
    PanelTown town;
    ah::InterfaceTimeUnitsStatValueControl bar("root/gui/interface", "time_units", town.resources,
                                               "common_property_manager_id");
    bar.value = bar.target = 100;
    bar.limit = 100; // half the scale of 200: a bar of 50 x 10
    const Drawn drawn(bar, 200, 60);
    // The bar_filling of 20 rows is 10 high at half the scale, over x 0..99.
    EXPECT_TRUE(ash_hollow_test::near_colour(drawn.at(20, 39), bar_filling));
    EXPECT_TRUE(ash_hollow_test::near_colour(drawn.at(20, 30), bar_filling));
    EXPECT_EQ(drawn.at(20, 29), 0u);
    EXPECT_EQ(drawn.at(50, 25), 0xffff00u);
    EXPECT_EQ(drawn.at(51, 25), 0xffff00u);
    EXPECT_EQ(bar.value_point(), orvel::math::Point2<int>(50, 40));
    EXPECT_TRUE(bar.max_label_drawn()) << "the label fits beside the mark within the full width";
}

TEST(InterfaceStatValueControl, TheTooltipShowsOverItsZoneOnlyAndRoundsHalvesAway)
{
    PanelTown town;
    auto bar = morale_bar(town);
    bar.set_position({100, 50});
    bar.value = bar.target = 12.5f;
    bar.limit = 99.5f;
    orvel::kiln::Input input;
    input.set_cursor_position(110, 60); // the zone is 40 x 100 at the bar's corner
    EXPECT_TRUE(bar.handle(orvel::kiln::PositionEvent(input, {0, 0})).value);
    ASSERT_TRUE(bar.tooltip_renderable());
    EXPECT_EQ(town.renderables_added, 1);
    bar.handle(orvel::kiln::PositionEvent(input, {0, 0}));
    EXPECT_EQ(town.renderables_added, 1) << "added once while it shows";
    bar.update(0.01f);
    EXPECT_EQ(bar.tooltip_value(), 13);
    EXPECT_EQ(bar.tooltip_renderable()->panel.spot_count(), 2u) << "the frame and the text";
    EXPECT_EQ(bar.tooltip_renderable()->panel.position().y, 50 + 7) << "the bar's top and the offset";
    const auto shown = bar.tooltip_renderable();
    input.set_cursor_position(145, 60); // inside the bar, outside its zone
    EXPECT_FALSE(bar.handle(orvel::kiln::PositionEvent(input, {0, 0})).value);
    EXPECT_FALSE(bar.tooltip_renderable());
    EXPECT_TRUE(shown->is_dead());
}

} // namespace

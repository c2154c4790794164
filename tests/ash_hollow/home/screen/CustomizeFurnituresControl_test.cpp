// Customising the home from real home, furniture and language files: the
// pivots of parts with two bought variants, the piece found under the
// cursor through the picture's pixels, clicks stepping bed1 to bed3 and back
// with the choice stored in the catalogue, and the tooltip (none for the
// room's decor, which no group lists).
#include "HomeTown.h"

#include "ash_hollow/home/screen/CustomizeFurnituresControl.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/characters/SubjectImage.h"

#include <gtest/gtest.h>

namespace {

using namespace ash_hollow_test;
using orvel::kiln_game::ash_hollow::CustomizeFurnituresControl;

struct CustomizeHome
{
    CustomizeHome()
    {
        home.furnitures().add_owned("home", "bed1");
        home.furnitures().add_owned("home", "bed3");
        home.furnitures().placed_items["bed"] = "bed1";
        control = std::make_unique<CustomizeFurnituresControl>(&client, &home.scene());
        client.set_dimensions({300, 300});
        control->set_dimensions({300, 300});
        client.attach(control.get());
    }

    bool move(int x, int y)
    {
        input.set_cursor_position(x, y);
        return control->handle(orvel::kiln::PositionEvent(input, {1, 0})).value;
    }
    bool click(int x, int y)
    {
        input.set_cursor_position(x, y);
        return control->handle(orvel::kiln::SelectPressEvent(input)).value;
    }

    HomeTown home;
    orvel::kiln::Control client;
    std::unique_ptr<CustomizeFurnituresControl> control;
    orvel::kiln::Input input;
};

TEST(CustomizeFurnituresControl, PivotsOnlyWhereTwoVariantsAreBought)
{
    CustomizeHome home;
    EXPECT_EQ(home.control->pivots().size(), 1u);
    EXPECT_TRUE(home.control->pivots().count("bed"));
    home.control->set_pivots_visible(false);
    EXPECT_FALSE(home.control->pivots().at("bed")->visible());
    EXPECT_EQ(home.control->home_image().part_set("bed"), 0);
}

TEST(CustomizeFurnituresControl, ThePieceUnderThePointFollowsThePixels)
{
    CustomizeHome home;
    auto& control = *home.control;
    EXPECT_EQ(control.item_at({40, 40}), "bed1") << "a solid pixel of the placed bed";
    EXPECT_EQ(control.item_at({10, 65}), "decor1") << "the rug is not placed";
    // The bed's clear quarter over the faint decor: no solid pixel, the last
    // placed piece examined.
    EXPECT_EQ(control.item_at({15, 15}), "decor1");
    EXPECT_EQ(control.item_at({200, 200}), "");
}

TEST(CustomizeFurnituresControl, ClicksStepThroughTheBoughtVariantsAndStoreThem)
{
    CustomizeHome home;
    EXPECT_TRUE(home.click(40, 40));
    EXPECT_EQ(home.control->home_image().part_set("bed"), 2);
    EXPECT_EQ(home.home.furnitures().placed_item("bed"), "bed3");
    EXPECT_EQ(home.control->item_at({40, 40}), "bed3");
    EXPECT_TRUE(home.click(40, 40));
    EXPECT_EQ(home.control->home_image().part_set("bed"), 0);
    EXPECT_EQ(home.home.furnitures().placed_item("bed"), "bed1");
    // The pivot does the same.
    home.control->pivots().at("bed")->callback()();
    EXPECT_EQ(home.home.furnitures().placed_item("bed"), "bed3");
    // Over the decor a click changes nothing and is handled; over nothing it
    // is left to others.
    EXPECT_TRUE(home.click(15, 15));
    EXPECT_EQ(home.home.furnitures().placed_item("bed"), "bed3");
    EXPECT_FALSE(home.click(200, 200));
}

TEST(CustomizeFurnituresControl, TheTooltipFollowsTheCursor)
{
    CustomizeHome home;
    EXPECT_TRUE(home.move(40, 40));
    EXPECT_EQ(home.control->tooltip_item(), "bed1");
    ASSERT_TRUE(home.control->item_tooltip());
    const auto first = home.control->item_tooltip();
    EXPECT_TRUE(home.move(41, 40));
    EXPECT_EQ(home.control->item_tooltip(), first) << "kept over the same piece";
    // The decor is in no group: no tooltip, and no failure.
    EXPECT_TRUE(home.move(15, 15));
    EXPECT_FALSE(home.control->item_tooltip());
    EXPECT_TRUE(home.move(40, 40));
    EXPECT_TRUE(home.control->item_tooltip()) << "back on the bed";
    EXPECT_TRUE(home.move(200, 200));
    EXPECT_FALSE(home.control->item_tooltip());
    EXPECT_EQ(home.control->tooltip_item(), "");
    EXPECT_TRUE(home.move(40, 40));
    EXPECT_FALSE(home.move(400, 40)) << "outside the control";
    EXPECT_FALSE(home.control->item_tooltip());
}

} // namespace

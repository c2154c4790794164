// The clothing view: the vertical hue slider and its drag, the hue applied
// to the tried item's part and kept per item through a saved game, and the
// hero's look when the view and the shop tab go in either order.
#include "ash_hollow/screens/clothing/ClothingViewControl.h"

#include "ClothingShopTestSupport.h"

#include "ash_hollow/AshHollowTestSupport.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/controls/InputEvents.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ash_hollow_test::ClothingShop;

struct DragCase
{
    const char* name;
    int knob_height;
    float start;
    int knob_y_at_start;
    int move_y, move_x;
    float value_after;
    int knob_y_after;
};

TEST(ClothingView, TheHueSliderRunsDownItsHeight)
{
    const DragCase cases[] = {
        {"down", 20, 0.5f, 90, 45, 0, 0.75f, 135},
        {"past the end", 20, 0.5f, 90, 500, 0, 1.0f, 180},
        {"past the start", 20, 0.5f, 90, -500, 0, 0.0f, 0},
        // Sideways moves change nothing.
        {"sideways", 20, 0.5f, 90, 0, 60, 0.5f, 90},
        // A knob as long as the slider has nowhere to go.
        {"no room", 200, 0.5f, 0, 45, 0, 0.5f, 0},
    };
    for (const DragCase& c : cases) {
        ClothingShop shop;
        const auto view = shop.make_view();
        auto& slider = view->hue_slider();
        ASSERT_EQ(slider.dimensions().height, 200) << c.name;
        slider.thumb().set_dimensions({20, c.knob_height});
        slider.set_value(c.start);
        EXPECT_EQ(slider.thumb().position().y, c.knob_y_at_start) << c.name;
        orvel::kiln::Input input;
        input.set_cursor_position(15, 100);
        const orvel::kiln::SelectPressEvent press(input);
        press.set_handled(orvel::kiln::control_id(&slider.thumb()));
        slider.handle_event(press);
        input.set_cursor_position(15 + c.move_x, 100 + c.move_y);
        slider.handle_event(orvel::kiln::PositionEvent(input, {c.move_x, c.move_y}));
        slider.handle_event(orvel::kiln::SelectReleaseEvent(input));
        EXPECT_FLOAT_EQ(slider.value(), c.value_after) << c.name;
        EXPECT_EQ(slider.thumb().position().y, c.knob_y_after) << c.name;
        EXPECT_EQ(slider.thumb().position().x, 0) << c.name;
    }
}

TEST(ClothingView, TheHueIsKeptPerItemThroughASavedGame)
{
    ClothingShop shop;
    auto view = shop.make_view();
    view->on_update(0);
    EXPECT_FALSE(view->hue_slider().visible());
    shop.shop->on_select("shirt_1");
    view->on_update(0);
    EXPECT_TRUE(view->hue_slider().visible());
    EXPECT_FLOAT_EQ(view->hue_slider().value(), 0);
    view->hue_slider().set_value(0.3f);
    EXPECT_FLOAT_EQ(shop.hue_of("shirt"), 0.3f);
    shop.shop->on_select("shirt_2");
    view->on_update(0);
    EXPECT_FLOAT_EQ(view->hue_slider().value(), 0);
    EXPECT_FLOAT_EQ(shop.hue_of("shirt"), 0);
    shop.shop->on_select("shirt_1");
    view->on_update(0);
    EXPECT_FLOAT_EQ(view->hue_slider().value(), 0.3f);
    EXPECT_FLOAT_EQ(shop.hue_of("shirt"), 0.3f);
    // Nothing tried on hides the slider and leaves the colours.
    shop.shop->update_tooltip("hat", true);
    view->on_update(0);
    EXPECT_FALSE(view->hue_slider().visible());
    EXPECT_FLOAT_EQ(shop.hue_of("shirt"), 0.3f);

    // A saved game file keeps the colours; the game read from it offers
    // them to the next view.
    const std::filesystem::path file = std::filesystem::absolute("colours.sav");
    {
        ah::AHGame saved;
        saved.clothing_colors() = shop.game->clothing_colors();
        ash_hollow_test::saved_file(file, [&](orvel::io::OStream& out) { saved.write(out); });
    }
    shop.game->clothing_colors() = {};
    {
        ash_hollow_test::FileLoad load(file);
        ah::AHGame back;
        back.read(load.in);
        ASSERT_TRUE(load.in.good());
        shop.game->clothing_colors() = back.clothing_colors();
    }
    view.reset();
    view = shop.make_view();
    shop.shop->on_select("shirt_1");
    view->on_update(0);
    EXPECT_FLOAT_EQ(view->hue_slider().value(), 0.3f);
}

TEST(ClothingView, TheLastOfTheViewAndTheTabPutsTheLookBack)
{
    for (const bool view_first : {true, false}) {
        ClothingShop shop;
        auto view = shop.make_view();
        shop.shop->on_select("shirt_2");
        view->on_update(0);
        view->hue_slider().set_value(0.5f);
        if (view_first)
            view.reset();
        shop.window.remove_tab("clothing");
        shop.shop.reset();
        if (view_first) {
            EXPECT_EQ(shop.image->part_set("shirt"), 0);
        } else {
            // The view keeps the tab alive and records on.
            EXPECT_EQ(shop.image->part_set("shirt"), 1);
            view.reset();
            EXPECT_EQ(shop.image->part_set("shirt"), 0);
        }
        EXPECT_FALSE(shop.image->recording()) << view_first;
        EXPECT_FLOAT_EQ(shop.hue_of("shirt"), -1) << view_first;
    }
}

// The shop puts an owned piece on in the colours it was bought with; the
// slider shows their hue and changes nothing, whatever hue the piece was
// last tried on in.
TEST(ClothingView, AnOwnedItemsSliderShowsItsOwnColours)
{
    ClothingShop shop;
    auto view = shop.make_view();
    shop.shop->on_select("shirt_2");
    view->on_update(0);
    view->hue_slider().set_value(0.4f);
    shop.shop->on_buy();
    std::vector<sv::PartColor> colors;
    shop.image->part_colors("shirt", colors);
    ASSERT_FALSE(colors.empty());
    colors.front().hue = 0.9f;
    shop.game->clothing_colors().colors_of("shirt_2") = {colors.front().to_text()};

    shop.shop->on_select("shirt_1");
    view->on_update(0);
    shop.shop->on_select("shirt_2");
    view->on_update(0);
    EXPECT_FLOAT_EQ(view->hue_slider().value(), 0.4f);
    EXPECT_FLOAT_EQ(shop.hue_of("shirt"), 0.4f);
}

TEST(ClothingView, AnOwnedItemKeepsItsNewColour)
{
    ClothingShop shop;
    shop.clothings().set_owned("atelie", "shirt_2", {});
    auto view = shop.make_view();
    shop.shop->on_select("hat_3");
    shop.shop->on_select("shirt_2");
    view->on_update(0);
    view->hue_slider().set_value(0.25f);
    view.reset();
    shop.window.remove_tab("clothing");
    shop.shop.reset();
    EXPECT_EQ(shop.image->part_set("shirt"), 1);
    EXPECT_FLOAT_EQ(shop.hue_of("shirt"), 0.25f);
    // The hat was only tried on.
    EXPECT_EQ(shop.image->part_set("hat"), -1);
    // The wardrobe, which dresses the hero again in a later run, keeps the
    // new colour too, in the piece's place.
    const int index = shop.clothings().item_index("atelie", "shirt_2");
    ASSERT_EQ(index, 0);
    const auto& kept = shop.clothings().owned_colors_at("atelie", 0);
    ASSERT_FALSE(kept.empty());
    EXPECT_FLOAT_EQ(kept.front().hue, 0.25f);
    EXPECT_TRUE(kept.front().use_hsb);
}

} // namespace

// The clothing shop's item grid: its layout, the marked item, presses and
// tooltips.
#include "sun_vale/screens/shops/ClothingShopFixture.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/screens/shops/ClothingCartOwner.h"
#include "sun_vale/screens/shops/ClothingShopCart.h"

#include <gtest/gtest.h>

namespace {
using clothing_shop_test::ClothingCartShop;
namespace sv = orvel::kiln_game::sun_vale;
} // namespace

// The default grid has 3 columns of 50 by 50 buttons. Item i, counted from 0, goes to column i %
// cols and row i / cols: shirt_4 has i = 3, so it is at (0, 50). Offsets add up between buttons:
// shirt_5 is at (50 + 10, 50 + 5), and the content is 3 * 50 + 2 * 10 = 170 wide. A first position
// shifts the grid and counts in the content: 5 + 4 * 20 = 85.
TEST(ClothingShopCart, LaysTheSubGroupOutInRowsOfTheDesignedColumns)
{
    struct Case
    {
        const char* attributes;
        const char* item;
        orvel::math::Point2<int> position;
        orvel::math::Dimensions2<int> content;
    };
    const Case cases[] = {
        {"", "shirt_4", {0, 50}, {150, 150}},
        {"", "shirt_7", {0, 100}, {150, 150}},
        {"", "shirt_3", {100, 0}, {150, 150}},
        {R"(offset_x="10" offset_y="5")", "shirt_5", {60, 55}, {170, 160}},
        {R"(buttons_first_pos="5; 7" button_dim="20; 30" cols="4")", "shirt_6", {25, 37}, {85, 67}},
        // A design of 0 columns would divide by zero: one column instead.
        {R"(cols="0")", "shirt_5", {0, 200}, {50, 350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " " + c.item);
        ClothingCartShop shop(c.attributes);
        shop.cart->show_group("shirt");
        ASSERT_EQ(shop.cart->buttons().size(), 7u);
        EXPECT_EQ(shop.at(c.item), c.position);
        EXPECT_EQ(shop.cart->content().dimensions(), c.content);
    }
}

// The shirts are shown first, so the test also proves that the old buttons go when the next
// sub-group has no items.
TEST(ClothingShopCart, AnEmptySubGroupGivesAnEmptyGrid)
{
    ClothingCartShop shop("");
    shop.cart->show_group("shirt");
    shop.cart->show_group("wings");
    EXPECT_TRUE(shop.cart->buttons().empty());
    EXPECT_EQ(shop.cart->content().dimensions(), orvel::math::Dimensions2<int>(0, 0));
}

// The worn set plus one gives the number of the marked item: set 1 marks shirt_2. The hat is at
// -1, which matches no item, so the earlier mark remains.
TEST(ClothingShopCart, MarksTheItemTheHeroWearsAndKeepsItForAnUnwornSubGroup)
{
    ClothingCartShop shop("");
    shop.hero_image->set_part_set("shirt", 1);
    ASSERT_EQ(shop.hero_image->part_set("shirt"), 1);
    shop.cart->show_group("shirt");
    EXPECT_EQ(shop.cart->current(), "shirt_2");
    ASSERT_EQ(shop.hero_image->part_set("hat"), -1);
    shop.cart->show_group("hat");
    EXPECT_EQ(shop.cart->current(), "shirt_2") << "a sub-group the hero does not wear keeps the mark";
    EXPECT_EQ(shop.cart->buttons().size(), 1u);
}

// The cart learns which button the cursor is over from the control id that the event was handled
// by, not from the coordinates.
TEST(ClothingShopCart, PressingAnItemMarksItTriesItOnAndDropsTheTooltip)
{
    ClothingCartShop shop("");
    shop.cart->show_group("shirt");
    orvel::kiln::Input input;
    orvel::kiln::PositionEvent over_fifth(input, {1, 0});
    over_fifth.set_handled(orvel::kiln::control_id(shop.cart->buttons().at("shirt_5").get()));
    // The cart reacts to the move but does not report it as handled.
    EXPECT_FALSE(shop.cart->handle(over_fifth).value);
    EXPECT_TRUE(shop.cart->tooltip_shown());
    EXPECT_EQ(shop.cart->hovered(), "shirt_5");
    EXPECT_EQ(shop.cart->tooltip_position(), orvel::math::Point2<int>(600, 500));

    // A press marks the item, passes it to the owner to try on and hides the tooltip.
    shop.cart->on_item_pressed("shirt_5");
    EXPECT_EQ(shop.cart->current(), "shirt_5");
    EXPECT_EQ(shop.owner.selected, std::vector<std::string>{"shirt_5"});
    EXPECT_FALSE(shop.cart->tooltip_shown());

    // The next move over another button shows that button's tooltip.
    orvel::kiln::PositionEvent over_second(input, {1, 0});
    over_second.set_handled(orvel::kiln::control_id(shop.cart->buttons().at("shirt_2").get()));
    shop.cart->handle(over_second);
    EXPECT_TRUE(shop.cart->tooltip_shown());
    // The owner is asked for a tooltip once per hovered button, and the press between them asks
    // for none.
    EXPECT_EQ(shop.owner.tooltips, (std::vector<std::string>{"shirt_5", "shirt_2"}));

    // A move over nothing takes it away.
    shop.cart->handle(orvel::kiln::PositionEvent(input, {1, 0}));
    EXPECT_FALSE(shop.cart->tooltip_shown());
    EXPECT_TRUE(shop.cart->hovered().empty());
}

// The building screen's clothing view: made with the clothing tab, slid
// out by another tab, and the hero's look when the screen goes with the
// clothing and performance tabs and the view.
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"

#include "../clothing/ClothingShopTestSupport.h"

#include "ash_hollow/screens/clothing/ClothingViewControl.h"
#include "ash_hollow/screens/shops/PerformanceScrollTreeControl.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/screens/building/BuildingBuyButtons.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "sun_vale/hud/MoveControlsController.h"

#include <gtest/gtest.h>

namespace {

using ash_hollow_test::ClothingShop;

TEST(BuildingScreenClothing, TheClothingTabBringsTheViewAndTheScreenPutsTheLookBack)
{
    ClothingShop shop;
    // Only the screen's tabs record.
    shop.window.remove_tab("clothing");
    // The shop's own clothing tab and shop object go first; otherwise they could keep the hero's
    // image recording after the screen is gone and spoil the last checks.
    shop.shop.reset();
    auto* scene = shop.town.scene.get();
    auto screen = boost::make_shared<ah::AHMainBuildingScreenControl>(scene, "atelie");
    auto clothing = boost::make_shared<ah::ClothingsScrollTreeControl>("atelie", scene);
    clothing->init_buttons();
    auto performances = boost::make_shared<ah::PerformanceScrollTreeControl>("circus", scene);
    performances->init_buttons();
    // The performances tab is added first and selected, to show that a tab of another kind brings
    // no clothing view.
    screen->add_tab("performances", performances, true);
    EXPECT_FALSE(screen->clothing_view());
    screen->add_tab("clothing", clothing, false);
    screen->scroll().select_tab("clothing");
    ASSERT_TRUE(screen->clothing_view());
    EXPECT_EQ(screen->clothing_view()->parent() != nullptr, true);
    // Two different parts are tried on. Only the shirt is bought below, so at the end the bought
    // part and the merely tried one can be told apart.
    clothing->on_select("hat_3");
    clothing->on_select("shirt_2");
    // The clothing tab's buy button shows the price tried on and buys.
    auto& buttons = screen->buy_buttons();
    const std::size_t row = buttons.row_of("clothing");
    ASSERT_LT(row, buttons.row_count());
    // The buttons follow the tab and its price only on refresh(), so it is called again after the
    // purchase before the button is looked at.
    buttons.refresh(false);
    ASSERT_TRUE(buttons.button(row));
    EXPECT_TRUE(buttons.button(row)->visible());
    EXPECT_FLOAT_EQ(buttons.key(row).price, 20);
    // The callback is run directly, without a press: 20 is taken from the hero's money and 80 is
    // left.
    buttons.button(row)->callback()();
    EXPECT_FLOAT_EQ(shop.hero().params.money, 80);
    buttons.refresh(false);
    EXPECT_FALSE(buttons.button(row)->visible()) << "an owned item costs nothing";
    screen->clothing_view()->on_update(0);
    EXPECT_EQ(screen->clothing_view()->try_on_name(), "shirt_2");
    // Another tab slides the view out but does not destroy it. The clothing row loses its button
    // and the row of the new tab gets one.
    screen->scroll().select_tab("performances");
    EXPECT_TRUE(screen->interior_scroll_mover().is_hiding("clothing_control"));
    EXPECT_LT(buttons.row_of("performances"), buttons.row_count());
    EXPECT_TRUE(buttons.button(buttons.row_of("performances")));
    EXPECT_FALSE(buttons.button(row));
    EXPECT_TRUE(screen->clothing_view()) << "kept for the rest of the visit";
    // The test's own references must go before the screen does. Recording goes on while the screen
    // still holds the tabs and the view, and ends only when all of them are released.
    clothing.reset();
    performances.reset();
    EXPECT_TRUE(shop.image->recording());
    screen.reset();
    EXPECT_FALSE(shop.image->recording());
    // The bought shirt stays on the hero, while the hat goes back to -1, the value of a part with
    // nothing set.
    EXPECT_EQ(shop.image->part_set("shirt"), 1) << "bought";
    EXPECT_EQ(shop.image->part_set("hat"), -1) << "only tried on";
}

} // namespace

// The building screen's clothing view: made with the clothing tab, slid
// out by another tab, and the hero's look when the screen goes with the
// clothing and performance tabs and the view.
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"

#include "../clothing/ClothingShopTestSupport.h"

#include "ash_hollow/screens/clothing/ClothingViewControl.h"
#include "ash_hollow/screens/shops/PerformanceScrollTreeControl.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "sun_vale/hud/MoveControlsController.h"

#include <gtest/gtest.h>

namespace {

using ash_hollow_test::ClothingShop;

TEST(BuildingScreenClothing, TheClothingTabBringsTheViewAndTheScreenPutsTheLookBack)
{
    ClothingShop shop;
    // Only the screen's tabs record.
    shop.window.remove_tab("clothing");
    shop.shop.reset();
    auto* scene = shop.town.scene.get();
    auto screen = boost::make_shared<ah::AHMainBuildingScreenControl>(scene, "atelie");
    auto clothing = boost::make_shared<ah::ClothingsScrollTreeControl>("atelie", scene);
    clothing->init_buttons();
    auto performances = boost::make_shared<ah::PerformanceScrollTreeControl>("circus", scene);
    performances->init_buttons();
    screen->add_tab("performances", performances, true);
    EXPECT_FALSE(screen->clothing_view());
    screen->add_tab("clothing", clothing, false);
    screen->scroll().select_tab("clothing");
    ASSERT_TRUE(screen->clothing_view());
    EXPECT_EQ(screen->clothing_view()->parent() != nullptr, true);
    clothing->on_select("hat_3");
    clothing->on_select("shirt_2");
    clothing->on_buy();
    screen->clothing_view()->on_update(0);
    EXPECT_EQ(screen->clothing_view()->try_on_name(), "shirt_2");
    screen->scroll().select_tab("performances");
    EXPECT_TRUE(screen->interior_scroll_mover().is_hiding("clothing_control"));
    EXPECT_TRUE(screen->clothing_view()) << "kept for the rest of the visit";
    clothing.reset();
    performances.reset();
    EXPECT_TRUE(shop.image->recording());
    screen.reset();
    EXPECT_FALSE(shop.image->recording());
    EXPECT_EQ(shop.image->part_set("shirt"), 1) << "bought";
    EXPECT_EQ(shop.image->part_set("hat"), -1) << "only tried on";
}

} // namespace

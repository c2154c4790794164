// Buying furniture in place, from real home, furniture and language files:
// the chosen variant shown, the pivot's steps through what is still for sale,
// the price panel's looks and place, the purchase (exact money buys, one coin
// short blinks the money and tells the player), inventory furniture, and the
// tooltip left out for a part or item the catalogue does not know.
#include "HomeTown.h"

#include "ash_hollow/home/screen/BuyFurnituresControl.h"
#include "ash_hollow/home/screen/BuyFurnituresInfoControl.h"
#include "ash_hollow/hud/panels/InterfaceMoneyControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "ash_hollow/hud/panels/MoneyControl.h"

#include <gtest/gtest.h>

namespace {

using namespace ash_hollow_test;
using orvel::kiln_game::ash_hollow::BuyFurnituresControl;

// Runs the pivot's stored callback directly, so no cursor position or hit test is involved.
// Looking it up with at() makes a missing pivot fail the test by throwing instead of slipping a
// null entry into the map.
void press_pivot(BuyFurnituresControl& control, const std::string& sub_group)
{
    control.pivots().at(sub_group)->callback()();
}

TEST(BuyFurnituresControl, TheChosenVariantIsShownWithItsPivotPanelAndTooltip)
{
    HomeTown home;
    // The placed bed1 differs from the offered bed3 on purpose: a picture that kept the placed
    // piece would report set 0 below.
    home.furnitures().placed_items["bed"] = "bed1";
    BuyFurnituresControl control(&home.scene(), "home", "bed3");
    ASSERT_TRUE(control.home_image().created());
    ASSERT_TRUE(control.home_image().create_image());
    // Sets count from zero while names count from one, so bed3 is set 2.
    EXPECT_EQ(control.home_image().part_set("bed"), 2);
    EXPECT_EQ(control.home_image().part_set("decor"), 0);
    ASSERT_EQ(control.pivots().size(), 1u);
    EXPECT_TRUE(control.pivots().count("bed"));
    EXPECT_TRUE(control.info().visible());
    EXPECT_EQ(control.info().item(), "bed3");
    // The fixture's hero starts with 1000 and bed3 costs 150, hence the ordinary price look and
    // not the no-money one.
    EXPECT_EQ(control.info().price_look(), "root/gui/buy-furniture-info/price");
    EXPECT_EQ(control.info().price_text(), L"Price 150");
    EXPECT_EQ(control.info().position_path(), "root/gui/buy-furniture-info/positions/bed");
    EXPECT_TRUE(control.item_tooltip());

    // A name without a number selects nothing.
    BuyFurnituresControl plain(&home.scene(), "home", "bed");
    // With no variant chosen the picture falls back to what is placed, so bed1 appears as set 0.
    EXPECT_EQ(plain.home_image().part_set("bed"), 0) << "the placed bed1";
    EXPECT_FALSE(plain.info().visible());
    EXPECT_FALSE(plain.item_tooltip());
}

TEST(BuyFurnituresControl, ThePivotStepsThroughWhatIsForSale)
{
    HomeTown home;
    home.furnitures().add_owned("home", "bed1");
    home.furnitures().placed_items["bed"] = "bed1";
    // The disabled items are keyed by group, then by full item name. With bed1 owned and bed2
    // disabled, bed3 is the one variant left for sale.
    home.scene().disabled_scroll_items()["home"].insert("bed2");
    {
        BuyFurnituresControl control(&home.scene(), "home", "bed1");
        EXPECT_FALSE(control.is_available("bed1", "home")) << "bought";
        EXPECT_FALSE(control.is_available("bed2", "home")) << "disabled";
        EXPECT_TRUE(control.is_available("bed3", "home"));
        // The search starts after the current set: from 0 it passes over 1, which is disabled, and
        // stops at 2.
        press_pivot(control, "bed");
        EXPECT_EQ(control.home_image().part_set("bed"), 2);
        // From 2 the search wraps past 0 (bought) and 1 (disabled) and comes back to 2, so a lone
        // candidate is found again instead of the step failing.
        press_pivot(control, "bed");
        EXPECT_EQ(control.home_image().part_set("bed"), 2) << "the only candidate stays";
        EXPECT_EQ(control.info().item(), "bed3");
    }
    // Forcing overrides the disabled list without emptying it: bed2 is still entered there, yet
    // the step from set 0 now stops at set 1.
    home.hud.plain("debug_enable_scroll_items");
    ASSERT_TRUE(home.scene().force_enable_scroll_items());
    BuyFurnituresControl forced(&home.scene(), "home", "bed1");
    EXPECT_TRUE(forced.is_available("bed2", "home"));
    press_pivot(forced, "bed");
    EXPECT_EQ(forced.home_image().part_set("bed"), 1);
    EXPECT_EQ(forced.info().item(), "bed2");
}

// One control and one button go through both cases, 149 and then 150 against a price of 150, so
// the test also shows that a refusal leaves the button usable.
TEST(BuyFurnituresControl, ExactMoneyBuysAndOneCoinShortIsRefused)
{
    HomeTown home;
    auto& hero = *home.scene().hero;
    std::vector<std::string> bought;
    {
        BuyFurnituresControl control(&home.scene(), "home", "bed3");
        control.set_on_bought([&](const std::string& group, const std::string& item) {
            bought.push_back(group + "/" + item);
        });
        // Changing the money behind the panel's back does not refresh its look, which was chosen
        // while the hero had 1000. The press below still goes by the current sum.
        hero.params.money = 149.0f;
        EXPECT_EQ(control.info().price_look(), "root/gui/buy-furniture-info/price") << "compared when set";
        control.info().buy_button().callback()();
        EXPECT_FLOAT_EQ(hero.params.money, 149.0f);
        // Comparing the whole list checks that the refusal is told once, not just that the text
        // turned up.
        EXPECT_EQ(home.text_maker.text->shown, std::vector<std::wstring>{L"Not enough money"});
        EXPECT_GT(home.hud.hud().money->money().blinks_left, 0);
        EXPECT_FALSE(home.furnitures().contains("home", "bed3"));
        // A refusal must leave no trace: the money, the catalogue, the action bus and the bought
        // callback are each checked.
        EXPECT_TRUE(home.actions.empty());
        EXPECT_TRUE(bought.empty());

        // The price may use up the whole purse: 150 - 150 leaves 0, so the money check has to
        // accept equality.
        hero.params.money = 150.0f;
        control.info().buy_button().callback()();
        EXPECT_FLOAT_EQ(hero.params.money, 0.0f);
        EXPECT_TRUE(home.furnitures().contains("home", "bed3"));
        // Buying also places the piece, so the new bed takes its sub-group's place without a
        // separate step.
        EXPECT_EQ(home.furnitures().placed_items["bed"], "bed3");
        // The order matters here: the money action comes before the furniture action, and each is
        // sent once for the purchase.
        EXPECT_EQ(home.actions, (std::vector<std::string>{"money_spent", "furniture_buyed"}));
        EXPECT_EQ(bought, std::vector<std::string>{"home/bed3"});
        // bed1 and bed2 are still for sale.
        EXPECT_TRUE(control.info().visible());
        EXPECT_TRUE(control.pivots().at("bed")->visible());
    }
    // The panel's look follows the money when an item is set.
    hero.params.money = 119.0f;
    BuyFurnituresControl poorer(&home.scene(), "home", "bed2");
    EXPECT_EQ(poorer.info().price_look(), "root/gui/buy-furniture-info/price_no_money");
}

// With bed1 and bed2 owned beforehand, buying bed3 leaves no set for the pivot to move to. The
// pivot is hidden but stays in the map, which is why at() can still find it afterwards.
TEST(BuyFurnituresControl, BuyingTheLastVariantHidesThePanelAndThePivot)
{
    HomeTown home;
    home.furnitures().add_owned("home", "bed1");
    home.furnitures().add_owned("home", "bed2");
    BuyFurnituresControl control(&home.scene(), "home", "bed3");
    control.info().buy_button().callback()();
    EXPECT_TRUE(home.furnitures().contains("home", "bed3"));
    EXPECT_FALSE(control.info().visible());
    EXPECT_FALSE(control.pivots().at("bed")->visible());
}

// The catalogue marks rug1 with inventory="true" and buy_once="true", which sends the purchase
// down a different path from the beds.
TEST(BuyFurnituresControl, InventoryFurnitureGoesToTheInventoryOnly)
{
    HomeTown home;
    BuyFurnituresControl control(&home.scene(), "home", "rug1");
    EXPECT_EQ(control.info().position_path(), "root/gui/buy-furniture-info/positions/rug");
    control.info().buy_button().callback()();
    // The rug's price of 10 is still taken from the starting 1000.
    EXPECT_FLOAT_EQ(home.scene().hero->params.money, 990.0f);
    // The inventory knows the piece by group and item joined with an underscore, unlike the
    // catalogue, which takes the two separately.
    EXPECT_TRUE(home.scene().inventory->contains_item("home_rug1"));
    EXPECT_FALSE(home.furnitures().contains("home", "rug1"));
    EXPECT_EQ(home.furnitures().placed_item("rug"), "");
    // As the catalogue does not count the rug as owned, this separate record is what remembers
    // that it was bought once.
    EXPECT_TRUE(home.furnitures().bought_once_items["home"].count("rug1"));
}

TEST(BuyFurnituresControl, PartsAndItemsTheCatalogueLacksGetNoTooltip)
{
    HomeTown home;
    // A fourth bed the picture has no set for and the catalogue no record of.
    BuyFurnituresControl unknown(&home.scene(), "home", "bed4");
    EXPECT_FALSE(unknown.item_tooltip());
    EXPECT_EQ(unknown.info().price_text(), L"") << "no price for an unknown item";
    // The hero has 1000, so lack of money cannot be what stops this purchase; the missing record
    // has to.
    unknown.info().buy_button().callback()();
    EXPECT_TRUE(home.actions.empty()) << "nothing bought";
    // The room's decor is in no group.
    BuyFurnituresControl decor(&home.scene(), "home", "decor1");
    EXPECT_FALSE(decor.item_tooltip());
    // Three beds are for sale here as well, yet choosing the decor brings up no pivot for them.
    EXPECT_TRUE(decor.pivots().empty());
}

} // namespace

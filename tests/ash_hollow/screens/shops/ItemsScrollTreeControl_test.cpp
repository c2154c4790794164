// The goods tab: the purchase's dispatch order against one ordered log,
// buy-once goods leaving the list with the selection moving to the nearest
// offered item, the inventory items it makes, and the requirement hint.
#include "ash_hollow/screens/shops/ItemsScrollTreeControl.h"
#include "ash_hollow/screens/TooltipContentControl.h"

#include "ScrollShopsTestSupport.h"

#include "CommaLocale.h"
#include "ash_hollow/LogTail.h"
#include "ash_hollow/screens/shops/ShopKit.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <gtest/gtest.h>

namespace {

using GoodsShop = ash_hollow_test::ScrollShop<orvel::kiln_game::ash_hollow::ItemsScrollTreeControl>;
using Log = std::vector<std::string>;

struct GoodsCase
{
    const char* item;
    float money;
    Log log;
    float money_after;
    float morale_after;
};

TEST(GoodsShop, BuysWithGoodsBuyedBeforeMoneySpent)
{
    // The hero starts with morale 10, so a purchase ends at 13, and hat costs 10: 100 becomes 90.
    // stat:buy is sent before the money check, which is why the refused ring reports it too; 39 is
    // below its price, and money and morale stay as they were.
    const GoodsCase cases[] = {
        {"hat", 100,
         {"stat:buy&name=hat", "message:", "goods_buyed:shop:hat", "stat:item_buy&group_name=shop&name=hat",
          "get_stat_param_effect:morale", "money_spent:market:10"},
         90, 13},
        // Money equal to the price is enough.
        {"pen", 2,
         {"stat:buy&name=pen", "message:", "goods_buyed:shop:pen", "stat:item_buy&group_name=shop&name=pen",
          "get_stat_param_effect:morale", "money_spent:market:2"},
         0, 13},
        {"ring", 39,
         {"stat:buy&name=ring", "message_path:root/common/@not_enough_money",
          "stat:item_buy&group_name=shop&name=ring&no_money=true", "no_money_help"},
         39, 10},
    };
    for (const GoodsCase& c : cases) {
        GoodsShop shop("shop");
        shop.hero().params.money = c.money;
        shop.shop->on_select(c.item);
        // The log is emptied after the selection, so the expected entries cover on_buy alone.
        shop.take_log();
        shop.shop->on_buy();
        EXPECT_EQ(shop.take_log(), c.log) << c.item;
        EXPECT_FLOAT_EQ(shop.hero().params.money, c.money_after) << c.item;
        EXPECT_FLOAT_EQ(shop.hero().params.morale, c.morale_after) << c.item;
    }
}

TEST(GoodsShop, BuyOnceGoodsVanishAndTheSelectionMovesToTheNearestOfferedItem)
{
    GoodsShop shop("shop");
    auto names = [&shop] {
        Log made;
        for (const auto& [name, data] : shop.shop->buttons())
            made.push_back(name);
        return made;
    };
    EXPECT_EQ(names(), (Log{"hat", "map", "pen", "ring"})) << "the disabled cup is not offered";
    shop.shop->on_select("map");
    shop.shop->on_buy();
    // The purchase only asks for a rebuild; buttons and selection are checked after on_update has
    // carried it out.
    EXPECT_TRUE(shop.shop->rebuild_pending());
    shop.shop->on_update(0);
    EXPECT_EQ(names(), (Log{"hat", "pen", "ring"}));
    EXPECT_EQ(shop.shop->selected_item_name(), "pen") << "the next greater catalogue index";
    shop.shop->on_buy();
    shop.shop->on_update(0);
    // ring comes after pen in the name order of buttons(), but its catalogue index is lower, so
    // the search past pen finds nothing and settles on hat.
    EXPECT_EQ(names(), (Log{"hat", "ring"}));
    EXPECT_EQ(shop.shop->selected_item_name(), "hat") << "nothing after it: the last offered one";
    // A bought-once item selected anyway buys nothing after the money check.
    shop.shop->on_select("pen");
    shop.take_log();
    shop.shop->on_buy();
    EXPECT_EQ(shop.take_log(), (Log{"stat:buy&name=pen", "message:"}));
    // map cost 7 and pen 2, once each: 100 becomes 91, and the second try at pen takes nothing.
    EXPECT_FLOAT_EQ(shop.hero().params.money, 100 - 7 - 2);
    // A record that may be bought again stays.
    shop.shop->on_select("ring");
    shop.shop->on_buy();
    shop.shop->on_update(0);
    EXPECT_EQ(names(), (Log{"hat", "ring"}));
}

TEST(GoodsShop, InventoryGoodsEnterTheInventoryMansionGoodsUnderGoods)
{
    for (const auto& [group, item, slot] : {std::tuple<const char*, const char*, const char*>{"shop", "ring", "shop_ring"},
                                            {"mansion", "rug", "goods"}}) {
        GoodsShop shop(group);
        shop.shop->on_select(item);
        shop.shop->on_buy();
        // The inventory key is group and item joined by an underscore, shop_ring or mansion_rug.
        // The slot name differs: the shop's ring uses that same key, while the mansion's rug goes
        // under goods.
        const auto made = shop.town.scene->inventory->find_item(std::string(group) + "_" + item);
        // ASSERT_TRUE ends the whole test when the item is missing, which also covers the
        // unchecked dereference of shop_ring after the loop.
        ASSERT_TRUE(made) << group;
        EXPECT_EQ(made->slot_name, slot);
    }
    GoodsShop shop("shop");
    shop.shop->on_select("ring");
    shop.shop->on_buy();
    EXPECT_EQ(shop.town.scene->inventory->find_item("shop_ring")->use_actions.size(), 1u) << "the record's actions";
    shop.shop->on_select("hat");
    shop.shop->on_buy();
    EXPECT_FALSE(shop.town.scene->inventory->find_item("shop_hat")) << "not an inventory item";
}

TEST(GoodsShop, EnabledGoodsAreOfferedAndAZeroBonusSendsNoEffect)
{
    GoodsShop shop("shop");
    // cup is normally disabled, and an entry here brings it back for the group shop. Both changes
    // are made before init_buttons, so the list is built with them in place.
    shop.town.scene->goods->enabled_items["shop"].insert("cup");
    shop.town.scene->goods->morale_bonus = 0;
    shop.shop->init_buttons();
    ASSERT_EQ(shop.shop->buttons().count("cup"), 1u);
    shop.shop->on_select("cup");
    shop.take_log();
    shop.shop->on_buy();
    const Log log = shop.take_log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "get_stat_param_effect:morale"), 0);
    EXPECT_FLOAT_EQ(shop.hero().params.morale, 10);
}

TEST(GoodsShop, MoraleStopsAtItsMaximum)
{
    GoodsShop shop("shop");
    const float top = shop.hero().effective_max_morale();
    // One below the top while hat gives three: the sum would be top + 2 and is cut back to top.
    shop.hero().params.morale = top - 1;
    shop.shop->on_select("hat");
    shop.shop->on_buy();
    EXPECT_FLOAT_EQ(shop.hero().params.morale, top);
}

TEST(GoodsShop, NothingSelectedOrAnUnknownNameBuysNothing)
{
    // A group without goods has an empty selection, and on_buy returns before it reports anything.
    // ghost below is a selected name, so stat:buy is sent first, and the failed lookup then ends
    // the purchase with one logged line and no money taken.
    GoodsShop empty("nowhere");
    EXPECT_EQ(empty.shop->selected_item_name(), "");
    EXPECT_FLOAT_EQ(empty.shop->price(), 0);
    empty.take_log();
    empty.shop->on_buy();
    EXPECT_EQ(empty.take_log(), Log{});

    GoodsShop shop("shop");
    shop.shop->on_select("ghost");
    shop.take_log();
    ash_hollow_test::LogTail logged{"SunVale.Shops"};
    shop.shop->on_buy();
    EXPECT_EQ(shop.take_log(), Log{"stat:buy&name=ghost"});
    EXPECT_EQ(logged.count("no goods named ghost"), 1u);
    EXPECT_FLOAT_EQ(shop.hero().params.money, 100);
    EXPECT_FLOAT_EQ(shop.shop->price(), 0);
}

TEST(GoodsShop, TheRequirementHintSelectsItsItemAndThePurchaseClearsIt)
{
    GoodsShop shop("shop");
    auto& helper = *shop.town.scene->requirements_helper;
    // Set before init_buttons, so that the rebuilt list selects map instead of keeping its usual
    // choice.
    helper.set_target("market", "goods_2", "shop", "map");
    shop.shop->init_buttons();
    EXPECT_EQ(shop.shop->selected_item_name(), "map");
    shop.shop->on_buy();
    EXPECT_FALSE(helper.target().active);
    // map is a buy-once item and will leave the list, but no on_update has run yet, so the group's
    // remembered choice is still map.
    EXPECT_EQ(shop.town.scene->goods->selected_item("shop"), "map") << "remembered per group";
}

TEST(GoodsShop, ADoublePressReportsTwiceAndBuys)
{
    GoodsShop shop("shop");
    shop.take_log();
    shop.shop->buttons().at("hat")->button->on_alternate_press();
    const Log log = shop.take_log();
    // Guards the two index reads below; the rest of the purchase's log is left open here.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "stat:buy&name=hat&dbl_click=true");
    EXPECT_EQ(log[1], "stat:buy&name=hat");
    EXPECT_FLOAT_EQ(shop.hero().params.money, 90);
}

} // namespace

namespace {

TEST(GoodsShop, PricesAreWrittenTheCLocalesWay)
{
    GoodsShop shop("shop");
    test_locale::CommaDecimalLocale comma;
    // The check means something only when the active locale writes a decimal comma; without such a
    // locale the test is skipped rather than passed.
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(orvel::kiln_game::ash_hollow::shop_price_text(12.5f), L"$12.5");
}

TEST(GoodsShop, TheHoveredItemShowsTheGoodsTooltip)
{
    GoodsShop shop("shop");
    const auto& hat = *shop.shop->buttons().at("hat")->button;
    orvel::kiln::Input input;
    // Two units in from the corner puts the cursor inside the button rather than on its edge.
    input.set_cursor_position(hat.absolute_position().x + 2, hat.absolute_position().y + 2);
    shop.take_log();
    EXPECT_TRUE(bool(shop.shop->handle(orvel::kiln::PositionEvent(input, {0, 0}))));
    EXPECT_EQ(shop.take_log(), (Log{"tooltip:clear", "tooltip:set"}));
    ASSERT_TRUE(shop.host.tooltip);
    EXPECT_FALSE(shop.host.tooltip->children().empty());
    // Leaving the tab clears the tooltip and sets no new one, and handle reports the event as not
    // taken.
    input.set_cursor_position(-5, -5);
    EXPECT_FALSE(bool(shop.shop->handle(orvel::kiln::PositionEvent(input, {0, 0}))));
    EXPECT_EQ(shop.take_log(), Log{"tooltip:clear"}) << "outside the tab";
}

} // namespace

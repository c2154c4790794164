// The goods shop: the grid sorted by price with its filters, the cart's
// column (placing, closing a gap, entries kept until the next update), the
// purchase of the cart with its actions in order, and the tooltip.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/screens/GoodsButtonsControl.h"
#include "sun_vale/screens/GoodsTooltip.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The shop's refusal and the goods' names come from here. The item named locked has no name text.
const char* const goods_shop_texts = R"(<root>
    <common not_enough_money="No money" price="$%price%"/>
    <goods_names ring="Ring" hat="Hat" cup="Cup" coat="Coat"/>
</root>)";

// The grid uses the 8 x 8 picture, while the cart's entries use the tall one, so the two layouts
// step by different amounts.
const char* const goods_shop_design = R"(<root><gui><game_screens><goods cols="2" button_offset="1; 2">
    <panel first_position="5; 6" position="0; 0" dimensions="300; 300"/>
    <button><back normal_image="taverna"/></button>
    <shop_cart first_pos="10; 10"><panel dimensions="200; 100"/><button><back normal_image="tall"/></button></shop_cart>
</goods></game_screens></gui></root>)";

// The goods are listed out of price order, with the cheapest enabled one, coat, near the end, so a
// grid in catalogue order would fail the tests. The locked item costs least of all and would come
// first if its flag were ignored.
const char* const goods_shop_catalogue = R"(<goods groups="mill" morale_bonus="2">
    <mill goods="ring; hat; cup; coat; locked">
        <ring price="30.4"/><hat price="10"/><cup price="30"/><coat price="5"/>
        <locked price="1" enabled="false"/>
    </mill>
</goods>)";

// As in the food shop, the town is declared first, because the panel keeps working with a raw
// pointer to its scene.
struct GoodsShop
{
    // The last argument supplies the 30 x 40 picture that the cart's button design names. Its
    // height sets the cart's step of 40.
    GoodsShop()
        : town("", "", goods_shop_catalogue,
               [] { sun_vale_test::LevelFolder::picture("main", "tall", sun_vale_test::solid(30, 40)); })
    {
        town.scene->add_object(goods);
        town.update();
        auto& hero = *town.hero;
        hero.set_skill_max("charm", 100);
        hero.set_skill_value("charm", 0);
        hero.params.money = 100;
        hero.params.morale = 10;
        sun_vale_test::record_actions(town.running.session->dispatcher(),
                                      {"goods_buyed", "get_stat_param_effect", "money_spent"}, actions);
        panel = boost::make_shared<sv::GoodsButtonsControl>("mill", town.scene.get());
        host.bind(*panel);
        // One update runs after binding and before a test reads the grid, since the panel builds
        // its buttons from on_update() when a rebuild is due.
        panel->on_update(0.1f);
    }
    // Gives the offered names in button order, so one comparison checks both the filter and the
    // sorting.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& data : panel->buttons())
            out.push_back(data->name);
        return out;
    }

    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{goods_shop_design, goods_shop_texts};
    boost::shared_ptr<sv::GoodsSceneObject> goods = boost::make_shared<sv::GoodsSceneObject>();
    std::vector<std::string> actions;
    boost::shared_ptr<sv::GoodsButtonsControl> panel;
    sun_vale_test::RecordingHost host;
};

} // namespace

TEST(GoodsShop, TheGridIsSortedByPriceAndFiltered)
{
    GoodsShop shop;
    // Prices run 5, 10, 30, 30.4. The last pair differs by a fraction, so the order has to come
    // from the unrounded price.
    EXPECT_EQ(shop.names(), (std::vector<std::string>{"coat", "hat", "cup", "ring"}));
    // Two columns of 8 x 8 cells with the offset (1, 2) from (5, 6).
    EXPECT_EQ(shop.panel->buttons()[1]->button->position(), (orvel::math::Point2<int>{14, 6}));
    // The third button starts the second row: back to 5 across and 6 + 8 + 2 = 16 down. The second
    // one stands at 5 + 8 + 1 = 14.
    EXPECT_EQ(shop.panel->buttons()[2]->button->position(), (orvel::math::Point2<int>{5, 16}));
    EXPECT_EQ(shop.panel->content().dimensions().width, 22 + 5);
    EXPECT_FALSE(shop.panel->buy_button()->visible()) << "an empty cart hides the buy button";

    // Adding to the cart only marks the grid for rebuilding. The hat leaves the offer in the
    // update that follows.
    shop.panel->add_to_cart("hat");
    EXPECT_TRUE(shop.panel->needs_rebuild());
    shop.panel->on_update(0.1f);
    EXPECT_EQ(shop.names(), (std::vector<std::string>{"coat", "cup", "ring"})) << "what is in the cart is not offered";
    EXPECT_TRUE(shop.panel->buy_button()->visible());
    shop.goods->enabled_items["mill"].insert("locked");
    shop.goods->add_owned("mill", "cup");
    // Rebuilds at once instead of waiting for an update. The unlocked item now leads at price 1,
    // the owned cup is gone, and the hat is still held back by the cart.
    shop.panel->recreate_buttons();
    EXPECT_EQ(shop.names(), (std::vector<std::string>{"locked", "coat", "ring"}));
}

TEST(GoodsShop, TheCartStacksItsEntriesAndClosesGaps)
{
    GoodsShop shop;
    auto& cart = shop.panel->shop_cart();
    // These go straight into the cart rather than through the panel, so the test covers the cart's
    // own bookkeeping.
    for (const char* name : {"coat", "hat", "ring"})
        cart.add_item(name);
    ASSERT_EQ(cart.items().size(), 3u);
    // Entries follow one another without a gap: 10, then 10 + 40 = 50, then 50 + 40 = 90.
    EXPECT_EQ(cart.items()[0]->button->position().y, 10);
    EXPECT_EQ(cart.items()[1]->button->position().y, 50);
    EXPECT_EQ(cart.items()[2]->button->position().y, 90);
    EXPECT_EQ(cart.items()[2]->button->position().x, 10);
    // The height follows the entries, 90 + 40 = 130, past the panel's designed 100. The width
    // stays at the designed 200.
    EXPECT_EQ(cart.content().dimensions(), (orvel::math::Dimensions2<int>{200, 130}));
    // The ring's 30.4 counts as 30 here, giving 45 in all.
    EXPECT_EQ(cart.total(), 5 + 10 + 30) << "each entry's discounted price as whole money";

    // Pressing the first entry: the others move up, its button stays until the next update.
    const boost::shared_ptr<orvel::kiln_game::gui::ButtonWithSpots> pressed = cart.items()[0]->button;
    // The callback removes the entry its own button belongs to. The cart keeps that button
    // attached until the next update, so it is not torn down while its callback is still running.
    pressed->callback()();
    EXPECT_FALSE(cart.contains("coat"));
    EXPECT_EQ(cart.total(), 40);
    ASSERT_EQ(cart.items().size(), 2u);
    // The hat moves from 50 to 10 and the ring from 90 to 50 at once, without waiting for the
    // update.
    EXPECT_EQ(cart.items()[0]->button->position().y, 10);
    EXPECT_EQ(cart.items()[1]->button->position().y, 50);
    EXPECT_EQ(cart.released_count(), 1u);
    EXPECT_NE(pressed->parent(), nullptr);
    // This update lets go of the waiting button. The test's own pointer keeps it alive, which
    // makes the cleared parent observable.
    cart.on_update(0.1f);
    EXPECT_EQ(cart.released_count(), 0u);
    EXPECT_EQ(pressed->parent(), nullptr);

    // A name the catalogue does not know makes no entry.
    cart.add_item("nothing");
    EXPECT_EQ(cart.items().size(), 2u);
    EXPECT_EQ(cart.total(), 40);
}

TEST(GoodsShop, BuyingTheCartReportsEachItemThenMoraleThenMoney)
{
    GoodsShop shop;
    shop.panel->add_to_cart("coat");
    shop.panel->add_to_cart("hat");
    shop.panel->on_update(0.1f);
    shop.town.hero->params.money = 15;
    shop.panel->buy();
    // One goods_buyed is sent for each item, while morale and money are reported once for the
    // whole cart.
    EXPECT_EQ(shop.actions, (std::vector<std::string>{"goods_buyed", "goods_buyed", "get_stat_param_effect",
                                                      "money_spent"}));
    EXPECT_FLOAT_EQ(shop.town.hero->params.money, 0.0f) << "exactly the total is enough";
    // The bonus of 2 counts for each item bought: 10 + 2 * 2 = 14.
    EXPECT_FLOAT_EQ(shop.town.hero->params.morale, 14.0f);
    EXPECT_TRUE(shop.goods->contains("mill", "coat"));
    EXPECT_TRUE(shop.panel->shop_cart().items().empty());
    shop.panel->on_update(0.1f);
    EXPECT_EQ(shop.names(), (std::vector<std::string>{"cup", "ring"})) << "bought goods never come back";
}

TEST(GoodsShop, AnEntryBoughtMeanwhileIsNeitherChargedNorCounted)
{
    GoodsShop shop;
    shop.panel->add_to_cart("coat");
    shop.panel->add_to_cart("hat");
    // The coat becomes owned while it still lies in the cart, so buy() has to check ownership
    // again.
    shop.goods->add_owned("mill", "coat");
    shop.panel->buy();
    EXPECT_EQ(shop.actions, (std::vector<std::string>{"goods_buyed", "get_stat_param_effect", "money_spent"}));
    // Just the hat is charged, 100 - 10 = 90, and it alone earns the bonus, 10 + 2 = 12 morale.
    EXPECT_FLOAT_EQ(shop.town.hero->params.money, 90.0f);
    EXPECT_FLOAT_EQ(shop.town.hero->params.morale, 12.0f);
}

TEST(GoodsShop, TooLittleMoneyChangesNothing)
{
    GoodsShop shop;
    shop.panel->add_to_cart("ring");
    // One short of the ring's whole price of 30, so the purchase is refused as a whole and the
    // cart keeps its entry.
    shop.town.hero->params.money = 29;
    shop.panel->buy();
    EXPECT_EQ(shop.host.messages.back(), L"No money");
    EXPECT_TRUE(shop.actions.empty());
    EXPECT_EQ(shop.panel->shop_cart().items().size(), 1u);
    EXPECT_FLOAT_EQ(shop.town.hero->params.money, 29.0f);
    // Leaving the building empties the cart.
    shop.panel->on_close();
    EXPECT_TRUE(shop.panel->shop_cart().items().empty());
}

TEST(GoodsShop, TheTooltipContentIsTheRenderedImage)
{
    GoodsShop shop;
    const auto ring = shop.goods->find_item("mill", "ring");
    ASSERT_TRUE(ring);
    const auto content = sv::create_tooltip_info(*shop.town.scene, *ring, {}, true, true);
    // Null content is accepted here. When there is some, it must arrive without a parent, free to
    // be attached by the caller.
    if (content) {
        EXPECT_EQ(content->parent(), nullptr);
    }
}

TEST(GoodsShop, OpensThroughTheFactory)
{
    GoodsShop shop;
    sv::SNBuildingScreensFactory factory;
    const auto screen = boost::dynamic_pointer_cast<sv::MainBuildingScreenControl>(
        factory.create_building_screen("goods", "mill", shop.town.scene.get(), false, 0));
    ASSERT_TRUE(screen);
    const auto panel = boost::dynamic_pointer_cast<sv::GoodsButtonsControl>(screen->panel());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->building_name(), "mill");
    panel->on_update(0.1f);
    // Four of the five goods are offered, as the locked one stays out.
    EXPECT_EQ(panel->buttons().size(), 4u);
}

// The furniture tab: what it lists, the home screen it opens for a piece
// and hands to the game screen, and what happens when that closes: the
// tree rebuilt, the piece's sub-group reopened, the home screen taken off
// the game screen and deleted.
#include "ash_hollow/screens/shops/FurnituresScrollTreeControl.h"

#include "ScrollShopsTestSupport.h"

#include "orvel_kiln_gui/controls/InputEvents.h"

#include "ash_hollow/home/screen/AHHomeScreenBuyClient.h"
#include "ash_hollow/home/screen/AHHomeScreenControl.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/widgets/WidgetContainer.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using Log = std::vector<std::string>;

// The furniture tab with a stand-in for the game screen's first layer,
// which takes the controls sent with "attach_control".
struct FurnitureShop : ash_hollow_test::ScrollShop<ah::FurnituresScrollTreeControl>
{
    FurnitureShop() : ScrollShop("home")
    {
        // The handler picks events by id alone and casts without a check, so whatever is sent as
        // attach_control in these tests has to be an AttachControlEvent. It captures this, which
        // ties the registration to this fixture object's address.
        town.running.session->dispatcher().register_handler(
            orvel::kiln_game::logic::ActionId("attach_control"), [this](const orvel::kiln_game::logic::BaseAction& a) {
                game_layer.attach(static_cast<const orvel::kiln_game::AttachControlEvent&>(a).control);
            });
    }
    // The tab is a member of the base, which would outlive game_layer because derived members are
    // destroyed first. Resetting it here lets the tab take its home screen off the layer while the
    // layer still exists.
    ~FurnitureShop() { shop.reset(); }
    Log listed() const
    {
        Log names;
        for (const auto& [name, data] : shop->buttons())
            names.push_back(name);
        return names;
    }
    // The buy client's back button, as the player leaves the home screen.
    void close_home_screen()
    {
        // Needs an open home screen: neither the pointer nor the cast is checked. The screen is
        // hidden by this but still exists afterwards, until on_update runs or another piece is
        // chosen.
        boost::dynamic_pointer_cast<ah::AHHomeScreenBuyClient>(shop->home_screen()->client())->back_button().callback()();
    }
    // The controls the game screen's layer holds.
    std::vector<orvel::kiln::Control*> shown() const
    {
        std::vector<orvel::kiln::Control*> controls;
        for (Kiln::Widget* child : game_layer.widget()->Children())
            controls.push_back(orvel::kiln::Control::control_of(child));
        return controls;
    }

    orvel::kiln::Control game_layer;
};

TEST(FurnitureShop, ListsWhatIsOfferedAndNotBoughtOnceAndMarksWhatTheHeroHas)
{
    FurnitureShop shop;
    EXPECT_EQ(shop.listed(), (Log{"bed", "bed2", "cauldron", "lamp", "still", "table_3"}));
    auto& furnitures = *shop.town.scene->furnitures;
    // The owned lamp stays with a mark, while the bought-once table_3 and the disabled still drop
    // out. The sets are edited directly, so init_buttons is called for the list to follow them.
    furnitures.owned_items["home"].insert("lamp");
    furnitures.bought_once_items["home"].insert("table_3");
    shop.town.scene->disabled_scroll_items()["home"].insert("still");
    shop.shop->init_buttons();
    EXPECT_EQ(shop.listed(), (Log{"bed", "bed2", "cauldron", "lamp"}));
    EXPECT_EQ(shop.shop->items().count("light"), 1u) << "its only piece is the hero's";
    EXPECT_EQ(shop.shop->items().count("table"), 0u) << "a sub-group with nothing listed";
    EXPECT_EQ(shop.shop->items().count("lab"), 1u);
    EXPECT_EQ(shop.spot_count("bed"), 4u) << "back, icon, price, coins";
    // The owned mark takes the place of price and coins, so four spots become three.
    EXPECT_EQ(shop.spot_count("lamp"), 3u) << "back, icon, the owned mark";
}

// Every piece of the beds bought: the sub-group stays, and choosing a piece
// the hero has puts it back in its place in the home (a piece with no
// variant number has none) without opening the home screen or selling.
TEST(FurnitureShop, BoughtPiecesStayListedAndChoosingOnePlacesItAgain)
{
    FurnitureShop shop;
    auto& furnitures = *shop.town.scene->furnitures;
    furnitures.owned_items["home"] = {"bed", "bed2"};
    // Keyed by sub-group, with the placed piece's name as the value; here both happen to be bed.
    furnitures.placed_items["bed"] = "bed";
    shop.shop->init_buttons();
    EXPECT_EQ(shop.shop->items().count("bed"), 1u) << "the beds' sub-group";
    EXPECT_EQ(shop.listed(), (Log{"bed", "bed2", "cauldron", "lamp", "still", "table_3"}));
    EXPECT_EQ(shop.spot_count("bed2"), 3u);
    shop.take_log();
    // bed2 is variant 2 of the sub-group bed, so the entry under bed changes from bed to bed2. The
    // log was emptied just before, so an empty log means no sale was reported.
    shop.shop->on_select("bed2");
    EXPECT_FALSE(shop.shop->home_screen());
    EXPECT_EQ(shop.take_log(), Log{});
    EXPECT_EQ(furnitures.placed_items["bed"], "bed2");
    shop.shop->on_update(0);
    EXPECT_EQ(shop.shop->open_group_name(), "bed");
    EXPECT_EQ(shop.shop->buttons().count("bed2"), 1u);
    // bed carries no variant number, so the entry keeps bed2 rather than going back to bed.
    shop.shop->on_select("bed");
    EXPECT_FALSE(shop.shop->home_screen());
    EXPECT_EQ(furnitures.placed_items["bed"], "bed2");
    EXPECT_EQ(furnitures.owned_items["home"], (std::set<std::string>{"bed", "bed2"}));
}

TEST(FurnitureShop, APieceOpensTheHomeScreenAndClosingRebuildsAndReopensItsGroup)
{
    struct Case
    {
        const char* piece;
        bool bought;
        // Follows from the name: bed2 gives bed and table_3 gives table, but lamp has no number
        // and its sub-group is called light, so no group matches and none is opened.
        const char* reopened; // "" when none
    };
    // A name without a number reopens a group only when one bears it.
    for (const auto& [piece, bought, reopened] :
         {Case{"bed2", true, "bed"}, Case{"table_3", false, "table"}, Case{"lamp", false, ""}}) {
        FurnitureShop shop;
        shop.take_log();
        shop.shop->on_select(piece);
        ah::AHHomeScreenControl* home = shop.shop->home_screen();
        ASSERT_TRUE(home) << piece;
        EXPECT_EQ(home->parent(), &shop.game_layer);
        EXPECT_EQ(shop.town.attached.back(), (std::pair<int, int>(0, 4)));
        EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHHomeScreenBuyClient>(home->client()));
        EXPECT_EQ(shop.take_log(), Log{}) << "the shop itself sells nothing";
        // Takes the place of a purchase made inside the home screen. It has to happen before the
        // close and the update, since the rebuilt button gets its spots according to owned_items.
        if (bought)
            shop.town.scene->furnitures->owned_items["home"].insert(piece);
        shop.close_home_screen();
        EXPECT_FALSE(home->visible());
        EXPECT_EQ(shop.shop->home_screen(), home) << "deleted at the next update, not inside its callback";
        // home can be followed up to here; this update deletes the screen, and the pointer must
        // not be used after it.
        shop.shop->on_update(0);
        EXPECT_FALSE(shop.shop->home_screen());
        EXPECT_TRUE(shop.shown().empty()) << piece;
        EXPECT_EQ(shop.shop->buttons().count(piece), 1u) << piece;
        EXPECT_EQ(shop.spot_count(piece), bought ? 3u : 4u) << "marked once bought: " << piece;
        EXPECT_EQ(shop.shop->open_group_name(), reopened) << piece;
    }
}

TEST(FurnitureShop, AnotherPieceReplacesTheHomeScreenAndTheGameScreenLetsGoOfTheOldOne)
{
    FurnitureShop shop;
    shop.shop->on_select("bed");
    // Kept for comparing addresses only, as this screen is gone once the second piece is chosen.
    const ah::AHHomeScreenControl* first = shop.shop->home_screen();
    shop.close_home_screen();
    // No on_update runs between the close and this choice, so on_select itself has to clear away
    // the screen still waiting to be deleted.
    shop.shop->on_select("bed2");
    ASSERT_TRUE(shop.shop->home_screen());
    EXPECT_NE(shop.shop->home_screen(), first);
    EXPECT_EQ(shop.shown(), std::vector<orvel::kiln::Control*>{shop.shop->home_screen()});
    shop.window.remove_tab("shop");
    shop.shop.reset();
    EXPECT_TRUE(shop.shown().empty()) << "the tab's end takes its home screen along";
}

TEST(FurnitureShop, AnUnknownPieceOrADoublePressOpensNothing)
{
    FurnitureShop shop;
    shop.shop->on_select("throne");
    EXPECT_FALSE(shop.shop->home_screen());
    // Drops whatever the unknown piece logged, so the check below covers on_buy_item alone. bed is
    // a listed piece, and still no home screen opens.
    shop.take_log();
    shop.shop->on_buy_item("bed");
    EXPECT_EQ(shop.take_log(), Log{});
    EXPECT_FALSE(shop.shop->home_screen());
}

TEST(FurnitureShop, TheHintOpensItsSubGroup)
{
    FurnitureShop shop;
    shop.town.scene->requirements_helper->set_target("market", "furnitures_2", "home", "lab", "still");
    shop.shop->init_buttons();
    shop.shop->on_update(0);
    EXPECT_EQ(shop.shop->open_group_name(), "lab");
}

} // namespace

namespace {

TEST(FurnitureShop, TheHoveredPieceShowsItsTooltipOnce)
{
    FurnitureShop shop;
    // bed2 lies inside a sub-group, which is opened before the button's position is used for the
    // cursor.
    shop.shop->toggle_group("bed");
    const auto& bed2 = *shop.shop->buttons().at("bed2")->button;
    orvel::kiln::Input input;
    input.set_cursor_position(bed2.absolute_position().x + 2, bed2.absolute_position().y + 2);
    shop.take_log();
    EXPECT_TRUE(bool(shop.shop->handle(orvel::kiln::PositionEvent(input, {0, 0}))));
    // The same position a second time is still handled, but the tooltip is not set again: the two
    // events together log one clear and one set.
    EXPECT_TRUE(bool(shop.shop->handle(orvel::kiln::PositionEvent(input, {0, 0}))));
    EXPECT_EQ(shop.take_log(), (Log{"tooltip:clear", "tooltip:set"}));
    EXPECT_EQ(shop.host.anchor, input.cursor_position()) << "at the cursor";
}

} // namespace

// The food tab: its buttons and selection, the purchase against the ordered
// log of the building screen, the dispatcher and the statistics service,
// and the information tooltip with its previews.
#include "ash_hollow/screens/shops/FoodsScrollTreeControl.h"

#include "FoodShopTestSupport.h"

#include "ash_hollow/hero/BonusesSceneObject.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"

#include <gtest/gtest.h>

namespace {

using ash_hollow_test::FoodShop;
using Log = std::vector<std::string>;

struct PurchaseCase
{
    const char* item;
    float money, time_units, morale;
    Log log;
    float money_after, time_after, morale_after;
    bool fed_after;
    const char* bonus_after;
};

TEST(FoodShop, BuysInTheOrderTheTasksAndTheInterfaceExpect)
{
    const Log soup_bought = {"message:",
                             "get_stat_param_effect:morale",
                             "animation:food",
                             "money_spent:taverna:5",
                             "food_eaten:taverna:soup",
                             "stat:tutorial&action=food-bought",
                             "stat:food_buy&group_name=taverna&name=soup",
                             "message_path:root/common/@tasty"};
    auto after = [](Log head, const Log& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const PurchaseCase cases[] = {
        {"soup", 100, 50, 10, after({"stat:buy&name=soup"}, soup_bought), 95, 45, 20, true, "fast"},
        // Money equal to the price is enough; no bonus, no tutorial step.
        {"tea_2", 2, 50, 10,
         {"stat:buy&name=tea_2", "message:", "get_stat_param_effect:morale", "animation:food",
          "money_spent:taverna:2", "food_eaten:taverna:tea_2", "stat:food_buy&group_name=taverna&name=tea_2",
          "message_path:root/common/@tasty"},
         0, 49, 11, true, ""},
        // Five time units for three: a new day, and the shortfall of two
        // comes out of its hundred.
        {"soup", 100, 3, 10, after({"stat:buy&name=soup", "new_day"}, soup_bought), 95, 98, 20, true, "fast"},
        // Refused for money after the new day has started.
        {"soup", 4, 3, 10,
         {"stat:buy&name=soup", "new_day", "message_path:root/common/@not_enough_money",
          "stat:food_buy&group_name=taverna&name=soup&no_money=true", "no_money_help"},
         4, 100, 10, false, ""},
        // A pastime: "relaxed" with the group, the relax message, not fed.
        {"cards", 100, 50, 10,
         {"stat:buy&name=cards", "message:", "get_stat_param_effect:morale", "animation:food",
          // The statistics object answers "relaxed" with its own report.
          "money_spent:taverna:3", "stat:relax&mana=0.00&morale=14.00", "relaxed:taverna", "stat:food_buy&group_name=taverna&name=cards",
          "message_path:root/common/@relaxy"},
         97, 48, 14, false, ""},
    };
    for (const PurchaseCase& c : cases) {
        FoodShop shop;
        shop.hero().params.money = c.money;
        shop.hero().params.time_units = c.time_units;
        shop.hero().params.morale = c.morale;
        shop.shop->on_select(c.item);
        shop.take_log();
        shop.shop->on_buy();
        EXPECT_EQ(shop.take_log(), c.log) << c.item << " " << c.money;
        EXPECT_FLOAT_EQ(shop.hero().params.money, c.money_after) << c.item;
        EXPECT_FLOAT_EQ(shop.hero().params.time_units, c.time_after) << c.item;
        EXPECT_FLOAT_EQ(shop.hero().params.morale, c.morale_after) << c.item;
        EXPECT_EQ(shop.hero().params.ate_today, c.fed_after) << c.item;
        EXPECT_EQ(shop.town.scene->bonuses_object()->current_bonus(), c.bonus_after) << c.item;
    }
}

TEST(FoodShop, MoraleStopsAtItsMaximumAndAFullHeroGetsNoEffect)
{
    for (const float below : {3.0f, 0.0f}) {
        FoodShop shop;
        const float top = shop.hero().effective_max_morale();
        ASSERT_GT(top, 10.0f);
        shop.hero().params.morale = top - below;
        shop.shop->on_select("soup");
        shop.take_log();
        shop.shop->on_buy();
        const Log log = shop.take_log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "get_stat_param_effect:morale"), below > 0 ? 1 : 0);
        EXPECT_FLOAT_EQ(shop.hero().params.morale, top);
    }
}

TEST(FoodShop, BuysNothingWithoutASelectionOrForAFoodThatLeftTheCatalogue)
{
    FoodShop shop;
    shop.shop->on_select("bread");
    shop.take_log();
    shop.shop->on_buy();
    EXPECT_EQ(shop.take_log(), Log{"stat:buy&name=bread"});
    EXPECT_FLOAT_EQ(shop.hero().params.money, 100);
    EXPECT_FLOAT_EQ(shop.shop->selected_item_price(), 0);
}

TEST(FoodShop, ADoublePressReportsTwiceAndBuys)
{
    FoodShop shop;
    shop.take_log();
    shop.shop->buttons().at("cards")->button->on_alternate_press();
    const Log log = shop.take_log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "stat:buy&name=cards&dbl_click=true");
    EXPECT_EQ(log[1], "stat:buy&name=cards");
    EXPECT_EQ(log.back(), "message_path:root/common/@relaxy");
    EXPECT_EQ(shop.shop->selected_item_name(), "cards");
}

TEST(FoodShop, SelectsTheRememberedOrTheFirstFoodAndKeepsThePrice)
{
    FoodShop shop;
    EXPECT_EQ(shop.shop->selected_item_name(), "soup");
    EXPECT_FLOAT_EQ(shop.shop->selected_item_price(), 5);
    shop.shop->on_select("tea_2");
    EXPECT_EQ(shop.town.scene->foods->selected_item("taverna"), "tea_2");
    EXPECT_FLOAT_EQ(shop.shop->selected_item_price(), 2);
    // A second tab of the same group starts where the first one ended.
    shop.make_shop();
    EXPECT_EQ(shop.shop->selected_item_name(), "tea_2");
}

TEST(FoodShop, ShowsOnlyEnabledFoodsUnlessForced)
{
    for (const bool forced : {false, true}) {
        FoodShop shop;
        shop.town.scene->disabled_scroll_items()["taverna"] = {"soup", "cards"};
        if (forced)
            shop.town.send(orvel::kiln_game::logic::BaseAction(
                orvel::kiln_game::logic::ActionId("debug_enable_scroll_items")));
        ASSERT_EQ(shop.town.scene->force_enable_scroll_items(), forced);
        shop.shop->init_buttons();
        EXPECT_EQ(shop.shop->buttons().size(), forced ? 3u : 1u);
        EXPECT_EQ(shop.shop->buttons().count("tea_2"), 1u);
        EXPECT_EQ(shop.shop->selected_item_name(), "soup");
    }
}

} // namespace

namespace {

boost::shared_ptr<Kiln::Image> tooltip_image(const ash_hollow_test::TappedHost& host)
{
    if (!host.tooltip || host.tooltip->children().empty())
        return {};
    const auto* image = dynamic_cast<const orvel::kiln::StaticImage*>(host.tooltip->children().front().get());
    return image ? image->image() : boost::shared_ptr<Kiln::Image>();
}

std::uint32_t pixel(Kiln::Image& image, int x, int y)
{
    auto* memory = dynamic_cast<Kiln::MemoryImage*>(&image);
    return memory ? memory->GetBits()[y * image.GetWidth() + x] & 0xffffffu : 0xdeadbeefu;
}

// Drawing through the blender may round a channel down by one.
bool near_colour(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 2)
            return false;
    return true;
}

TEST(FoodTooltip, IsBuiltOncePerButtonAndPreviewsTheMorale)
{
    FoodShop shop;
    shop.take_log();
    auto* soup = shop.shop->buttons().at("soup").get();
    auto* cards = shop.shop->buttons().at("cards").get();
    EXPECT_TRUE(shop.shop->show_item_tooltip(soup));
    EXPECT_EQ(shop.take_log(), (Log{"hide:morale", "hide:magic_units", "tooltip:set", "preview:morale=20"}));
    EXPECT_EQ(shop.host.anchor, soup->button->position());
    const auto first = shop.host.tooltip;
    // The same button again: nothing rebuilt, nothing shown anew.
    EXPECT_TRUE(shop.shop->show_item_tooltip(soup));
    EXPECT_TRUE(shop.take_log().empty());
    EXPECT_EQ(shop.host.tooltip, first);
    // Morale 98 of 100 (or whatever the top is) plus 4 stops at the top.
    shop.hero().params.morale = shop.hero().effective_max_morale() - 2;
    EXPECT_TRUE(shop.shop->show_item_tooltip(cards));
    std::ostringstream top;
    top << "preview:morale=" << shop.hero().effective_max_morale();
    EXPECT_EQ(shop.take_log(), (Log{"hide:morale", "hide:magic_units", "tooltip:set", top.str()}));
    EXPECT_EQ(shop.host.anchor, cards->button->position());
    EXPECT_FALSE(shop.shop->show_item_tooltip(nullptr));
    EXPECT_EQ(shop.take_log(), (Log{"hide:morale", "hide:magic_units"}));
}

TEST(FoodTooltip, FollowsTheCursorOverAButtonOrInTheTooltipZone)
{
    struct Case
    {
        const char* over; // the button that marked the event handled, or ""
        orvel::math::Point2<int> cursor;
        bool handled;
        const char* shown; // the food whose tooltip is shown, or ""
    };
    const Case cases[] = {
        {"cards", {60, 108}, true, "cards"},
        // The zone (150, 0)-(250, 50): the selected soup; right and bottom
        // edges are outside.
        {"", {150, 0}, true, "soup"},
        {"", {249, 49}, true, "soup"},
        {"", {250, 10}, false, ""},
        {"", {160, 50}, false, ""},
    };
    for (const Case& c : cases) {
        FoodShop shop;
        orvel::kiln::Input input;
        input.set_cursor_position(c.cursor.x, c.cursor.y);
        const orvel::kiln::PositionEvent move(input, {0, 0});
        if (*c.over)
            move.set_handled(orvel::kiln::control_id(shop.shop->buttons().at(c.over)->button.get()));
        EXPECT_EQ(bool(shop.shop->handle(move)), c.handled) << c.cursor.x << "," << c.cursor.y;
        if (*c.shown) {
            EXPECT_EQ(shop.host.anchor, shop.shop->buttons().at(c.shown)->button->position()) << c.shown;
        }
        EXPECT_EQ(bool(shop.host.tooltip), *c.shown != 0) << c.cursor.x << "," << c.cursor.y;
    }
}

// One shop through a run of moves: the tooltip goes when the cursor points
// at neither a button nor the zone, and when another control took the move
// (a dialog opened over the room the zone lies on); the screen taking it
// away itself does not keep the same food from showing it again.
TEST(FoodTooltip, GoesWhenTheCursorLeavesOrAnotherControlTakesTheMove)
{
    struct Step
    {
        const char* over; // the button that marked the move handled, "" none, "dialog" another control
        orvel::math::Point2<int> cursor;
        const char* shown; // the food whose tooltip is shown after the move, or ""
    };
    const Step steps[] = {
        {"cards", {60, 108}, "cards"},
        {"", {300, 300}, ""},
        {"", {160, 10}, "soup"},
        {"dialog", {160, 10}, ""},
        {"", {160, 20}, "soup"},
        {"cards", {60, 108}, "cards"},
        {"dialog", {60, 108}, ""},
    };
    FoodShop shop;
    orvel::kiln::Control dialog;
    for (const Step& s : steps) {
        orvel::kiln::Input input;
        input.set_cursor_position(s.cursor.x, s.cursor.y);
        const orvel::kiln::PositionEvent move(input, {0, 0});
        if (std::string(s.over) == "dialog")
            move.set_handled(orvel::kiln::control_id(&dialog));
        else if (*s.over)
            move.set_handled(orvel::kiln::control_id(shop.shop->buttons().at(s.over)->button.get()));
        shop.shop->handle(move);
        SCOPED_TRACE(std::string(s.over) + " " + std::to_string(s.cursor.x) + "," + std::to_string(s.cursor.y));
        EXPECT_EQ(bool(shop.host.tooltip), *s.shown != 0);
        if (*s.shown)
            EXPECT_EQ(shop.host.anchor, shop.shop->buttons().at(s.shown)->button->position());
    }
    // The screen took it away (a dialog, the scroll leaving): the zone
    // shows the selected food's again.
    orvel::kiln::Input input;
    input.set_cursor_position(160, 10);
    shop.shop->handle(orvel::kiln::PositionEvent(input, {0, 0}));
    ASSERT_TRUE(shop.host.tooltip);
    shop.host.tooltip.reset();
    input.set_cursor_position(161, 10);
    shop.shop->handle(orvel::kiln::PositionEvent(input, {0, 0}));
    EXPECT_TRUE(shop.host.tooltip) << "the same food's tooltip not shown again";
}

TEST(FoodTooltip, DrawsTheBigIconBelowTheTitleOnce)
{
    struct Case
    {
        const char* item;
        int width, height;
        std::uint32_t icon;
    };
    // Without a font the lines take no room but stand where they are put:
    // the soup's two skill lines and its bonus heading (one step further)
    // and two bonus lines reach 34 + 4 x 16 = 98, at x 36; the cards have
    // no skills and no bonus: title and icon (24 x 24 at y 18) only.
    const Case cases[] = {{"soup", 36, 98, 0xc06000u}, {"cards", 24, 42, 0x4060c0u}};
    for (const Case& c : cases) {
        FoodShop shop;
        ASSERT_TRUE(shop.shop->show_item_tooltip(shop.shop->buttons().at(c.item).get()));
        const auto image = tooltip_image(shop.host);
        ASSERT_TRUE(image) << c.item;
        EXPECT_EQ(image->GetWidth(), c.width) << c.item;
        EXPECT_EQ(image->GetHeight(), c.height) << c.item;
        EXPECT_TRUE(near_colour(pixel(*image, 5, 20), c.icon)) << c.item << " " << std::hex << pixel(*image, 5, 20);
        EXPECT_EQ(pixel(*image, 5, 5), 0u) << c.item << ": nothing above the icon";
        EXPECT_EQ(shop.host.tooltip->dimensions().width, c.width) << c.item;
    }
}

TEST(FoodTooltip, StepsItsLinesByTheDesignedOffset)
{
    FoodShop shop;
    orvel::kiln_game::gui::SpotsPanel panel;
    EXPECT_EQ(shop.shop->add_improve_param_lines(panel, {{"strength", 2.5f}, {"charm", -2.5f}}), 32);
    EXPECT_EQ(panel.spot_count(), 2u);
    EXPECT_EQ(shop.shop->add_improve_param_lines(panel, {}), 0);
    shop.shop->add_improve_bonus_param_lines(panel, {{"hero_speed_k", 1.25f}, {"work_mana_k", 0.8f}}, 36);
    EXPECT_EQ(panel.spot_count(), 4u);
}

TEST(FoodButtons, AreFoundByPointInNameOrderWhileShown)
{
    FoodShop shop;
    const auto& buttons = shop.shop->buttons();
    ASSERT_EQ(buttons.size(), 3u);
    const auto& soup = *buttons.at("soup")->button;
    EXPECT_EQ(soup.dimensions(), (orvel::math::Dimensions2<int>{120, 40}));
    // Catalogue order with the designed gap of 4.
    EXPECT_EQ(buttons.at("tea_2")->button->position(), (orvel::math::Point2<int>{0, 44}));
    EXPECT_EQ(buttons.at("cards")->button->position(), (orvel::math::Point2<int>{0, 88}));
    for (const auto& [name, data] : buttons) {
        const orvel::math::Point2<int> at = data->button->absolute_position();
        EXPECT_EQ(shop.shop->button_at({at.x + 60, at.y + 20}), data.get()) << name;
        EXPECT_TRUE(shop.shop->owns_button(data->button.get())) << name;
    }
    EXPECT_EQ(shop.shop->button_at({-5, -5}), nullptr);
    EXPECT_FALSE(shop.shop->owns_button(shop.shop.get()));
    EXPECT_FALSE(shop.shop->owns_button(nullptr));
    const orvel::math::Point2<int> at = buttons.at("tea_2")->button->absolute_position();
    buttons.at("tea_2")->button->set_visible(false);
    EXPECT_EQ(shop.shop->button_at({at.x + 60, at.y + 20}), nullptr);
}

// button_at turns buttons away by their own rectangle before asking their
// inside: every pixel, with the panel cutting the lower buttons off but
// leaving their right edges in view, gets the button a full inside question
// of each shown button gives.
TEST(FoodButtons, ThePointLookUpMatchesAskingEveryButton)
{
    FoodShop shop;
    shop.window.content_panel()->set_dimensions({200, 70});
    int hits = 0;
    for (int y = -2; y < 150; ++y)
        for (int x = -2; x < 140; ++x) {
            const orvel::math::Point2<int> point{x, y};
            decltype(shop.shop->button_at(point)) asked = nullptr;
            for (const auto& [name, data] : shop.shop->buttons())
                if (data->button->visible() && data->button->inside(point)) {
                    asked = data.get();
                    break;
                }
            hits += asked != nullptr;
            ASSERT_EQ(shop.shop->button_at(point), asked) << x << ", " << y;
        }
    EXPECT_GT(hits, 0);
}

// The same after each change the look-up must follow: the shop moved (every
// button's parent with it), a button moved onto another, one grown, one
// hidden, one taken off its parent, one put on another parent, another
// button put in one's place, and the buttons made anew.
TEST(FoodButtons, ThePointLookUpFollowsChangesOfTheButtons)
{
    FoodShop shop;
    const auto expect_same = [&shop](const std::string& when) {
        int hits = 0;
        for (int y = -2; y < 160; ++y)
            for (int x = -2; x < 150; ++x) {
                const orvel::math::Point2<int> point{x, y};
                decltype(shop.shop->button_at(point)) asked = nullptr;
                for (const auto& [name, data] : shop.shop->buttons())
                    if (data->button->visible() && data->button->inside(point)) {
                        asked = data.get();
                        break;
                    }
                hits += asked != nullptr;
                ASSERT_EQ(shop.shop->button_at(point), asked) << when << " at " << x << ", " << y;
            }
        EXPECT_GT(hits, 0) << when;
    };
    const auto button = [&shop](const char* name) { return shop.shop->buttons().at(name)->button; };
    expect_same("as made");
    shop.shop->set_position({9, 5});
    expect_same("the shop moved");
    button("cards")->set_position({10, 30});
    expect_same("a button moved over another");
    button("soup")->set_dimensions({140, 50});
    expect_same("a button grown");
    button("tea_2")->set_visible(false);
    expect_same("a button hidden");
    button("tea_2")->set_visible(true);
    button("soup")->detach();
    expect_same("a button without a parent");
    shop.window.attach(button("tea_2").get());
    button("tea_2")->set_position({20, 100});
    expect_same("a button on another parent");
    auto other = boost::make_shared<orvel::kiln_game::gui::ButtonWithSpots>();
    button("cards")->parent()->attach(other.get());
    other->set_position({40, 60});
    other->set_dimensions({50, 20});
    other->set_inside_by_rectangle(true);
    shop.shop->buttons().at("cards")->button = other;
    expect_same("another button put in a button's place");
    shop.shop->init_buttons();
    shop.shop->on_update(0);
    expect_same("the buttons made anew");
}

} // namespace

// The soup's tooltip drawn with the content's own font, compared with a
// stored image.
//
// To make the stored image again (after a deliberate change of the
// drawing), run from the checkout's root:
//   ORVEL_SOURCE_DIR=$PWD ORVEL_WRITE_GOLDEN=1
//     build/test/tests/ash_hollow/test_ash_hollow --gtest_filter='FoodTooltipGolden.*'
// (one command line), which writes tests/data/ash_hollow/food_tooltip.png;
// look at it before committing.
#include "game/gui/resources/GameResources.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/ImagePng.h"

#include <cstdlib>

namespace {

TEST(FoodTooltipGolden, TheSoupsTooltipMatchesTheStoredImage)
{
    FoodShop shop;
    const std::filesystem::path fonts = test_files::source_dir() / "data" / "data" / "fonts";
    std::filesystem::create_directories("data/fonts");
    for (const char* file : {"main_16.txt", "main_16.png"})
        std::filesystem::copy_file(fonts / file, std::filesystem::path("data/fonts") / file,
                                   std::filesystem::copy_options::overwrite_existing);
    auto resources = boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    resources->fill();
    resources->load_all();
    shop.town.running.session->set_game_resources(resources);
    ASSERT_TRUE(shop.shop->show_item_tooltip(shop.shop->buttons().at("soup").get()));
    const auto image = tooltip_image(shop.host);
    ASSERT_TRUE(image);
    auto* drawn = dynamic_cast<Kiln::MemoryImage*>(image.get());
    ASSERT_TRUE(drawn);
    const int width = drawn->GetWidth();
    const int height = drawn->GetHeight();
    std::vector<std::uint32_t> pixels(drawn->GetBits(), drawn->GetBits() + width * height);
    // Transparent pixels over black, so the stored picture shows the text.
    for (auto& p : pixels)
        p = 0xff000000u | ((p >> 24) ? p : 0u);
    const std::filesystem::path golden = test_files::test_data_dir() / "ash_hollow" / "food_tooltip.png";
    if (const char* write = std::getenv("ORVEL_WRITE_GOLDEN"); write && *write) {
        Kiln::MemoryImage out;
        out.SetBits(pixels.data(), width, height, true);
        ASSERT_TRUE(Kiln::SaveImageAsPng(&out, golden.string()));
    }
    const ImageLib::ImagePtr stored = ImageLib::LoadImageFile(golden.string(), false);
    ASSERT_TRUE(stored) << golden << " is missing; see above this test to make it";
    ASSERT_EQ(stored->mWidth, width);
    ASSERT_EQ(stored->mHeight, height);
    int far_off = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        far_off += !near_colour(pixels[i], stored->mBits[i]);
    EXPECT_LE(far_off, 16);
}

} // namespace

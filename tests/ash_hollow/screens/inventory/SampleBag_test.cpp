// The bag of the sample content's town: the wonder shop's potions and the
// goods shop's vase bought through their tabs, in the scene the checkout's
// second-layer level describes, then the inventory screen over the level's
// own pictures of those items: each has its cell, the two potions one cell
// with its count, and a click on the potions' cell drinks one, which the
// hero's morale and magic show. Then the library's map, the market's rug
// and the mayor's award chosen in the award window: each in the bag with
// its picture and its name in the language's words, its use on the bars
// when clicked, and gone once used.
#include "InventoryScreenTown.h"

#include "ash_hollow/awards/AwardsControl.h"
#include "ash_hollow/hud/panels/InterfaceStatValueControl.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "tests/ash_hollow/screens/building/SampleLevel.h"
#include "ash_hollow/screens/shops/ItemsScrollTreeControl.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/screens/shops/SuperMarketScrollTreeControl.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
namespace fs = std::filesystem;

const fs::path sample_layer = fs::path(ASH_HOLLOW_SAMPLE_DIR) / "ash_hollow";

// What lies inside the second layer's sample level's "main" scene element.
std::string sample_layer_scene()
{
    return sample_level::main_scene(sample_layer / "xml" / "levels" / "main.xml");
}

struct SampleBag : ash_hollow_test::HudObjectTown
{
    SampleBag() : HudObjectTown(ash_hollow_test::inventory_layout(), sample_layer_scene())
    {
        for (const char* name : {"lavka", "lavka_chudes", "biblioteka"})
            town.scene->add_object(boost::make_shared<sv::BuildingSceneObject>(name));
        sv::HeroSceneObject& self = *town.scene->hero;
        self.params.money = 100;
        self.params.time_units = 50;
        self.params.morale = 40;
        self.params.max_morale = 100;
        self.params.magic_units = 10;
        self.params.max_magic_units = 100;
        // The language's texts as the content ships them.
        orvel::kiln::Skin::destroy_instances();
        orvel::kiln::Skin::set_text_file((sample_layer / "xml_en" / "en.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&town.manifests);
    }
    boost::shared_ptr<ah::AHMainBuildingScreenControl> open(const std::string& name)
    {
        return sample_level::open_building(factory, *town.scene, name);
    }
    // The level's pictures of what the bag holds, and the bag's background,
    // as the content ships them; a missing one stays missing.
    void take_the_content_pictures()
    {
        const fs::path from = sample_layer / "data" / "game" / "levels" / "main";
        const fs::path to = sun_vale_test::LevelFolder::level("main");
        std::vector<std::string> names{"gui/interface/inventory"};
        for (const sv::InventorySceneObject::Slot& slot : town.scene->inventory->slots)
            if (const auto item = slot.empty() ? nullptr : slot.back().lock())
                names.push_back("inventory_items/" + item->name);
        for (const std::string& name : names) {
            std::error_code error;
            fs::create_directories((to / name).parent_path());
            fs::copy_file(from / (name + ".png"), to / (name + ".png"), fs::copy_options::overwrite_existing, error);
        }
        remake_with({});
    }

    ah::AHBuildingScreensFactory factory;
};

// A point well inside the cell that stands at `corner`.
orvel::math::Point2<int> inside(const orvel::math::Point2<int>& corner)
{
    return {corner.x + 8, corner.y + 8};
}

boost::shared_ptr<sv::InventoryItemSceneObject> last_named(const sv::InventorySceneObject& bag, const std::string& name)
{
    for (const sv::InventorySceneObject::Slot& slot : bag.slots)
        if (const auto item = slot.empty() ? nullptr : slot.back().lock(); item && item->name == name)
            return item;
    return {};
}

// The hovered item's tooltip lines, in order.
std::vector<std::wstring> bag_tooltip_lines(const ah::AHInventoryScreenControl& screen)
{
    std::vector<std::wstring> lines;
    const auto* content =
        screen.shown_tooltip() ? dynamic_cast<ah::TooltipContentControl*>(screen.shown_tooltip()->content()) : nullptr;
    if (content)
        for (const auto& child : content->children())
            if (const auto markup = boost::dynamic_pointer_cast<orvel::kiln::StaticTextMarkup>(child))
                lines.push_back(markup->text());
    return lines;
}

TEST(SampleBag, WhatTheShopsSellIsInTheBagWithItsCountAndWorksWhenClicked)
{
    SampleBag sample;
    sv::InventorySceneObject& bag = *sample.town.scene->inventory;
    {
        auto wonders = sample.open("lavka_chudes");
        ASSERT_TRUE(wonders);
        auto market = boost::dynamic_pointer_cast<ah::SuperMarketScrollTreeControl>(
            wonders->scroll().find_tab("super_market1"));
        ASSERT_TRUE(market);
        market->on_select("blue_potion");
        market->on_update(0.0f);
        market->on_select("blue_potion");
        market->on_update(0.0f);
    }
    {
        auto shop = sample.open("lavka");
        ASSERT_TRUE(shop);
        auto goods = boost::dynamic_pointer_cast<ah::ItemsScrollTreeControl>(shop->scroll().find_tab("goods"));
        ASSERT_TRUE(goods);
        goods->on_select("vase");
        goods->on_buy();
    }
    EXPECT_LT(sample.town.scene->hero->params.money, 100.0f - 12.0f) << "paid for all three";
    EXPECT_EQ(bag.item_count("blue_potion", "lavka_chudes_blue_potion"), 2);
    EXPECT_EQ(bag.item_count("lavka_vase", "lavka_vase"), 1);

    sample.take_the_content_pictures();
    ah::AHInventoryScreenControl screen(*sample.town.scene);
    const auto potion = last_named(bag, "lavka_chudes_blue_potion");
    const auto vase = last_named(bag, "lavka_vase");
    ASSERT_TRUE(potion);
    ASSERT_TRUE(vase);
    // Each has its cell, the potions one with their count.
    const orvel::math::Point2<int> on_potion = inside(screen.cell_position(potion.get()));
    const orvel::math::Point2<int> on_vase = inside(screen.cell_position(vase.get()));
    EXPECT_EQ(screen.item_at(on_potion), potion);
    EXPECT_EQ(screen.item_at(on_vase), vase);
    ASSERT_EQ(screen.labels().size(), 1u);
    EXPECT_EQ(screen.labels().front().text, L"2");

    // Pointed at, the potion is named and the bars show what it gives.
    sv::HeroSceneObject& self = *sample.town.scene->hero;
    orvel::kiln::Input input;
    input.set_cursor_position(on_potion.x, on_potion.y);
    screen.handle(orvel::kiln::PositionEvent(input, {0, 0}));
    const std::vector<std::wstring> lines = bag_tooltip_lines(screen);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.front(), L"Blue potion");
    EXPECT_TRUE(sample.hud().magic_bar->preview_visible);
    EXPECT_FLOAT_EQ(sample.hud().magic_bar->preview, 15.0f);
    EXPECT_FLOAT_EQ(sample.hud().morale_bar->preview, 42.0f);

    // A potion drunk: magic +5 and morale +2, as its record says; one left.
    EXPECT_TRUE(screen.handle(orvel::kiln::SelectPressEvent(input)).value);
    EXPECT_FLOAT_EQ(self.params.magic_units, 15.0f);
    EXPECT_FLOAT_EQ(self.params.morale, 42.0f);
    EXPECT_EQ(bag.item_count("blue_potion", "lavka_chudes_blue_potion"), 1);
}

TEST(SampleBag, TheLibrarysMapTheRugAndTheMayorsAwardArriveAreNamedWorkOnceAndGo)
{
    SampleBag sample;
    sv::InventorySceneObject& bag = *sample.town.scene->inventory;
    sample.town.scene->hero->params.money = 200;
    const auto buy = [&](const std::string& building, const std::string& good) {
        auto shop = sample.open(building);
        ASSERT_TRUE(shop);
        auto goods = boost::dynamic_pointer_cast<ah::ItemsScrollTreeControl>(shop->scroll().find_tab("goods"));
        ASSERT_TRUE(goods);
        goods->on_select(good);
        goods->on_buy();
    };
    buy("biblioteka", "town_map");
    buy("lavka", "rug");
    {
        ah::AwardsControl awards(*sample.town.scene, "quest_3");
        const auto& offered = awards.awards();
        const auto seal = std::find_if(offered.begin(), offered.end(),
                                       [](const ah::AwardsControl::Award& a) { return a.kind == "add_inventory_item"; });
        ASSERT_NE(seal, offered.end());
        awards.grant(static_cast<std::size_t>(seal - offered.begin()));
    }
    sample.take_the_content_pictures();

    const struct
    {
        const char* item;
        const wchar_t* title;
        float morale;
        float magic;
    } cases[] = {
        {"biblioteka_town_map", L"Map of the town", 0, 10},
        {"lavka_rug", L"Rug", 5, 0},
        {"clerk_seal", L"Clerk's seal", 20, 0},
    };
    sv::HeroSceneObject& self = *sample.town.scene->hero;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const auto item = last_named(bag, c.item);
        ASSERT_TRUE(item) << "not in the bag";
        ah::AHInventoryScreenControl screen(*sample.town.scene);
        const orvel::math::Point2<int> corner = screen.cell_position(item.get());
        ASSERT_EQ(screen.item_at(inside(corner)), item) << "no cell: no picture";

        orvel::kiln::Input input;
        input.set_cursor_position(inside(corner).x, inside(corner).y);
        screen.handle(orvel::kiln::PositionEvent(input, {0, 0}));
        const std::vector<std::wstring> lines = bag_tooltip_lines(screen);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), c.title);
        // The tooltip stands over the item's 56 x 56 picture, its bottom
        // centre on the picture's top edge.
        ASSERT_TRUE(screen.shown_tooltip());
        const auto place = screen.shown_tooltip()->position();
        const auto size = screen.shown_tooltip()->dimensions();
        EXPECT_EQ(place.y + size.height, corner.y);
        EXPECT_GE(place.x + size.width / 2, corner.x);
        EXPECT_LE(place.x + size.width / 2, corner.x + 56);

        self.params.morale = 40;
        self.params.magic_units = 10;
        EXPECT_TRUE(screen.handle(orvel::kiln::SelectPressEvent(input)).value);
        sample.town.update();
        EXPECT_FLOAT_EQ(self.params.morale, 40 + c.morale);
        EXPECT_FLOAT_EQ(self.params.magic_units, 10 + c.magic);
        EXPECT_FALSE(last_named(bag, c.item)) << "a used item leaves the bag";
        EXPECT_EQ(screen.item_at(inside(corner)), nullptr);
    }
}

} // namespace

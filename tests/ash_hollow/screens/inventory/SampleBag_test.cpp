// The bag of the sample content's town: the wonder shop's potions and the
// goods shop's vase bought through their tabs, in the scene the checkout's
// second-layer level describes, then the inventory screen over the level's
// own pictures of those items: each has its cell, the two potions one cell
// with its count, and a click on the potions' cell drinks one, which the
// hero's morale and magic show.
#include "InventoryScreenTown.h"

#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"
#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "tests/ash_hollow/screens/building/SampleLevel.h"
#include "ash_hollow/screens/shops/ItemsScrollTreeControl.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/screens/shops/SuperMarketScrollTreeControl.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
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
        for (const char* name : {"lavka", "lavka_chudes"})
            town.scene->add_object(boost::make_shared<sv::BuildingSceneObject>(name));
        sv::HeroSceneObject& self = *town.scene->hero;
        self.params.money = 100;
        self.params.time_units = 50;
        self.params.morale = 40;
        self.params.max_morale = 100;
        self.params.magic_units = 10;
        self.params.max_magic_units = 100;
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

    // A potion drunk: magic +5 and morale +2, as its record says; one left.
    sv::HeroSceneObject& self = *sample.town.scene->hero;
    orvel::kiln::Input input;
    input.set_cursor_position(on_potion.x, on_potion.y);
    EXPECT_TRUE(screen.handle(orvel::kiln::SelectPressEvent(input)).value);
    EXPECT_FLOAT_EQ(self.params.magic_units, 15.0f);
    EXPECT_FLOAT_EQ(self.params.morale, 42.0f);
    EXPECT_EQ(bag.item_count("blue_potion", "lavka_chudes_blue_potion"), 1);
}

} // namespace

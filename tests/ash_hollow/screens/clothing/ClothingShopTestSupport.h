#pragma once
// The clothing tab's tests share a second-layer town whose hero wears the
// kid's picture, a clothing group "atelie" (two shirts, and two hats, the
// second of a set the picture lacks), the tab's designs and texts, and one
// ordered log of what the tab asked of the building screen, the dispatcher
// and the statistics service.
#include "../shops/ShopLogTestSupport.h"

#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/screens/clothing/ClothingViewControl.h"
#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "tests/sun_vale/characters/SubjectFixture.h"

#include <gtest/gtest.h>

namespace ash_hollow_test {

inline const char* clothing_town_xml()
{
    return R"(<clothings groups="atelie"><atelie><kid clothings="shirt_1; shirt_2; hat_3; hat_4">
        <shirt_1 sub_group="shirt" price="10" skills="charm"><skills><charm value="2"/></skills></shirt_1>
        <shirt_2 sub_group="shirt" price="20" skills_change="strength"><skills_change><strength value="3"/></skills_change></shirt_2>
        <hat_3 sub_group="hat" price="5"/>
        <hat_4 sub_group="hat" price="4" skills="charm"><skills><charm value="1"/></skills></hat_4>
    </kid></atelie></clothings>)";
}

inline const char* clothing_design_xml()
{
    return R"(<root><gui><game_screens>
    <main_scroll><content_panel position="0; 0" dimensions="260; 300"/></main_scroll>
    <clothings_view position="0; 0" dimensions="640; 480"><slider_hue position="10; 10" dimensions="20; 200"/></clothings_view>
    <clothing buttons_offset_y="2">
        <group_button><back normal_image="back" position="0; 0"/><title position="40; 4"/></group_button>
        <button><back normal_image="back" position="0; 0"/><price position="40; 20"/></button>
    </clothing></game_screens></gui></root>)";
}

inline const char* clothing_texts_xml()
{
    return R"(<root><common not_enough_money="No money" price="$%price%"/>
    <clothing_group_names shirt="Shirts" hat="Hats"/></root>)";
}

// The "atelie" clothing tab in a window of a recording building screen.
struct ClothingShop
{
    ClothingShop() : town(clothing_town_xml())
    {
        auto& scene = *town.scene;
        // The second layer's game, which keeps the clothing colours.
        town.running.game->remove_object(town.scene.get());
        town.running.session->stop_game();
        town.running.game = game;
        town.running.session->start_game(game, false);
        game->add_object(town.scene);
        sun_vale_test::LevelFolder::picture("main", "back", sun_vale_test::solid(120, 40));
        scene.scene_resources->load();
        sun_vale_test::load_all(*scene.scene_resources);
        image = boost::make_shared<sv::SubjectImage>();
        EXPECT_TRUE(image->create(character_test::kid_folder, "doll", "kid", &kid.loader));
        image->set_part_set("body", 0);
        image->set_part_set("shirt", 0);
        hero().image = image;
        hero().image_set = "boy_set";
        scene.current_building = "atelie";
        hero().params.money = 100;
        for (const char* skill : {"charm", "strength"}) {
            hero().set_skill_max(skill, 10);
            hero().set_skill_value(skill, 0);
        }
        log_shop_actions(town.running.session->dispatcher(), {"clothing_buyed", "money_spent"}, tap, log,
                         &describe);
        window.init("root/gui/game_screens/main_scroll", "common_property_manager_id");
        window.set_dimensions({300, 320});
        make_shop();
    }
    void make_shop()
    {
        shop = boost::make_shared<ah::ClothingsScrollTreeControl>("atelie", town.scene.get());
        shop->init_buttons();
        window.add_tab("clothing", shop);
        window.select_tab("clothing");
        shop->on_update(0);
    }
    static std::string describe(const std::string& id, const orvel::kiln_game::logic::BaseAction& action)
    {
        std::ostringstream text;
        if (id == "money_spent") {
            const auto& spent = static_cast<const sv::NameValueAction&>(action);
            text << ":" << spent.name << ":" << spent.value;
        } else {
            const auto& pair = static_cast<const sv::NamePairAction&>(action);
            text << ":" << pair.group << ":" << pair.name;
        }
        return text.str();
    }
    std::vector<std::string> take_log() { return take_shop_log(tap, log); }
    sv::HeroSceneObject& hero() { return *town.scene->hero; }
    sv::ClothingsSceneObject& clothings() { return *town.scene->clothings; }
    boost::shared_ptr<ah::ClothingViewControl> make_view()
    {
        return boost::make_shared<ah::ClothingViewControl>(town.scene.get(), shop);
    }
    // Every colour of the part turned to the hue, as the hue slider turns
    // them (which keeps an owned piece's new look).
    void tint(const std::string& part, float hue)
    {
        std::vector<sv::PartColor> colors;
        image->part_colors(part, colors);
        ASSERT_FALSE(colors.empty()) << part;
        for (sv::PartColor& color : colors) {
            color.hue = hue;
            color.hsb_hue_shift = hue;
            color.use_hsb = true;
        }
        image->set_part_colors(part, colors);
        if (clothings().item_index("atelie", part + "_" + std::to_string(image->part_set(part) + 1)) != -1)
            image->forget_part_setting(part);
    }
    // The first colour's hue shift of the part, -1 when it has none.
    float hue_of(const std::string& part) const
    {
        std::vector<sv::PartColor> colors;
        image->part_colors(part, colors);
        return colors.empty() || !colors.front().use_hsb ? -1.0f : colors.front().hsb_hue_shift;
    }

    boost::shared_ptr<ah::AHGame> game = boost::make_shared<ah::AHGame>();
    AHTown town;
    character_test::KidSubject kid{false};
    sun_vale_test::ScreensDesign design{clothing_design_xml(), clothing_texts_xml()};
    boost::shared_ptr<sv::SubjectImage> image;
    std::vector<std::string> log;
    StatisticsTap tap{log};
    TappedHost host{log, tap};
    ah::ScrollControl window{&host, {}};
    boost::shared_ptr<ah::ClothingsScrollTreeControl> shop;
};

} // namespace ash_hollow_test

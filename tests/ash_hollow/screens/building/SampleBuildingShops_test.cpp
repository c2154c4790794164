// The clothing and performance tabs in buildings of the checkout's sample
// scene: the scene's level description as the content has it, the tailor's
// and the theatre's screens made by the building screens factory, and a
// hero whose picture is a small "boy_set" of shirts and a hat.
#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"

#include "../../scene/AHTown.h"
#include "tests/ash_hollow/screens/building/SampleLevel.h"
#include "tests/sun_vale/characters/CharacterFixtures.h"

#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "ash_hollow/screens/clothing/ClothingViewControl.h"
#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"
#include "ash_hollow/screens/shops/PerformanceScrollTreeControl.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "game/logic/GameScreenActions.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/PerformancesSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// What lies inside the sample level's "main" scene element.
std::string sample_main_scene()
{
    return sample_level::main_scene(std::string(ASH_HOLLOW_SAMPLE_DIR) + "/xml/levels/main.xml");
}

// A "boy_set" picture: two shirts with a recolourable piece each, one hat.
struct BoySet
{
    BoySet()
    {
        std::filesystem::create_directories("xml/levels");
        test_files::write_file("xml/levels/subjects.xml", R"(<root><subjects><doll><boy_set>
            <shirt><set_1><default_color_1 default_color_1="0.50; 0.00; 0.00"/></set_1>
                   <set_2><default_color_1 default_color_1="0.20; 0.00; 0.00"/></set_2></shirt>
            </boy_set></doll></subjects></root>)");
        std::filesystem::create_directories("boy_subjects");
        test_files::write_file("boy_subjects/layer_positions.xml", R"(<root><boy_set>
            <shirt><shirt1><fill_white position="0; 0" deep_level="1"/></shirt1>
                   <shirt2><fill_white position="0; 0" deep_level="1"/></shirt2></shirt>
            <hat><hat1><contour position="0; 0" deep_level="2"/></hat1></hat>
            </boy_set></root>)");
        for (const char* piece : {"shirt/shirt1/fill_white", "shirt/shirt2/fill_white", "hat/hat1/contour"})
            loader.images["character/doll/boy_set/" + std::string(piece)] =
                character_test::solid_picture(4, 4, 0xffffffffu);
    }
    character_test::TableImageLoader loader;
};

struct SampleTown
{
    SampleTown() : town(sample_main_scene())
    {
        image = boost::make_shared<sv::SubjectImage>();
        EXPECT_TRUE(image->create("boy_subjects", "doll", "boy_set", &boy.loader));
        image->set_part_set("shirt", 0);
        hero().image = image;
        hero().image_set = "boy_set";
        hero().params.money = 100;
        hero().params.time_units = 50;
        for (const char* name : {"atelie", "teatr"})
            town.scene->add_object(boost::make_shared<sv::BuildingSceneObject>(name));
    }
    boost::shared_ptr<ah::AHMainBuildingScreenControl> open(const std::string& name)
    {
        return sample_level::open_building(factory, *town.scene, name);
    }
    sv::HeroSceneObject& hero() { return *town.scene->hero; }

    ash_hollow_test::AHTown town;
    BoySet boy;
    boost::shared_ptr<sv::SubjectImage> image;
    ah::AHBuildingScreensFactory factory;
};

TEST(SampleBuildingShops, TheTailorDressesSellsAndPutsBackWhatWasOnlyTriedOn)
{
    SampleTown sample;
    auto screen = sample.open("atelie");
    ASSERT_TRUE(screen);
    auto tab =
        boost::dynamic_pointer_cast<ah::ClothingsScrollTreeControl>(screen->scroll().find_tab("clothing"));
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->item_buttons().size(), 3u) << "the sample's boy_set clothes";
    screen->scroll().select_tab("clothing");
    ASSERT_TRUE(screen->clothing_view());
    tab->on_select("hat_1");
    tab->on_select("shirt_2");
    const float price = tab->price();
    EXPECT_GT(price, 0.0f);
    tab->on_buy();
    EXPECT_FLOAT_EQ(sample.hero().params.money, 100 - price);
    EXPECT_TRUE(sample.town.scene->clothings->is_owned("atelie", "shirt_2"));
    tab.reset();
    screen.reset();
    EXPECT_FALSE(sample.image->recording());
    EXPECT_EQ(sample.image->part_set("shirt"), 1) << "bought and kept";
    EXPECT_EQ(sample.image->part_set("hat"), -1) << "only tried on";
}

// The atelier's hue slider turns only the recolourable pieces of a part: the
// sample heroes' shirts, which the atelier sells to both sets, have one in
// every set, so that a colour chosen shows on the hero and is kept with it.
TEST(SampleBuildingShops, TheSampleHeroesShirtsTakeTheAteliersHue)
{
    std::ifstream file(std::string(ASH_HOLLOW_SAMPLE_DIR) + "/data/gui/character/hero/layer_positions.xml");
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    const std::string layout = text.str();
    const auto between = [](const std::string& in, const std::string& tag) {
        const std::size_t start = in.find("<" + tag + ">");
        const std::size_t end = in.find("</" + tag + ">", start);
        return start == std::string::npos || end == std::string::npos ? std::string() : in.substr(start, end - start);
    };
    for (const char* set : {"boy_set", "girl_set"})
        for (const char* shirt : {"shirt1", "shirt2"}) {
            const std::string pieces = between(between(between(layout, set), "shirt"), shirt);
            ASSERT_FALSE(pieces.empty()) << set << " " << shirt;
            EXPECT_NE(pieces.find("<fill_white"), std::string::npos) << set << " " << shirt << ": " << pieces;
        }
}

TEST(SampleBuildingShops, TheTheatreCountsTheDaysWatchesUntilANewDay)
{
    SampleTown sample;
    auto screen = sample.open("teatr");
    ASSERT_TRUE(screen);
    const auto tab = boost::dynamic_pointer_cast<ah::PerformanceScrollTreeControl>(
        screen->scroll().find_tab("performances"));
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->buttons().size(), 3u);
    tab->on_select("comedy");
    const auto& shows = *sample.town.scene->performances;
    for (int watch = 1; watch <= 3; ++watch) {
        tab->on_buy();
        EXPECT_EQ(shows.view_count("teatr", "comedy"), unsigned(watch));
    }
    // The sample's performances name no spell and no skill: no reward box.
    EXPECT_FALSE(tab->message_box());
    sample.town.send(orvel::kiln_game::logic::BaseAction(orvel::kiln_game::logic::ActionId("new_day")));
    EXPECT_EQ(shows.view_count("teatr", "comedy"), 0u);
}

} // namespace

// The character made inside a building: the window attached over the
// screen with the scroll off, and its completion giving the hero the made
// look and name and running the scene's "on_complete" list.
#include "ash_hollow/screens/building/MakeCharacterRun.h"
#include "../clothing/ClothingShopTestSupport.h"

#include "ash_hollow/hero/PlayerProfileObject.h"
#include "ash_hollow/screens/building/AHMakeCharacterScreenControl.h"
#include "ash_hollow/screens/building/MakeCharacterControl.h"
#include "ash_hollow/tasks/TutorialProfileObject.h"
#include "game/core/User.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/tasks/TasksTown.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

const char* const made_xml = R"(
<make_character><on_complete actions="show_dialog"><show_dialog name="dlg_welcome"/></on_complete></make_character>)";

// The home's furniture: the plain lamp and table are the defaults.
const char* const furnished_xml = R"(
<make_character/>
<furnitures groups="mebel"><mebel furnitures="lamp1; lamp2; table1">
  <lamp1 sub_group="lamp"/><lamp2 sub_group="lamp"/><table1 sub_group="table"/>
</mebel></furnitures>
<default_furnitures><lamp name="lamp1"/><table name="table1"/></default_furnitures>)";

struct MadeInBuilding
{
    explicit MadeInBuilding(const char* xml = made_xml) : town(xml)
    {
        run.set_scroll_enabled = [this](bool on) { scroll.push_back(on); };
    }
    // The window shown, faded in, Next pressed and its fade played out.
    void finish_window()
    {
        run.show({1024, 768});
        const auto window = run.control();
        for (int i = 0; i < 10; ++i)
            window->on_update(0.1f);
        window->on_next();
        window->on_update(0.1f);
        window->on_update(0.1f);
        ASSERT_EQ(window->fade(), 0.0f);
    }
    sun_vale_test::TasksTown town;
    ah::MakeCharacterRun run{*town.scene};
    std::vector<bool> scroll;
};

TEST(MakeCharacterRun, TheWindowCoversTheScreenWithTheScrollOff)
{
    MadeInBuilding r;
    EXPECT_EQ(r.run.character_set(), "girl_set") << "no player profile: the set the intro and the menu take";
    r.run.show({1024, 768});
    ASSERT_TRUE(r.run.control());
    EXPECT_EQ(r.run.control()->dimensions(), (orvel::math::Dimensions2<int>{1024, 768}));
    EXPECT_EQ(r.scroll, (std::vector<bool>{false}));
    ASSERT_FALSE(r.town.attached.empty());
    EXPECT_EQ(r.town.attached.back(), (std::pair<std::int32_t, std::int32_t>{2, 0}));
    EXPECT_FALSE(r.run.update()) << "still open";
}

TEST(MakeCharacterRun, ThePlayersChosenSetPicksTheWindowsSet)
{
    MadeInBuilding r;
    auto player = boost::make_shared<ah::PlayerProfileObject>();
    player->set_character_set("girl_set");
    r.town.user->add_object(player);
    EXPECT_EQ(r.run.character_set(), "girl_set");
    r.run.show({1024, 768});
    EXPECT_EQ(r.run.control()->character()->character_set(), "girl_set");
}

TEST(MakeCharacterRun, CompletionGivesTheHeroTheNameAndRunsOnComplete)
{
    MadeInBuilding r;
    // A new game as the menu starts it, the player having left the
    // tutorial box clear in the confirm box.
    r.town.game->set_game_mode(1);
    r.town.game->set_tutorial_enabled(false);
    auto tutorial = boost::make_shared<ah::TutorialProfileObject>();
    tutorial->set_enabled(false);
    r.town.user->add_object(tutorial);
    r.run.show({1024, 768});
    const auto window = r.run.control();
    window->character()->set_name_text(L"Ada");
    for (int i = 0; i < 10; ++i)
        window->on_update(0.1f);
    EXPECT_FALSE(r.run.update()) << "not closing";
    window->on_next();
    window->on_update(0.1f);
    EXPECT_FALSE(r.run.update()) << "fading out";
    EXPECT_TRUE(r.town.dialogs.empty());
    window->on_update(0.1f);
    ASSERT_EQ(window->fade(), 0.0f);
    const auto image = window->character()->current_image();
    EXPECT_TRUE(r.run.update());
    EXPECT_FALSE(r.run.control());
    EXPECT_EQ(r.scroll, (std::vector<bool>{false, true}));
    EXPECT_EQ(r.town.game->game_mode(), 0) << "the window's values are the game's";
    EXPECT_TRUE(r.town.game->tutorial_enabled());
    EXPECT_FALSE(tutorial->enabled()) << "the confirm box's choice stays";
    EXPECT_EQ(r.town.scene->hero->name, L"Ada");
    EXPECT_EQ(r.town.scene->hero->image, image);
    EXPECT_EQ(r.town.scene->hero->image_set, "girl_set");
    EXPECT_EQ(r.town.dialogs, (std::vector<std::string>{"dlg_welcome"}));
    EXPECT_FALSE(r.run.update()) << "done once";
}

TEST(MakeCharacterRun, TheDefaultFurnitureLeavesWhatThePlayerPlacedInItsPlace)
{
    // The oil lamp bought at the furniture shop before the home's first
    // visit, where the character is made.
    MadeInBuilding r(furnished_xml);
    auto& furnitures = *r.town.scene->furnitures;
    furnitures.add_owned("mebel", "lamp2");
    furnitures.placed_items["lamp"] = "lamp2";
    r.finish_window();
    EXPECT_TRUE(r.run.update());
    EXPECT_TRUE(furnitures.contains("mebel", "lamp1")) << "the defaults are owned";
    EXPECT_TRUE(furnitures.contains("mebel", "lamp2"));
    EXPECT_EQ(furnitures.placed_items,
              (std::map<std::string, std::string>{{"lamp", "lamp2"}, {"table", "table1"}}))
        << "the bought lamp stays, the empty place takes its default";
}

// The silk shirt bought and recoloured in the atelier before the home's
// first visit: the made character wears it in its colours, and the default
// clothes recorded keep it on. Before, the made picture came in the set's
// plain shirt and the defaults took the bought one off.
TEST(MakeCharacterRun, TheMadeCharacterKeepsTheClothesWornBefore)
{
    ash_hollow_test::ClothingShop shop;
    shop.shop->on_select("shirt_2");
    shop.tint("shirt", 0.4f);
    shop.shop->on_buy();
    ah::MakeCharacterRun run(*shop.town.scene);
    run.show({1024, 768});
    const auto window = run.control();
    ASSERT_TRUE(window);
    // The window's look, in the plain first shirt of the picture.
    const auto made = window->character()->current_image();
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->create(character_test::kid_folder, "doll", "kid", &shop.kid.loader));
    made->set_part_set("body", 0);
    made->set_part_set("shirt", 0);
    for (int i = 0; i < 10; ++i)
        window->on_update(0.1f);
    window->on_next();
    window->on_update(0.1f);
    window->on_update(0.1f);
    ASSERT_TRUE(run.update());
    const auto& hero_image = *shop.hero().image;
    EXPECT_EQ(hero_image.part_set("shirt"), 1) << "the bought shirt";
    std::vector<orvel::kiln_game::sun_vale::PartColor> colors;
    ASSERT_TRUE(hero_image.part_colors("shirt", colors));
    ASSERT_FALSE(colors.empty());
    EXPECT_TRUE(colors.front().use_hsb);
    EXPECT_FLOAT_EQ(colors.front().hsb_hue_shift, 0.4f) << "in its colour";
    auto& clothings = shop.clothings();
    std::vector<std::string> worn;
    for (unsigned i = 0; i < clothings.worn_count("atelie"); ++i)
        worn.push_back(clothings.worn_at("atelie", i));
    EXPECT_NE(std::find(worn.begin(), worn.end(), "shirt_2"), worn.end());
    EXPECT_EQ(std::find(worn.begin(), worn.end(), "shirt_1"), worn.end());
}

// A hat bought before the home's first visit stays on the made character,
// though a made look, like a new one, comes without a hat.
TEST(MakeCharacterRun, TheMadeCharacterKeepsTheHatWornBefore)
{
    ash_hollow_test::ClothingShop shop;
    shop.shop->on_select("hat_3");
    shop.shop->on_buy();
    ah::MakeCharacterRun run(*shop.town.scene);
    run.show({1024, 768});
    const auto window = run.control();
    ASSERT_TRUE(window);
    const auto made = window->character()->current_image();
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->create(character_test::kid_folder, "doll", "kid", &shop.kid.loader));
    made->set_part_set("body", 0);
    made->set_part_set("shirt", 0);
    ASSERT_EQ(made->part_set("hat"), -1);
    for (int i = 0; i < 10; ++i)
        window->on_update(0.1f);
    window->on_next();
    window->on_update(0.1f);
    window->on_update(0.1f);
    ASSERT_TRUE(run.update());
    EXPECT_EQ(shop.hero().image->part_set("hat"), 2) << "the bought hat was left off";
}

} // namespace

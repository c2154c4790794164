// The visit of the home on a home screen driven by a test owner: the HUD's
// home flag while it lives, the person toggle showing the pets, the info
// panel sliding in and out, relaxing (the hero's relax cost, the relax
// layer and the cursor put back when the animation, here absent, ends) and
// the info panel's Sleep, which ends in bed unless the relax ran into the
// next morning.
#include "HomeTown.h"

#include "ash_hollow/home/screen/AHHomeInfoControl.h"
#include "ash_hollow/home/screen/AHHomeInterfaceControl.h"
#include "ash_hollow/home/screen/AHHomeScreenControl.h"
#include "ash_hollow/home/screen/AHHomeScreenCustomizeClient.h"
#include "ash_hollow/home/screen/BuyFurnituresControl.h"
#include "ash_hollow/home/screen/HomePetsView.h"
#include "ash_hollow/home/screen/SubjectImageControl.h"
#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/building/AHMakeCharacterScreenControl.h"
#include "ash_hollow/screens/building/MakeCharacterControl.h"
#include "ash_hollow/screens/building/MakeCharacterRun.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "sun_vale/catalogues/PetsSceneObject.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace ash_hollow_test;
namespace ah = orvel::kiln_game::ash_hollow;

TEST(AHHomeScreenCustomizeClient, PersonInfoAndRelax)
{
    HomeTown home;
    home.scene().pets->add_pet("zoo", "cat");
    std::vector<std::string> cursors;
    home.hud.town.running.session->dispatcher().register_handler(
        orvel::kiln_game::logic::ActionId("set_cursor"), [&](const orvel::kiln_game::logic::BaseAction& a) {
            cursors.push_back(static_cast<const orvel::kiln_game::SetCursorEvent&>(a).cursor);
        });
    {
        ah::AHHomeScreenControl screen(&home.scene());
        auto client = boost::make_shared<ah::AHHomeScreenCustomizeClient>(&screen, &home.scene());
        screen.set_client(client);
        EXPECT_TRUE(home.hud.object->home_mode);
        ASSERT_EQ(client->pets().size(), 1u);
        EXPECT_FALSE(client->pets().front()->image->visible());
        client->bar().person_button().callback()();
        EXPECT_TRUE(client->pets().front()->image->visible());

        client->bar().info_button().callback()();
        ASSERT_TRUE(client->info());
        EXPECT_FALSE(client->pets().front()->enabled);
        const float time_units = home.scene().hero->params.time_units;
        client->info()->sleep_button().callback()();
        EXPECT_TRUE(client->relaxing());
        EXPECT_LT(home.scene().hero->params.time_units, time_units) << "the relax cost";
        client->on_update(0.1f);
        EXPECT_FALSE(client->relaxing()) << "no animation: the relax ends at once";
        EXPECT_EQ(cursors, std::vector<std::string>{"normal"});
        home.scene().hero->params.time_units = time_units;

        client->info()->close_button().callback()();
        EXPECT_TRUE(client->pets().front()->enabled);
        for (int i = 0; i < 200 && client->info(); ++i)
            client->on_update(0.1f);
        EXPECT_FALSE(client->info()) << "released once slid out";
        EXPECT_FALSE(client->bar().info_button().is_selected());

        // A new window makes a new bar, which brings the person view back.
        ASSERT_TRUE(client->bar().person_button().is_selected());
        home.hud.plain("make_app_window");
        EXPECT_FALSE(client->bar().person_button().is_selected()) << "a new bar";
        client->bar().on_update(0.1f);
        EXPECT_TRUE(client->bar().person_button().is_selected());
        EXPECT_TRUE(client->pets().front()->image->visible());
        client.reset();
    }
    EXPECT_FALSE(home.hud.object->home_mode);
}

// The character is made over the home at its first visit: "Your hero"
// shows the new picture, and its tooltip the new name, at the next update.
TEST(AHHomeScreenCustomizeClient, ThePersonFollowsTheHeroMadeWhileTheHomeIsOpen)
{
    HomeTown home;
    const auto images = ah::scene_images(&home.scene());
    // Stand-ins for the hero's picture: the home's, whose bed is red in its
    // first set and blue in its third.
    const auto look = [&](int bed_set) {
        auto image = boost::make_shared<orvel::kiln_game::sun_vale::SubjectImage>();
        image->create(ah::BuyFurnituresControl::home_folder, "home", "home", images.get());
        image->set_part_set("bed", bed_set);
        return image;
    };
    auto& hero = *home.scene().hero;
    hero.image = look(0);
    hero.name = L"Ash";
    ah::AHHomeScreenControl screen(&home.scene());
    auto client = boost::make_shared<ah::AHHomeScreenCustomizeClient>(&screen, &home.scene());
    screen.set_client(client);
    ASSERT_TRUE(client->person());
    client->on_update(0.1f);
    const auto before = client->person()->picture();
    const auto tooltip = client->person()->skills_tooltip();
    ASSERT_TRUE(before);
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(client->person()->picture(), before) << "nothing new: the same copy";

    hero.image = look(2);
    hero.name = L"Mira";
    client->on_update(0.1f);
    const auto after = client->person()->picture();
    ASSERT_TRUE(after);
    ASSERT_EQ(after->GetWidth() * after->GetHeight(), before->GetWidth() * before->GetHeight());
    int changed = 0;
    for (int i = 0; i < after->GetWidth() * after->GetHeight(); ++i)
        changed += after->GetBits()[i] != before->GetBits()[i];
    EXPECT_GT(changed, 0) << "the new picture is shown";
    EXPECT_EQ(client->person()->picture_position(), orvel::math::Point2<int>(5, 5));
    ASSERT_TRUE(client->person()->skills_tooltip());
    EXPECT_NE(client->person()->skills_tooltip(), tooltip) << "a tooltip with the new name";
    EXPECT_FALSE(client->person()->skills_tooltip()->visible());
}

// Two games in one profile, the tutorial switched off (as the new-game box
// leaves it): each game's first home visit asks for the make-character
// window, which names that game's hero; once made, the home asks no more.
// Before, the window came only with the tutorial's home note, so a second
// game with the tutorial off kept a nameless hero.
TEST(AHHomeScreenCustomizeClient, EachGamesFirstHomeVisitMakesItsCharacterWithoutTheTutorial)
{
    // Switched off as the player's choice switches it off; the
    // configuration's switch may have been loaded on by a test before.
    auto& tutorial = ah::layer_config::tutorial_enabled;
    const bool was_enabled = tutorial.get();
    orvel::kiln::detail::config_set(*orvel::kiln::application_config(), tutorial.key(), false);
    tutorial.load();
    const auto visit = [](HomeTown& home) {
        home.hud.town.log.clear();
        ah::AHHomeScreenControl screen(&home.scene());
        auto client = boost::make_shared<ah::AHHomeScreenCustomizeClient>(&screen, &home.scene());
        screen.set_client(client);
        const auto& log = home.hud.town.log;
        return std::count(log.begin(), log.end(), "show_make_character_screen");
    };
    for (const wchar_t* name : {L"Runa", L"Bram"}) {
        HomeTown home; // a new game: a new town
        EXPECT_EQ(visit(home), 1) << "the first visit of the game";
        ah::MakeCharacterRun run(home.scene());
        run.show({1024, 768});
        const auto window = run.control();
        ASSERT_TRUE(window);
        window->character()->set_name_text(name);
        for (int i = 0; i < 10; ++i)
            window->on_update(0.1f);
        window->on_next();
        window->on_update(0.1f);
        window->on_update(0.1f);
        ASSERT_TRUE(run.update());
        EXPECT_EQ(home.scene().hero->name, name);
        EXPECT_TRUE(ah::MakeCharacterRun::made(home.scene()));
        EXPECT_EQ(visit(home), 0) << "the character of this game is made";
    }
    orvel::kiln::detail::config_set(*orvel::kiln::application_config(), tutorial.key(), was_enabled);
    tutorial.load();
}

// Sleep with a day's time units left: the relax costs its share, then the
// rest is set aside for the night, "sleepped" is sent once, the next day
// begins with full time units and the home closes. With less left than a
// relax costs, the relax itself begins the next day: the hero wakes at
// home, nothing is set aside and the home stays.
TEST(AHHomeScreenCustomizeClient, SleepEndsInBedUnlessTheRelaxBeganTheNextDay)
{
    struct Case
    {
        float time_units;
        bool to_bed;
    };
    for (const Case& c : {Case{80.0f, true}, Case{5.0f, false}}) {
        SCOPED_TRACE(c.time_units);
        HomeTown home;
        auto& hero = *home.scene().hero;
        hero.params.max_time_units = 100.0f;
        hero.params.time_units = c.time_units;
        hero.leftover_time_units = 0.0f;
        int sleeps = 0;
        int new_days = 0;
        auto& dispatcher = home.hud.town.running.session->dispatcher();
        dispatcher.register_handler(orvel::kiln_game::logic::ActionId("sleepped"),
                                    [&](const orvel::kiln_game::logic::BaseAction&) { ++sleeps; });
        dispatcher.register_handler(orvel::kiln_game::logic::ActionId("new_day"),
                                    [&](const orvel::kiln_game::logic::BaseAction&) { ++new_days; });
        int finished = 0;
        ah::AHHomeScreenControl screen(&home.scene());
        screen.set_finished_callback([&] { ++finished; });
        auto client = boost::make_shared<ah::AHHomeScreenCustomizeClient>(&screen, &home.scene());
        screen.set_client(client);
        client->bar().info_button().callback()();
        ASSERT_TRUE(client->info());

        client->info()->sleep_button().callback()();
        EXPECT_EQ(sleeps, 0) << "not before the relax is over";
        EXPECT_EQ(finished, 0);
        const float after_relax = hero.params.time_units;
        client->on_update(0.1f);
        client->on_update(0.1f);
        EXPECT_EQ(new_days, 1);
        if (c.to_bed) {
            EXPECT_FLOAT_EQ(after_relax, 60.0f);
            EXPECT_FLOAT_EQ(hero.leftover_time_units, 60.0f);
            EXPECT_FLOAT_EQ(hero.params.time_units, 100.0f);
        } else {
            EXPECT_FLOAT_EQ(hero.leftover_time_units, 0.0f);
            EXPECT_FLOAT_EQ(hero.params.time_units, 85.0f) << "the next day less the relax's rest";
        }
        EXPECT_EQ(sleeps, c.to_bed ? 1 : 0);
        EXPECT_EQ(finished, c.to_bed ? 1 : 0);
    }
}

} // namespace

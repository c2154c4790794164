// The hero's day in a real town: the start-up values, the day end's
// penalties and bonuses, walking into the next day, the sleep screen, the
// morning newspaper and the actions the hero answers.
#include "sun_vale/hero/HeroTown.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/ways/WayWalkController.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/catalogues/CatalogueValueSelecters.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/SelectBuildingPropertyValueSelecter.h"
#include "sun_vale/catalogues/SelectSubjectPointPrortyValueSelecter.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/characters/SubjectFixture.h"
#include "sun_vale/characters/SubjectImage.h"
#include "game/logic/GameClassFactories.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::HeroTown;

// The test town's scene class is stored under a name of its own.
const orvel::kiln_game::logic::GameClassRegistration<sun_vale_test::HeroTownScene, 2>
    hero_town_scene_registration("class sun_vale_test::HeroTownScene");

TEST(HeroDay, AFreshHeroTakesItsStartValuesOnItsFirstUpdate)
{
    HeroTown town("max_morale=\"80\" morale=\"30\" magic_units=\"max\" skills=\"charm\"");
    sv::HeroSceneObject& hero = *town.hero;
    EXPECT_TRUE(hero.start_pending);
    town.update();
    EXPECT_FALSE(hero.start_pending);
    EXPECT_EQ(hero.params.home, "home");
    EXPECT_EQ(hero.subject_walker().current_point(), "point_1");
    EXPECT_FLOAT_EQ(hero.params.time_units, 100);
    EXPECT_FLOAT_EQ(hero.params.max_morale, 80);
    EXPECT_FLOAT_EQ(hero.params.morale, 30);
    EXPECT_FLOAT_EQ(hero.params.magic_units, 100);
    // The start money counts as earned.
    EXPECT_FLOAT_EQ(hero.params.money, 25);
    EXPECT_FLOAT_EQ(hero.params.money_earned, 25);
    // The skills of the description, with their defaults.
    EXPECT_FLOAT_EQ(hero.skill_value("charm"), 10);
    EXPECT_FLOAT_EQ(hero.skill_max("charm"), 100);
    // Ready: the job and home icons are made and shown.
    EXPECT_TRUE(hero.job_icon);
    EXPECT_TRUE(hero.home_icon);
    town.running.game->remove_object(town.scene.get());
    EXPECT_FALSE(hero.job_icon);
    EXPECT_FALSE(hero.registrator);
}

struct DayEndCase
{
    float morale;
    bool fed;
    float want_time_units;
    float want_morale;
};

TEST(HeroDay, TheDayEndsWithTheLowMoraleAndHungerPenalties)
{
    const DayEndCase cases[] = {
        {40, true, 70, 40},
        {100, false, 87.5f, 75},
        {0, false, 37.5f, 0},
        // Only a negative morale reaches the floor of a quarter.
        {-60, false, 25, 0},
    };
    for (const DayEndCase& c : cases) {
        HeroTown town;
        town.update();
        sv::HeroSceneObject& hero = *town.hero;
        hero.params.morale = c.morale;
        hero.params.ate_today = c.fed;
        hero.on_time_units_exhausted();
        EXPECT_FLOAT_EQ(hero.params.time_units, c.want_time_units) << c.morale;
        EXPECT_FLOAT_EQ(hero.params.morale, c.want_morale) << c.morale;
        EXPECT_FALSE(hero.params.ate_today);
        EXPECT_EQ(town.count("new_day"), 1u);
        EXPECT_EQ(town.scene->days, 1);
        ASSERT_EQ(town.makers->sleeps.size(), 1u);
        const sv::SleepValues& values = town.makers->sleeps.front()->values;
        EXPECT_FLOAT_EQ(values.hunger_time, c.fed ? 0.0f : 12.5f);
        EXPECT_FLOAT_EQ(values.hunger_morale, c.fed ? 0.0f : 25.0f);
    }
}

TEST(HeroDay, OwnedPetsAddTheirMoraleBeforeHungerTakesItsShare)
{
    HeroTown town("", "",
                  R"(<pets groups="cats; dogs">
                       <cats pets="tom; kit"><tom morale="2"/><kit morale="3"/></cats>
                       <dogs pets="rex"><rex morale="10"/></dogs>
                     </pets>)");
    town.update();
    // Only the pets the hero owns count; "rex" stays in the shop.
    town.pets->add_pet("cats", "tom");
    town.pets->add_pet("cats", "kit");
    sv::HeroSceneObject& hero = *town.hero;
    hero.params.morale = 50;
    hero.on_time_units_exhausted();
    // 50 + 5 x 2 + 5 x 3 = 75, minus the hunger 25.
    EXPECT_FLOAT_EQ(hero.params.morale, 50);
    EXPECT_FLOAT_EQ(town.makers->sleeps.front()->values.pets_morale, 25);
}

TEST(HeroDay, AWalkLongerThanTheDayEndsItAndTakesTheRestFromTheNext)
{
    HeroTown town;
    town.update();
    sv::HeroSceneObject& hero = *town.hero;
    hero.time_units_k = 2;
    hero.params.time_units = 4;
    hero.params.morale = 100;
    hero.params.ate_today = true;
    hero.walk_listener->on_walk(3);
    EXPECT_EQ(town.count("new_day"), 1u);
    EXPECT_FLOAT_EQ(hero.params.time_units, 98);

    hero.walk_listener->on_walk(1);
    EXPECT_FLOAT_EQ(hero.params.time_units, 96);
}

// A ride changes morale by (fun factor - 1) for every walked second: a bike
// (1.5) raises it, up to the top of 100; a cart that tires (0.5) wears it
// down to 0, not below (below it the HUD's bar and its tooltip showed a
// morale the hero cannot have). Time goes as on foot.
TEST(HeroDay, ARideMovesMoraleWhileWalkingWithinItsBounds)
{
    const struct
    {
        const char* vehicle;
        const char* speed;
        const char* fun_factor;
        float change_over_ten_seconds;
        float morale;
        float after_one_walk;
        float after_two_walks;
    } cases[] = {
        {"bike", "50", "1.5", 5, 98, 100, 100},
        {"cart", "200", "0.5", -5, 3, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vehicle);
        const std::string vehicle = c.vehicle;
        HeroTown town("vehicle_group=\"road\" vehicle=\"" + vehicle + "\"", "",
                      "<vehicles groups=\"road\"><road vehicles=\"" + vehicle + "\"><" + vehicle + " speed=\"" +
                          c.speed + "\" fun_factor=\"" + c.fun_factor + "\"/></road></vehicles>");
        town.scene->add_object(boost::make_shared<sv::VehiclesSceneObject>());
        town.update();
        sv::HeroSceneObject& hero = *town.hero;
        ASSERT_EQ(hero.current_vehicle(), vehicle);
        EXPECT_FLOAT_EQ(hero.vehicle_morale_change(10), c.change_over_ten_seconds);
        hero.params.morale = c.morale;
        hero.params.time_units = 50;
        hero.walk_listener->on_walk(4);
        EXPECT_FLOAT_EQ(hero.params.morale, c.after_one_walk);
        hero.walk_listener->on_walk(4);
        EXPECT_FLOAT_EQ(hero.params.morale, c.after_two_walks);
        EXPECT_FLOAT_EQ(hero.params.time_units, 42);
    }
}

TEST(HeroDay, ADayEndsOnceAndTheMorningWakesTheHero)
{
    HeroTown town;
    town.update();
    town.hero->params.time_units = 0;
    for (int i = 0; i < 5; ++i)
        town.update();
    EXPECT_EQ(town.count("new_day"), 1u);
    ASSERT_EQ(town.makers->sleeps.size(), 1u);
    EXPECT_EQ(town.count("waked_up"), 0u);
    town.makers->sleeps.front()->done = true;
    town.update();
    EXPECT_FALSE(town.hero->sleep_screen);
    EXPECT_EQ(town.count("waked_up"), 1u);
    EXPECT_GT(town.hero->params.time_units, 0);
}

TEST(HeroDay, WithoutAHomeTheDayStillEndsOnce)
{
    HeroTown town("hero_home=\"nowhere\"");
    town.update();
    town.hero->params.time_units = 0;
    for (int i = 0; i < 5; ++i)
        town.update();
    EXPECT_EQ(town.count("new_day"), 1u);
    EXPECT_EQ(town.makers->sleeps.size(), 1u);
    EXPECT_GT(town.hero->params.time_units, 0);
}

TEST(HeroDay, AValidSubscriptionBringsTheNewspaperAndWakesWhenItHasSlidOut)
{
    HeroTown town;
    town.update();
    town.discounts->enabled = true;
    town.discounts->subscribed_until = 5;
    town.hero->on_time_units_exhausted();
    EXPECT_TRUE(town.hero->news_was_subscribed);
    town.makers->sleeps.front()->done = true;
    town.update();
    ASSERT_EQ(town.makers->news.size(), 1u);
    EXPECT_EQ(town.makers->news_paths.front(), "root/gui/game_screens/news_paper/news_screen");
    EXPECT_TRUE(town.hero->morning_news_showing());
    EXPECT_EQ(town.count("waked_up"), 0u);
    EXPECT_EQ(town.mover().log, (std::vector<std::string>{"show news_screen"}));

    town.makers->news.front()->closed = true;
    town.update();
    EXPECT_EQ(town.mover().log.back(), "hide news_screen");
    EXPECT_EQ(town.count("waked_up"), 0u);
    town.update();
    town.update();
    EXPECT_EQ(town.count("waked_up"), 1u);
    EXPECT_FALSE(town.hero->morning_news_showing());
}

// However the morning's page is put away (read and slid out, a next morning
// over it, the hero leaving the scene), it leaves the game screen's layer,
// also while something else still holds it (here the makers).
TEST(HeroDay, ThePutAwayNewspaperLeavesTheGameScreensLayer)
{
    struct Case
    {
        const char* how;
        std::function<void(HeroTown&)> put_away;
    };
    const Case cases[] = {
        {"read and slid out",
         [](HeroTown& town) {
             town.makers->news.front()->closed = true;
             for (int i = 0; i < 3; ++i)
                 town.update();
             EXPECT_EQ(town.count("waked_up"), 1u);
         }},
        {"another morning over it",
         [](HeroTown& town) {
             town.hero->on_time_units_exhausted();
             town.makers->sleeps.back()->done = true;
             town.update();
             EXPECT_EQ(town.makers->news.size(), 2u);
         }},
        {"the hero deactivated", [](HeroTown& town) { town.hero->deactivate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HeroTown town;
        orvel::kiln::Control layer; // the game screen's layer 2
        town.update();
        town.discounts->enabled = true;
        town.discounts->subscribed_until = 5;
        town.hero->on_time_units_exhausted();
        town.makers->sleeps.front()->done = true;
        town.attached.clear();
        town.update();
        ASSERT_EQ(town.makers->news.size(), 1u);
        ASSERT_EQ(town.attached, std::vector<orvel::kiln::Control*>{town.makers->news.front().get()});
        layer.attach(town.attached.front());
        c.put_away(town);
        EXPECT_EQ(town.makers->news.front()->parent(), nullptr);
        EXPECT_NE(town.hero->news_control, town.makers->news.front());
    }
}

TEST(HeroDay, ASubscriptionThatRanOutAsksInsteadOfWaking)
{
    HeroTown town;
    town.update();
    town.discounts->enabled = true;
    town.discounts->subscribed_until = 0;
    // Valid at the day end (day 0), run out in the morning (day 1).
    town.hero->on_time_units_exhausted();
    EXPECT_TRUE(town.hero->news_was_subscribed);
    town.makers->sleeps.front()->done = true;
    town.update();
    EXPECT_TRUE(town.makers->news.empty());
    ASSERT_TRUE(town.hero->news_box);
    EXPECT_TRUE(town.hero->morning_news_showing());
    EXPECT_EQ(town.count("waked_up"), 0u);

    // "Yes" sends the hero to the newspaper's building through the scene's
    // delayed actions, after the objects' pass of the frame.
    const auto yes = town.hero->news_box->button("yes");
    ASSERT_TRUE(yes);
    yes->callback()();
    town.update();
    EXPECT_FALSE(town.hero->news_box);
    EXPECT_EQ(town.count("custom:move_hero_to_building"), 1u);
    town.update();
    EXPECT_EQ(town.count("custom:move_hero_to_building"), 1u);
    EXPECT_EQ(town.count("waked_up"), 0u);
}

TEST(HeroDay, PricesTakeTheDiscountTheDiscountsDrewForTheDay)
{
    HeroTown town(
        "", "",
        R"(<discounts discounts="sale"><sale place="mill" discount="0.5" probability="1"/></discounts>)");
    town.update();
    sv::HeroSceneObject& hero = *town.hero;
    hero.set_skill_max("charm", 100);
    hero.set_skill_value("charm", 0);
    // Switched off, the effect record is not drawn.
    EXPECT_FLOAT_EQ(hero.discounted_price(100, "sale"), 100);
    town.custom("enable_discounts", {{"enable", "true"}});
    EXPECT_FLOAT_EQ(hero.discounted_price(100, "sale"), 50);
    // Where the paper announces it: at its place.
    EXPECT_FLOAT_EQ(hero.discounted_price(100, "mill"), 50);
    EXPECT_FLOAT_EQ(hero.discounted_price(100, "other"), 100);
    EXPECT_EQ(town.discounts->last_day(), town.scene->days);
}

TEST(HeroDay, APaidSubscriptionWhileDiscountsAreOffBringsNoNewspaper)
{
    HeroTown town;
    town.update();
    town.discounts->subscribed_until = 5;
    town.hero->on_time_units_exhausted();
    EXPECT_FALSE(town.hero->news_was_subscribed);
    town.makers->sleeps.front()->done = true;
    town.update();
    EXPECT_TRUE(town.makers->news.empty());
    EXPECT_FALSE(town.hero->news_box);
}

// The tailor's parts for two character sets: "kid" and "loopy".
const char* const heroday_clothings =
    R"(<clothings groups="atelie"><atelie>
         <kid clothings="shirt_1; hat_1"><shirt_1 sub_group="shirt"/><hat_1 sub_group="hat"/></kid>
         <loopy clothings="a_1"><a_1 sub_group="a"/></loopy>
       </atelie></clothings>)";

// Character images of the doll subjects, made before the town: the
// subjects' world has a property selecter of its own.
boost::shared_ptr<sv::SubjectImage> heroday_image(const char* subject)
{
    character_test::KidSubject kid;
    auto image = boost::make_shared<sv::SubjectImage>();
    EXPECT_TRUE(image->create(character_test::kid_folder, "doll", subject, &kid.loader));
    return image;
}

TEST(HeroDay, TheClothingReloadsForTheHerosNewCharacterSet)
{
    const auto kid = heroday_image("kid");
    kid->set_part_set("shirt", 0);
    const auto kid_again = heroday_image("kid");
    const auto loopy = heroday_image("loopy");
    HeroTown town("", "", heroday_clothings);
    auto clothing = boost::make_shared<sv::ClothingsSceneObject>();
    town.scene->add_object(clothing);
    town.update();
    sv::HeroSceneObject& hero = *town.hero;
    hero.set_image(kid, "boy_set");
    EXPECT_EQ(hero.character_image_name(), "kid");
    // The first look-up loads for the hero's image.
    EXPECT_EQ(clothing->group_item_count("atelie"), 2u);
    EXPECT_EQ(clothing->loaded_image_name(), "kid");
    // The tailor's parts the hero first wore are recorded from the real catalogue.
    town.update();
    EXPECT_TRUE(hero.start_part_sets_recorded);
    EXPECT_EQ(hero.start_part_sets, (std::map<std::string, std::int32_t>{{"hat", -1}, {"shirt", 0}}));

    // An image of the same set keeps the groups.
    hero.set_image(kid_again, "boy_set");
    EXPECT_TRUE(clothing->loaded());
    // Another set: the groups are read again for it.
    hero.set_image(loopy, "girl_set");
    EXPECT_FALSE(clothing->loaded());
    EXPECT_EQ(clothing->group_item_count("atelie"), 1u);
    EXPECT_EQ(clothing->loaded_image_name(), "loopy");
    ASSERT_NE(clothing->find_item("atelie", "a_1"), nullptr);
    EXPECT_EQ(clothing->find_item("atelie", "shirt_1"), nullptr);
}

TEST(HeroDay, TheStartNodeOffersItsPickersInDesignMode)
{
    orvel::properties::create_value_selecters();
    {
        HeroTown town;
        town.update();
        const std::string path = "root/scenes/main/params";
        EXPECT_TRUE(dynamic_cast<sv::SelectSubjectPointPrortyValueSelecter*>(
            orvel::properties::value_selecter(path, "hero_point")));
        EXPECT_TRUE(dynamic_cast<sv::SelectBuildingPropertyValueSelecter*>(
            orvel::properties::value_selecter(path, "hero_home")));
        EXPECT_TRUE(
            dynamic_cast<sv::VehicleGroupsPVS*>(orvel::properties::value_selecter(path, "vehicle_group")));
        EXPECT_TRUE(dynamic_cast<sv::VehiclesPVS*>(orvel::properties::value_selecter(path, "vehicle")));
    }
    orvel::properties::destroy_value_selecters();
    // Outside design mode (no registry) a hero starts without pickers.
    HeroTown town;
    town.update();
    EXPECT_FALSE(orvel::properties::value_selecters());
}

TEST(HeroDay, TheHeroAnswersItsActions)
{
    HeroTown town;
    town.update();
    sv::HeroSceneObject& hero = *town.hero;
    const float speed = hero.subject_walker().speed();
    town.send("increase_hero_speed");
    EXPECT_FLOAT_EQ(hero.subject_walker().speed(), speed * 2);
    town.send("decrease_hero_speed");
    EXPECT_FLOAT_EQ(hero.subject_walker().speed(), speed);

    town.custom("change_skills", {{"name", "charm; wit"}, {"value", "5"}, {"max_value", "50"}});
    EXPECT_FLOAT_EQ(hero.skill_value("wit"), 5);
    EXPECT_FLOAT_EQ(hero.skill_max("wit"), 50);
    town.custom("change_skills", {{"name", "wit"}, {"value", "5"}});
    EXPECT_FLOAT_EQ(hero.skill_value("wit"), 5);

    const float money = hero.params.money;
    town.send("cheat_add_gold");
    EXPECT_FLOAT_EQ(hero.params.money, money + orvel::kiln::startup_config::cheat_money_increment.get());

    town.custom("open_screen", {{"name", "stat"}});
    ASSERT_EQ(town.makers->stats.size(), 1u);
    EXPECT_TRUE(hero.stat_screen);
    town.custom("close_screen");
    town.update();
    town.update();
    EXPECT_FALSE(hero.stat_screen);

    hero.walk_alarm_active = true;
    hero.walk_alarm_countdown = 3;
    town.send("hero_begin_moving_to_building");
    EXPECT_FALSE(hero.walk_alarm_active);
    EXPECT_FLOAT_EQ(hero.walk_alarm_countdown, 0);
}

TEST(HeroDay, TheTownsHeroAndBuildingsSurviveASavedGame)
{
    HeroTown town;
    town.update();
    town.hero->params.money = 77;
    town.hero->change_param("charm", 4, 40);
    town.buildings["mill"]->set_enabled(false);
    const std::string bytes = logic_test::saved_shared(town.scene);
    town.running.game->remove_object(town.scene.get());
    logic_test::LoadStream load(bytes);
    auto back = load.read_shared<orvel::kiln_game::logic::BaseScene>();
    ASSERT_TRUE(load.in.good());
    auto* scene = dynamic_cast<sv::Scene*>(back.get());
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->hero);
    EXPECT_FLOAT_EQ(scene->hero->params.money, 77);
    EXPECT_FLOAT_EQ(scene->hero->skill_max("charm"), 40);
    EXPECT_TRUE(scene->hero->loaded);
    EXPECT_FALSE(scene->hero->start_pending);
    const auto mill = scene->find_building("mill").lock();
    ASSERT_TRUE(mill);
    EXPECT_FALSE(mill->is_enabled());
    EXPECT_TRUE(scene->interface);
}

} // namespace

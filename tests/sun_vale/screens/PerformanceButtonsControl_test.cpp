// The performance panel: gains that shrink with the viewings of a day
// (negative ones skipped), the spell taught and the skill raised after
// enough viewings in one day, refusals, the action order, and the factory.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/MessageBoxControl.h"
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/PerformanceButtonsControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Exercises the performance panel by buying viewings at a circus and reading back what changed.
// Circus puts the performance and spell catalogues into a town's scene, gives the hero known
// amounts, records four kinds of action and binds a host that keeps messages and sleep requests.
// Each buy then runs through the price and time checks, the hero's parameters, the day's view
// count and the rewards that depend on that count. One test reaches the panel through the building
// screens factory instead.
const char* const show_texts = R"(<root>
    <common not_enough_money="No money" not_enough_time_units="No time" performance_viewed="Watched"/>
    <performance_names clowns="Clowns"/>
    <skill_names charm="Charm"/>
    <messages performance_skill_gained="+%value% %skill%"/>
</root>)";

// The two performances differ on purpose: clowns has a spell due at 3 viewings and a skill at 2,
// while mimes reaches its skill count at the first viewing but names no skill.
const char* const show_catalogue = R"(
    <performances performances="circus"><circus performances="clowns; mimes">
        <clowns sub_group="a" price="10" time="2" morale="8" magic_units="4" needs_k="0.25"
                learn_spell_views_count="3" spell_group="fun" spell_name="laugh"
                skill_views_count="2" skill_name="charm" skill_value="3"/>
        <mimes sub_group="a" price="1" time="1" morale="4" needs_k="0.5" skill_views_count="1"/>
    </circus></performances>
    <spells groups="fun"><fun spells="laugh"><laugh learn_units="40"/></fun></spells>)";

struct Circus
{
    Circus() : town("", "", show_catalogue)
    {
        // Both catalogues join the scene before the update, and the panel is made only after it,
        // so that the panel finds them filled.
        town.scene->add_object(shows);
        town.scene->add_object(spells);
        town.update();
        auto& hero = *town.hero;
        hero.set_skill_max("charm", 100);
        hero.set_skill_value("charm", 0);
        hero.params.money = 100;
        hero.params.time_units = 50;
        hero.params.morale = 0;
        hero.params.magic_units = 0;
        hero.params.ate_today = true;
        // Only these four action names are recorded, so the order test can compare the whole list.
        sun_vale_test::record_actions(town.running.session->dispatcher(),
                                      {"get_stat_param_effect", "spend_stat_param_effect", "money_spent",
                                       "performance_viewed"},
                                      actions);
        panel = boost::make_shared<sv::PerformanceButtonsControl>("circus", town.scene.get());
        host.bind(*panel);
    }

    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{"<root/>", show_texts};
    boost::shared_ptr<sv::SVPerformancesSceneObject> shows = boost::make_shared<sv::SVPerformancesSceneObject>();
    boost::shared_ptr<sv::SpellsSceneObject> spells = boost::make_shared<sv::SpellsSceneObject>();
    std::vector<std::string> actions;
    // Stays null until the constructor body makes it, since it needs the prepared scene.
    boost::shared_ptr<sv::PerformanceButtonsControl> panel;
    sun_vale_test::RecordingHost host;
};

} // namespace

TEST(PerformancePanel, GainsShrinkWithEveryViewingOfTheDay)
{
    // The gain is 8 * (1 - 0.25 * views): 8 at no earlier viewings, 4 at two, 0 at four.
    const float expected[] = {8, 6, 4, 2, 0};
    for (unsigned views = 0; views < 5; ++views)
        EXPECT_FLOAT_EQ(sv::performance_gain(8, 0.25f, views), expected[views]) << views;
    // The function itself doesn't clamp: 8 * (1 - 1.5) is -4. Skipping negative gains is left to
    // the panel.
    EXPECT_FLOAT_EQ(sv::performance_gain(8, 0.25f, 6), -4.0f);

    Circus circus;
    auto& hero = *circus.town.hero;
    // The sixth viewing has five before it and would give -2, so the panel must add 0 instead.
    const float gains[] = {8, 6, 4, 2, 0, 0};
    float morale = 0;
    for (float gain : gains) {
        circus.panel->buy("clowns");
        morale += gain;
        EXPECT_FLOAT_EQ(hero.params.morale, morale) << "a negative gain adds nothing";
    }
    // Six viewings at full price and time: 100 - 60 = 40 money and 50 - 12 = 38 time units. Only
    // the gains shrink, not the costs.
    EXPECT_FLOAT_EQ(hero.params.money, 40.0f);
    EXPECT_FLOAT_EQ(hero.params.time_units, 38.0f);
    EXPECT_EQ(circus.host.messages.back(), L"Watched");
}

TEST(PerformancePanel, AViewingReportsInOrder)
{
    Circus circus;
    circus.panel->buy("clowns");
    EXPECT_EQ(circus.actions, (std::vector<std::string>{"get_stat_param_effect", "spend_stat_param_effect",
                                                        "money_spent", "performance_viewed"}));
    EXPECT_EQ(circus.shows->view_count("circus", "clowns"), 1u);
}

TEST(PerformancePanel, TheSpellOnTheThirdViewingAndTheSkillOnTheSecond)
{
    Circus circus;
    // Starts at a value that no learning gives, so the 40 read later must have been written by the
    // call.
    float units = -1;
    circus.panel->buy("clowns");
    EXPECT_FALSE(circus.spells->get_learn_progress("fun", "laugh", units));
    EXPECT_FALSE(circus.panel->message_box());
    circus.panel->buy("clowns");
    EXPECT_FLOAT_EQ(circus.town.hero->skill_value("charm"), 3.0f);
    // The box for the raised skill is left open; the viewings after it still go through.
    ASSERT_TRUE(circus.panel->message_box());
    circus.panel->buy("clowns");
    ASSERT_TRUE(circus.spells->get_learn_progress("fun", "laugh", units));
    EXPECT_FLOAT_EQ(units, 40.0f);
    circus.panel->buy("clowns");
    // A fourth viewing is past the count of 2 as well, so a check for "at least" without the daily
    // limit would raise charm again.
    EXPECT_FLOAT_EQ(circus.town.hero->skill_value("charm"), 3.0f) << "once a day";
    // A performance without a skill name raises none.
    circus.panel->buy("mimes");
    EXPECT_FLOAT_EQ(circus.town.hero->skill_value("charm"), 3.0f);
}

TEST(PerformancePanel, RefusalsChangeNothing)
{
    struct Case
    {
        float money, time_units;
        const wchar_t* message;
        int sleeps;
    };
    // Each case falls short in one thing only: 9.5 against a price of 10, then 1 time unit against
    // 2. Lack of time also asks the host for sleep, lack of money doesn't.
    const Case cases[] = {{9.5f, 50, L"No money", 0}, {100, 1, L"No time", 1}};
    for (const Case& c : cases) {
        // A fresh circus for each case keeps messages, sleeps and actions from adding up.
        Circus circus;
        auto& hero = *circus.town.hero;
        hero.params.money = c.money;
        hero.params.time_units = c.time_units;
        circus.panel->buy("clowns");
        EXPECT_FLOAT_EQ(hero.params.money, c.money);
        EXPECT_FLOAT_EQ(hero.params.time_units, c.time_units);
        EXPECT_EQ(circus.host.messages.back(), c.message);
        EXPECT_EQ(circus.host.sleeps, c.sleeps);
        EXPECT_TRUE(circus.actions.empty());
    }
    Circus exact;
    exact.town.hero->params.money = 10;
    exact.panel->buy("clowns");
    EXPECT_FLOAT_EQ(exact.town.hero->params.money, 0.0f) << "exactly the price is enough";
}

TEST(PerformancePanel, OpensThroughTheFactory)
{
    Circus circus;
    sv::SNBuildingScreensFactory factory;
    const auto screen = boost::dynamic_pointer_cast<sv::MainBuildingScreenControl>(
        factory.create_building_screen("performances", "circus", circus.town.scene.get(), false, 0));
    ASSERT_TRUE(screen);
    const auto panel = boost::dynamic_pointer_cast<sv::PerformanceButtonsControl>(screen->panel());
    ASSERT_TRUE(panel);
    // One button each for clowns and mimes.
    EXPECT_EQ(panel->buttons().size(), 2u);
}

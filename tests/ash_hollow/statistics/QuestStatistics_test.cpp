// The quest-time measure and the usage statistics of the town: quest days
// across days and quests (no measure, no time units at the start, a day
// counter behind the quest's start), the event texts of quests, pets and
// relaxing, the location stack, and both blocks through a real file.

#include "ash_hollow/statistics/HeroParamsStatistics.h"
#include "ash_hollow/statistics/WebStatisticsSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "sun_vale/tasks/TasksTown.h"

#include "orvel/Exception.h"
#include "orvel/SharedPtrIo.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include "webstats/LocationTracker.h"
#include "webstats/WebStatistics.h"

#include <gtest/gtest.h>

namespace {

using namespace sun_vale_test;
using orvel::kiln_game::ash_hollow::HeroParamsStatistics;
using orvel::kiln_game::ash_hollow::WebStatisticsSceneObject;
namespace logic = orvel::kiln_game::logic;

// The link from quest to tasks runs through the dialog: quest_1 shows dlg_1, and its answer "yes"
// activates set_q. That is how set_q is known to belong to quest_1 in the event texts below. No
// dialog leads to set_b.
const char* const quest_town_xml = R"(
<quests quests_count="1">
    <quests>
        <quest_1><actions actions="show_dialog"><show_dialog name="dlg_1"/></actions></quest_1>
    </quests>
</quests>
<dialogs>
    <dlg_1 pages_count="1"><page_1 spots="talk">
        <talk answers="yes"><actions><yes actions="activate_task_set"><activate_task_set name="set_q"/></yes></actions></talk>
    </page_1></dlg_1>
</dialogs>
<tasks>
    <set_q><tasks tasks="sleep"/></set_q>
    <set_b><tasks tasks="sleep"/></set_b>
</tasks>)";

// A town with one quest and both statistics objects in its scene. The fixture keeps its own
// pointers to the two objects, so a test can take one out of the scene and still read it or put it
// back.
class QuestStatistics : public ::testing::Test
{
protected:
    // The hero's values are set after the first update, which would overwrite the time units. 80
    // units and 12.5 money are the figures behind the shares and event texts in the tests.
    QuestStatistics()
    {
        town.scene->add_object(boost::make_shared<sv::QuestsSceneObject>());
        town.scene->add_object(measure);
        town.scene->add_object(web);
        // The hero's first update fills its time units.
        town.update();
        town.hero().params.time_units = 80.0f;
        town.hero().money_value = 12.5f;
        // The queue belongs to a single shared instance and may already hold events of the set-up
        // or of earlier tests, so reading starts from its present end.
        seen = WebStatistics::instance().queued_events().size();
    }
    // The values posted since the last call.
    std::vector<std::string> posted()
    {
        // The queue is copied and read from the last position on, so a second call without new
        // events gives an empty list. The 7 is the length of "&value=", which leaves just the
        // event's own text.
        const std::vector<std::string> all = WebStatistics::instance().queued_events();
        std::vector<std::string> values;
        for (std::size_t i = seen; i < all.size(); ++i)
            values.push_back(all[i].substr(all[i].find("&value=") + 7));
        seen = all.size();
        return values;
    }
    void start_quest()
    {
        // The set is activated directly, without going through the dialog; the update afterwards
        // lets the measure notice the quest and take its starting values.
        town.tasks().activate_task_set("set_q");
        town.update();
    }
    void dispatch(const logic::BaseAction& action) { town.session->dispatcher().dispatch(action); }

    TasksTown town{quest_town_xml};
    boost::shared_ptr<HeroParamsStatistics> measure = boost::make_shared<HeroParamsStatistics>();
    boost::shared_ptr<WebStatisticsSceneObject> web = boost::make_shared<WebStatisticsSceneObject>();
    std::size_t seen = 0;
};

TEST_F(QuestStatistics, QuestDaysCountWholeDaysAndTheShareOfTheDaySpent)
{
    EXPECT_EQ(HeroParamsStatistics::find(town.scene.get()), measure);
    // Nothing measured yet.
    EXPECT_FLOAT_EQ(measure->quest_days(), 0.0f);
    start_quest();
    EXPECT_EQ(measure->quest_name(), "quest_1");
    EXPECT_FLOAT_EQ(measure->reference_time_units(), 80.0f);
    town.hero().params.time_units = 60.0f;
    // 20 of the 80 units the quest began with are spent: (80 - 60) / 80 = 0.25.
    EXPECT_FLOAT_EQ(measure->quest_days(), 0.25f);
    EXPECT_FLOAT_EQ(orvel::kiln_game::ash_hollow::quest_elapsed_days(town.scene.get()), 0.25f);

    town.hero().params.time_units = 100.0f;
    town.send("new_day");
    EXPECT_EQ(town.scene->days, 1);
    town.hero().params.time_units = 75.0f;
    // One whole day plus (100 - 75) / 100. The share is taken against the 100 units of the new
    // day; against the 80 of the quest's start it would be 1.0625.
    EXPECT_FLOAT_EQ(measure->quest_days(), 1.25f);

    // A day counter behind the quest's start counts back, not round.
    town.scene->days = 0;
    measure->on_update(0.1f);
    town.scene->days = -1;
    // The quest began on day 0, so the difference is -1, and the quarter of a day spent is still
    // added: -0.75. Unsigned arithmetic would turn the difference into a huge number.
    EXPECT_FLOAT_EQ(measure->quest_days(), -0.75f);
}

TEST_F(QuestStatistics, NoTimeUnitsAtTheStartCountOnlyWholeDays)
{
    start_quest();
    // A measure begun with no time units left, as a saved game holds it.
    town.scene->remove_object(measure.get());
    // The block is written by hand in the order read() expects: version 1, a zero, the reference
    // time units, the start day and the quest's name. The name has to match the running quest, or
    // the next update would see a change of quest and take the hero's 80 units as the new
    // reference.
    logic_test::LoadStream load(logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{1});
        out.write_raw32(std::int32_t{0});
        out.write_float(0.0f);
        out.write_raw32(town.scene->days);
        out.write_string("quest_1");
    }));
    measure->read(load.in);
    town.scene->add_object(measure);
    town.update();
    // With a reference of 0 the share of the day would be a division by zero, so it is left out
    // and the two days added below count as exactly 2.
    EXPECT_FLOAT_EQ(measure->reference_time_units(), 0.0f);
    EXPECT_FLOAT_EQ(measure->quest_days(), 0.0f);
    town.scene->days += 2;
    EXPECT_FLOAT_EQ(measure->quest_days(), 2.0f);
}

TEST_F(QuestStatistics, AChangeOfQuestRestartsTheMeasure)
{
    start_quest();
    town.hero().params.time_units = 40.0f;
    town.scene->days = 3;
    // After this no quest is running, and the measure restarts for that state as well: an empty
    // name, day 3 and 40 units replace quest_1, day 0 and 80.
    town.cheat(true, false);
    town.update();
    EXPECT_EQ(measure->quest_name(), "");
    EXPECT_EQ(measure->quest_start_day(), 3);
    EXPECT_FLOAT_EQ(measure->reference_time_units(), 40.0f);
}

TEST_F(QuestStatistics, QuestPetAndRelaxEventsArePosted)
{
    // Two actions give one event: the set "task0" is reported as quest_0, and the empty name posts
    // nothing.
    dispatch(sv::NameAction(logic::ActionId("task_set_complete"), "task0"));
    dispatch(sv::NameAction(logic::ActionId("task_set_complete"), ""));
    EXPECT_EQ(posted(), std::vector<std::string>{"quest_quest_0&ndays=0.00&money=12.5&day=0"});

    // Without a running quest a bought pet is not reported. The same action is sent again after
    // start_quest() and then posts an event with the quest's name.
    dispatch(sv::NamePairAction(logic::ActionId("pet_buyed"), "cats", "tom"));
    EXPECT_TRUE(posted().empty());
    // Of these three just the first posts: the second has no name, and task_set_started is not the
    // event that announces a quest.
    town.custom("task_set_activated", {{"name", "set_q"}});
    town.custom("task_set_activated", {});
    town.custom("task_set_started", {{"name", "set_q"}});
    EXPECT_EQ(posted(), std::vector<std::string>{"quest_started_quest_1&money=12.5&day=0"});
    start_quest();
    // 20 units left of 80 give (80 - 20) / 80, the ndays=0.75 in the last event.
    town.hero().params.time_units = 20.0f;
    dispatch(sv::NamePairAction(logic::ActionId("pet_buyed"), "cats", "tom"));
    dispatch(sv::NameAction(logic::ActionId("task_set_complete"), "set_q"));
    // Activating the set announced it.
    EXPECT_EQ(posted(), (std::vector<std::string>{"quest_started_quest_1&money=12.5&day=0",
                                                  "quest_quest_1&pet_buyed_name=tom&pet_buyed_group=cats",
                                                  "quest_quest_1&ndays=0.75&money=12.5&day=0"}));

    // Mana and morale are written with two decimals, so 3.456 is rounded to 3.46 and 70 becomes
    // 70.00, while money above has one.
    town.hero().params.magic_units = 3.456f;
    town.hero().params.morale = 70.0f;
    dispatch(sv::NameAction(logic::ActionId("relaxed"), "home"));
    EXPECT_EQ(posted(), std::vector<std::string>{"relax&mana=3.46&morale=70.00"});
}

TEST_F(QuestStatistics, TheLocationStackFollowsTheTownAndItsBuildings)
{
    ASSERT_FALSE(orvel::web_location_stack().empty());
    EXPECT_EQ(orvel::web_location_stack().front(), "map");
    const std::size_t depth = orvel::web_location_stack().size();
    // The location is pushed by hand, as entering the tavern would. After the opened and closed
    // pair the depth is back to what it was before this push, so closing has taken the entry off.
    orvel::web_location_push("tavern");
    dispatch(sv::BuildingScreenAction(logic::ActionId("building_screen_opened"), "tavern", "inn"));
    dispatch(sv::BuildingScreenAction(logic::ActionId("building_screen_closed"), "tavern", "inn"));
    EXPECT_EQ(orvel::web_location_stack().size(), depth);
    EXPECT_EQ(orvel::web_location_stack().front(), "map");
    // Leaving the scene takes the statistics object's own location off the stack, hence one entry
    // fewer.
    town.scene->remove_object(web.get());
    EXPECT_EQ(orvel::web_location_stack().size(), depth - 1);
    // The result is dropped on purpose: it moves the reading position past earlier events, so the
    // check below concerns the relaxed action alone.
    posted();
    dispatch(sv::NameAction(logic::ActionId("relaxed"), "home"));
    EXPECT_TRUE(posted().empty());
}

TEST_F(QuestStatistics, BothBlocksRoundTripThroughAFile)
{
    start_quest();
    town.scene->days = 4;
    // Four days later the quest is still the same, so this update must leave the start day alone;
    // the loaded copy is expected to say 0 and not 4.
    measure->on_update(0.1f);
    const auto file = std::filesystem::absolute("statistics.sav");
    ash_hollow_test::saved_file(file, [&](orvel::io::OStream& out) {
        // The blocks follow each other in the file and have to be read in the same order, first
        // the measure and then the web statistics.
        orvel::io::write_shared_ptr(out, measure);
        orvel::io::write_shared_ptr(out, web);
    });
    boost::shared_ptr<logic::BaseSceneObject> first, second;
    {
        ash_hollow_test::FileLoad load(file);
        orvel::io::read_shared_ptr(load.in, first);
        orvel::io::read_shared_ptr(load.in, second);
        EXPECT_TRUE(load.in.good());
    }
    // The objects are read through pointers to their base class, so the casts show that loading
    // created the right class for each block.
    const auto back = boost::dynamic_pointer_cast<HeroParamsStatistics>(first);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->reference_time_units(), 80.0f);
    EXPECT_EQ(back->quest_start_day(), 0);
    EXPECT_EQ(back->quest_name(), "quest_1");
    EXPECT_TRUE(boost::dynamic_pointer_cast<WebStatisticsSceneObject>(second));
}

// Gives the exception's text for a refused version, an empty string for a clean load and "failed"
// if the stream went bad without that exception. Other exceptions pass through and fail the test.
std::string load_error(orvel::io::Object& object, const std::string& bytes)
{
    logic_test::LoadStream load(bytes);
    try {
        object.read(load.in);
    } catch (const orvel::io::IOVersionException& e) {
        return e.what();
    }
    return load.in.good() ? "" : "failed";
}

TEST(QuestStatisticsBlocks, OlderBlocksLoadAndNewerAreRefused)
{
    HeroParamsStatistics v0;
    // A version 0 block ends after the time units. Start day and quest name came with version 1,
    // so the name has to stay empty instead of being read from beyond the block.
    EXPECT_EQ(load_error(v0, logic_test::saved([](orvel::io::OStream& out) {
                             out.write_raw32(std::int32_t{0});
                             out.write_raw32(std::int32_t{0});
                             out.write_float(33.0f);
                         })),
              "");
    EXPECT_FLOAT_EQ(v0.reference_time_units(), 33.0f);
    EXPECT_EQ(v0.quest_name(), "");
    // A bare header is enough for both uses: version 2 is refused before any content is read, and
    // the web statistics' version 1 block has nothing after its header.
    const auto header = [](std::int32_t version) {
        return logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(version);
            out.write_raw32(std::int32_t{0});
        });
    };
    HeroParamsStatistics v2;
    EXPECT_EQ(load_error(v2, header(2)),
              "Attempt to load a newer version (2) of io-block IO. The maximum supported loadable version: 1");
    WebStatisticsSceneObject web;
    EXPECT_EQ(load_error(web, header(1)), "");
    EXPECT_EQ(load_error(web, header(2)), "Attempt to load a newer version (2) of io-block "
                                          "WebStatisticsSceneObject_IO. The maximum supported loadable version: 1");
}

} // namespace

// The task helper over real task kinds: the target it leaves with the
// requirements helper, the box it slides in, where "yes" sends the hero,
// what closes the box, and the statistics events.
#include "ash_hollow/tasks/TaskHelper.h"
#include "ash_hollow/tasks/TaskHelperControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TaskTestHarness.h"
#include "webstats/LocationTracker.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// Each element is fetched by its tag through add_task, so a second task of the same kind carries
// the suffix _2. The values are picked for the cases below: "nowhere" is no building the test town
// adds, need_spend is 0 so nothing is left to spend, and the job "smith" leads to the mill.
const char* const helper_tasks =
    R"(<jobs jobs="smith"><smith wage="10" building="mill" times_to_expert="2"/></jobs>
<tasks><set1><tasks>
    <money value="100"/>
    <eat_food food_group="mill" food_name="pie"/>
    <buy_goods goods_group="mansion" goods_name="rug"/>
    <buy_goods_2 goods_group="shop" goods_name="lamp"/>
    <buy_furniture furniture_group="mansion" furniture_sub_group="beds" furniture_name="bed_1"/>
    <buy_furniture_2 furniture_group="store" furniture_sub_group="beds" furniture_name="bed_2"/>
    <watch_performance performance_group="theatre" performance_sub_group="plays" performance_name="comedy"/>
    <learn_skill_course course_group="academy" course_name="latin"/>
    <learn_spell spell_group="fire_school" spell_name="fire"/>
    <visit_building building_name="mill"/>
    <visit_building_2 building_name="nowhere"/>
    <skill_value skill_name="intellect" value="30"/>
    <spend_money buildings="mill; taverna" need_spend="0"/>
    <apply_spell spell_group="fire_school" spell_name="unknown"/>
    <have_fun/>
</tasks></set1></tasks>)";

// The start speed of 100000 lets the box finish its slide within a few frames, which the bounded
// loop in settle() relies on. The buttons are small and near the origin, so a press at (1000, 700)
// counts as beside the box.
const char* const helper_design = R"(<root>
    <common><arrive_controllers><task_help start_speed="100000" delta_speed="0"/></arrive_controllers></common>
    <gui><message_box>
        <task_help_dialog><buttons><yes position="0; 0" dimensions="40; 20"/><no position="50; 0" dimensions="40; 20"/>
            <ok position="0; 0" dimensions="40; 20"/></buttons></task_help_dialog>
        <skill_value_task_help_dialog><buttons><yes/><no/></buttons></skill_value_task_help_dialog>
        <spend_money_task_help_dialog><buttons><yes/><no/></buttons></spend_money_task_help_dialog>
    </message_box></gui>
</root>)";

// One town with its design texts and a helper, built anew for each test. The members are
// constructed in the order they are declared and destroyed in reverse, so the helper, which holds
// a plain pointer to the scene, goes before the town that owns it. Keep town first and helper
// last.
struct HelperTown
{
    HelperTown()
    {
        // This runs after the helper member is built, so the helper exists before any building
        // does. The mansion, the shop and the other item groups are left out on purpose: the
        // target cases pass without a scene object for them.
        for (const char* name : {"mill", "cathedral", "castle"}) {
            auto building = boost::make_shared<sv::BuildingSceneObject>(name);
            town.scene->add_object(building);
        }
    }
    // A failed EXPECT does not stop the test, so a name missing from the task list is reported
    // here and a null pointer still goes back to the caller.
    boost::shared_ptr<sv::BaseTaskSceneObject> task(const std::string& name)
    {
        auto made = town.add_task(name);
        EXPECT_TRUE(made) << name;
        return made;
    }
    const sv::RequirementsHelperSceneObject::TargetData& target() const
    {
        return town.scene->requirements_helper->target();
    }
    // The statistics queue belongs to a singleton and may hold events from earlier tests, so
    // callers compare the count before and after instead of expecting a fixed number. The closing
    // "&" in the pattern keeps out longer values that merely begin with task_help.
    std::size_t help_events() const
    {
        std::size_t count = 0;
        for (const std::string& event : WebStatistics::instance().queued_events())
            count += event.find("&value=task_help&") != std::string::npos;
        return count;
    }
    // The custom actions the bus carried.
    std::vector<std::string> customs() const
    {
        // Order is kept, since tests compare the whole list. rfind with position 0 can match only
        // at the start of an entry, so it works as a prefix test.
        std::vector<std::string> out;
        for (const std::string& entry : town.log)
            if (entry.rfind("custom:", 0) == 0)
                out.push_back(entry);
        return out;
    }
    // Frames until the box has slid out and been dropped; the scene's
    // frame runs the actions sent without a delay (-1).
    void settle()
    {
        // At most 20 frames of 0.1 s, two seconds in all: a box that never closes ends the loop
        // and fails the caller's check instead of hanging the test.
        for (int i = 0; i < 20 && helper.box(); ++i)
            helper.update(0.1f);
        town.update();
    }

    sun_vale_test::TaskHarness town{helper_tasks};
    sun_vale_test::ScreensDesign design{helper_design, R"(<root>
        <messages task_help="Do: %task_desc%" skill_value="%skill_name% %value% at %building_name%"/>
        <building_desc cathedral="Cathedral"/><skill_names intellect="Intellect"/></root>)"};
    ah::TaskHelper helper{town.scene.get()};
};

struct TargetCase
{
    std::string task;
    std::string screen;
    std::string building;
    std::string group;
    std::string sub_group;
    std::string item;
};

class TaskHelperTargets : public testing::TestWithParam<TargetCase>
{
};

TEST_P(TaskHelperTargets, PointTheRequirementsHelperAtTheItem)
{
    const TargetCase& c = GetParam();
    HelperTown place;
    // Taken before the call, so that the check below proves one help request queues exactly one
    // event.
    const std::size_t events = place.help_events();
    place.helper.show_help(place.task(c.task));
    EXPECT_EQ(place.help_events(), events + 1);
    const auto& target = place.target();
    EXPECT_TRUE(target.active);
    EXPECT_EQ(target.screen, c.screen);
    EXPECT_EQ(target.building, c.building);
    EXPECT_EQ(target.group, c.group);
    EXPECT_EQ(target.sub_group, c.sub_group);
    EXPECT_EQ(target.item, c.item);
}

// The screen depends on the group as well as on the kind of task: buy_goods expects "goods" for
// the mansion but "goods1" for the shop, while buy_furniture expects "furnitures1" for the mansion
// and "furnitures" for the store. Only furniture and performances have a sub group; elsewhere it
// must stay empty.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TaskHelperTargets,
    testing::Values(TargetCase{"eat_food", "foods", "mill", "mill", "", "pie"},
                    TargetCase{"buy_goods", "goods", "mansion", "mansion", "", "rug"},
                    TargetCase{"buy_goods_2", "goods1", "shop", "shop", "", "lamp"},
                    TargetCase{"buy_furniture", "furnitures1", "mansion", "mansion", "beds", "bed_1"},
                    TargetCase{"buy_furniture_2", "furnitures", "store", "store", "beds", "bed_2"},
                    TargetCase{"watch_performance", "performances", "theatre", "theatre", "plays",
                               "comedy"}));

struct RequirementCase
{
    std::string task;
    std::int32_t type;
    std::string group;
    std::string name;
};

class TaskHelperRequirements : public testing::TestWithParam<RequirementCase>
{
};

TEST_P(TaskHelperRequirements, FollowARequirement)
{
    HelperTown place;
    place.helper.show_help(place.task(GetParam().task));
    const auto& requirement = place.target().requirement;
    EXPECT_EQ(requirement.type, GetParam().type);
    EXPECT_EQ(requirement.group, GetParam().group);
    EXPECT_EQ(requirement.name, GetParam().name);
    EXPECT_TRUE(requirement.allowed);
    // A requirement target names what is needed and leaves the building empty, unlike the item
    // targets above.
    EXPECT_EQ(place.target().building, "");
}

// The skill_value task gives a skill and a number but no group, hence the empty group in its row.
INSTANTIATE_TEST_SUITE_P(Kinds, TaskHelperRequirements,
                         testing::Values(RequirementCase{"learn_skill_course", 3, "academy", "latin"},
                                         RequirementCase{"learn_spell", 6, "fire_school", "fire"},
                                         RequirementCase{"skill_value", 0, "", "intellect"}));

TEST(TaskHelper, ACompleteTaskSaysSoAndAPressBesideTheBoxClosesIt)
{
    HelperTown place;
    auto task = place.task("have_fun");
    task->set_complete(true);
    // Help for a finished task must leave this count unchanged, whereas an open task adds one.
    const std::size_t events = place.help_events();
    place.helper.show_help(task);
    ASSERT_TRUE(place.helper.box());
    EXPECT_TRUE(place.helper.box()->button("ok"));
    EXPECT_FALSE(place.helper.box()->keep_on_outside_click());
    EXPECT_EQ(place.help_events(), events);
    orvel::kiln::Input input;
    input.set_cursor_position(1000, 700);
    EXPECT_TRUE(place.helper.box()->handle(orvel::kiln::SelectPressEvent(input)));
    place.settle();
    EXPECT_FALSE(place.helper.box());
}

TEST(TaskHelper, ATaskAtABuildingOffersTheJourneyAndYesSendsTheHero)
{
    HelperTown place;
    place.helper.show_help(place.task("visit_building"));
    ASSERT_TRUE(place.helper.box());
    EXPECT_TRUE(place.helper.box()->button("yes"));
    EXPECT_TRUE(place.helper.box()->keep_on_outside_click());
    EXPECT_EQ(place.helper.building(), "mill");
    // Either state is accepted, because at this speed the box may still be sliding or already be
    // in place when show_help returns.
    EXPECT_TRUE(place.helper.arrive_controller().is_showing("message_box_screen") ||
                place.helper.arrive_controller().is_shown("message_box_screen"));
    // Calls the button's handler directly, without a cursor or a press. The actions it sends reach
    // the log only once settle() has run the scene's frame.
    place.helper.box()->button("yes")->callback()();
    place.settle();
    EXPECT_EQ(place.customs(),
              (std::vector<std::string>{"custom:move_hero_to_building", "custom:close_screen"}));
    EXPECT_FALSE(place.helper.box());
}

TEST(TaskHelper, YesInsideTheTargetBuildingOnlyClosesTheScreens)
{
    HelperTown place;
    // The hero already stands in the building the task names, so the journey is dropped and only
    // the closing action remains. It is set before show_help and still holds when "yes" is called.
    place.town.scene->current_building = "mill";
    place.helper.show_help(place.task("visit_building"));
    place.helper.box()->button("yes")->callback()();
    place.settle();
    EXPECT_EQ(place.customs(), (std::vector<std::string>{"custom:close_screen"}));
}

TEST(TaskHelper, ASkillValueTaskNamesTheBuildingWhereTheSkillIsTaught)
{
    HelperTown place;
    place.helper.show_help(place.task("skill_value"));
    ASSERT_TRUE(place.helper.box());
    // The task's own entry names no building, only "intellect" and 30, so the helper has to find
    // the cathedral from the skill.
    EXPECT_EQ(place.helper.building(), "cathedral");
    place.helper.box()->button("yes")->callback()();
    place.settle();
    EXPECT_EQ(place.customs(),
              (std::vector<std::string>{"custom:move_hero_to_building", "custom:close_screen"}));
}

TEST(TaskHelper, AMoneyTaskSendsTheHeroToWorkAtHisJobsBuilding)
{
    HelperTown place;
    // The job must be set before show_help, which looks up the workplace: "smith" has
    // building="mill" in the jobs list, and that becomes both the target and the destination.
    place.town.hero().job = "smith";
    place.helper.show_help(place.task("money"));
    EXPECT_EQ(place.target().screen, "do_work");
    EXPECT_EQ(place.target().building, "mill");
    ASSERT_TRUE(place.helper.box());
    EXPECT_EQ(place.helper.building(), "mill");

    // Without a job: no target, and no building to send the hero to.
    HelperTown jobless;
    jobless.helper.show_help(jobless.task("money"));
    EXPECT_FALSE(jobless.target().active);
    EXPECT_FALSE(jobless.helper.box());
}

TEST(TaskHelper, TheLocationIsPoppedOnceForEveryBoxShown)
{
    HelperTown place;
    // The location stack is global, so the test measures from the depth it finds. With a start of
    // 0 it goes to 1 for the first box, stays at 1 when the second replaces it, and returns to 0
    // after the close.
    const std::size_t depth = orvel::web_location_stack().size();
    place.helper.show_help(place.task("visit_building"));
    EXPECT_EQ(orvel::web_location_stack().size(), depth + 1);
    EXPECT_EQ(orvel::web_location_stack().front(), "task_help");
    // A new help drops the box on display at once.
    place.helper.show_help(place.task("have_fun"));
    // Still one more than at the start, not two: the replaced box has popped its entry as the new
    // one pushed its own. A missed pop would show here as depth + 2.
    EXPECT_EQ(orvel::web_location_stack().size(), depth + 1);
    place.helper.close_requested = true;
    place.settle();
    EXPECT_FALSE(place.helper.box());
    EXPECT_EQ(orvel::web_location_stack().size(), depth);
}

TEST(TaskHelper, KindsWithoutHelpOrWithNothingLeftShowNoBox)
{
    HelperTown place;
    // The first task points at a building the town lacks, the second has need_spend="0". Both run
    // on the same helper, so neither may leave a box behind.
    for (const char* name : {"visit_building_2", "spend_money"}) {
        place.helper.show_help(place.task(name));
        EXPECT_FALSE(place.helper.box()) << name;
    }
}

TEST(TaskHelper, AnApplySpellTaskWithNothingToLearnOpensTheSpellScreen)
{
    HelperTown place;
    place.helper.show_help(place.task("apply_spell"));
    EXPECT_FALSE(place.helper.box());
    // No box is on display, so settle() is not needed; one town frame runs the queued actions.
    // Both closing actions must come before the one that opens the spell screen.
    place.town.update();
    EXPECT_EQ(place.customs(),
              (std::vector<std::string>{"custom:close_screen", "custom:close_building_screen",
                                        "custom:open_screen=use_spell"}));
}

TEST(TaskHelper, EscapeClosesEveryBoxAndAPressBesideItOnlyTheCompleteTasksBox)
{
    HelperTown place;
    place.helper.show_help(place.task("have_fun"));
    ASSERT_TRUE(place.helper.box());
    orvel::kiln::Input input;
    input.set_cursor_position(1000, 700);
    // 27 is the Escape key code. The same input object serves both events, and its cursor beside
    // the box matters only to the press.
    EXPECT_TRUE(place.helper.box()->accepts(orvel::kiln::KeyPressEvent(input, 27)));
    place.helper.box()->handle(orvel::kiln::SelectPressEvent(input));
    EXPECT_FALSE(place.helper.box()->dismissed());
    EXPECT_TRUE(place.helper.box()->handle(orvel::kiln::KeyPressEvent(input, 27)));
    place.settle();
    EXPECT_FALSE(place.helper.box());
    // Escape only puts the box away: unlike "yes", it sends no custom action, so neither the hero
    // nor the open screens are affected.
    EXPECT_TRUE(place.customs().empty());
}

} // namespace

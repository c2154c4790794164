// The job board on a town with a jobs catalogue: the wage order and the
// disabled scroll items, taking a city-hall job and one elsewhere (the
// question and the walk), the current job, a closed building, the job
// tooltip's texts, and the actions that rebuild the board.
#include "JobsTestSupport.h"

#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/jobs/JobsScrollTreeControl.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/logic/CustomAction.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
using ash_hollow_test::WorkPlace;
using Log = std::vector<std::string>;

// Each shift has a "negative_" and a "zero_" entry at the same spot, because a tooltip writes just
// one of the two: the clerk's morale of -1.25 uses negative_morale, while the porter's mana of 0
// uses zero_mana.
const char* const board_design = R"X(<root><gui><game_screens>
    <main_scroll tooltip_zone_position="150; 0" tooltip_zone_dimensions="100; 50"><content_panel position="0; 0" dimensions="300; 300"/></main_scroll>
    <job><button><back normal_image="button" position="0; 0"/><title position="4; 4"/><wage position="40; 20"/></button>
        <tooltip><title position="0; 0"/><building_name position="0; 20"/><negative_morale position="0; 40"/>
            <zero_morale position="0; 40"/><negative_mana position="0; 60"/><zero_mana position="0; 60"/>
            <expert position="0; 80"/></tooltip></job>
    </game_screens></gui></root>)X";

const char* const board_texts = R"X(<root>
    <common new_job="New job" wage="$%wage%"/>
    <job your_job=" (yours)"><info negative_morale="Morale -%morale%" zero_morale="No morale" negative_mana="Mana -%mana%"
        zero_mana="No mana" expert="%value% to expert" building_disabled="Closed"/></job>
    <job_names clerk="Clerk" smith="Smith" porter="Porter"/>
    <building_names cityhall="City hall" forge="Forge" market="Market"/>
    <messages new_job_help="Go to %building_name%?"/>
</root>)X";

struct Board
{
    // WorkPlace has already opened the work tab for a clerk, so each test starts with the clerk as
    // the current job and with the board added as a second tab.
    Board() : place("clerk", board_design, board_texts)
    {
        place.take_log();
        // These names are the building attributes in jobs_town_xml, so every job on the board has
        // a building that find_building can return and a test can close.
        for (const char* name : {"cityhall", "forge", "market"})
            place.town.scene->add_object(boost::make_shared<sv::BuildingSceneObject>(name));
        page = boost::make_shared<ah::JobsScrollTreeControl>(place.town.scene.get());
        page->init_buttons();
        place.window.add_tab("jobs", page);
        place.window.select_tab("jobs");
        // Drops what opening the board wrote, so that the first take() of a test holds the lines
        // of that test alone.
        place.take_log();
    }
    // Searches the copy made by the last take(), not the live log, so take() has to come between
    // an action and this check.
    bool logged(const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }
    // The last two lines of the log but the statistics events, which are
    // read in when the log is taken.
    Log last_two() const
    {
        // A statistics line is written at the flush, hence after lines of later events. Taking
        // {"hide:morale", "hide:magic_units", "stat:job&name=clerk"} still gives the two hides,
        // since only lines that begin with "stat:" are left out.
        Log kept;
        for (const std::string& line : log)
            if (line.rfind("stat:", 0) != 0)
                kept.push_back(line);
        // With fewer than two lines, end() - 2 would point before the start, so the short list is
        // returned as it is.
        return kept.size() < 2 ? kept : Log(kept.end() - 2, kept.end());
    }
    // Replaces the earlier copy instead of adding to it; lines of a previous take can no longer be
    // found.
    void take() { log = place.take_log(); }

    // Declared before the page, which is built from its scene, and therefore destroyed after the
    // board's own handle to the page.
    WorkPlace place;
    boost::shared_ptr<ah::JobsScrollTreeControl> page;
    Log log;
};

// The catalogue names clerk, smith, porter with wages 10, 30 and 20, so the expected clerk,
// porter, smith can only come from sorting by wage.
TEST(JobsScrollTreeControl, ListsTheJobsByWageWithoutTheDisabledOnesUnlessAllAreEnabled)
{
    Board at;
    EXPECT_EQ(at.page->order(), (std::vector<std::string>{"clerk", "porter", "smith"}));
    // Disabled items are kept by group, here "job". The list is read when the buttons are built,
    // which is why init_buttons runs again before the order is checked.
    at.place.town.scene->disabled_scroll_items()["job"] = {"porter"};
    at.page->init_buttons();
    EXPECT_EQ(at.page->order(), (std::vector<std::string>{"clerk", "smith"}));
    // The porter stays in the disabled list; the debug action makes the board ignore that list,
    // and the next build shows all three jobs.
    at.place.town.send(orvel::kiln_game::logic::BaseAction(
        orvel::kiln_game::logic::ActionId("debug_enable_scroll_items")));
    at.page->init_buttons();
    EXPECT_EQ(at.page->order(), (std::vector<std::string>{"clerk", "porter", "smith"}));
}

TEST(JobsScrollTreeControl, ACityHallJobAddsTheWorkTabAtOnceAndClearsThePreviews)
{
    Board at;
    // The hero starts as a clerk, and choosing the current job takes another path that sends no
    // statistics. Clearing the job makes this a real change.
    at.place.hero().params.job.clear();
    at.page->on_select("clerk");
    at.take();
    EXPECT_EQ(at.place.hero().params.job, "clerk");
    EXPECT_TRUE(at.logged("message_path:root/common/@new_job"));
    EXPECT_TRUE(at.logged("stat:job&name=clerk"));
    EXPECT_TRUE(at.logged("add_tab:do_work:select"));
    EXPECT_FALSE(at.page->help_box());
    EXPECT_EQ(at.last_two(), (Log{"hide:morale", "hide:magic_units"}));
    // Taking a job only marks the board; the buttons are built again later, in on_update.
    EXPECT_TRUE(at.page->refresh_pending());
}

TEST(JobsScrollTreeControl, AJobElsewhereAsksAndYesWalksTheHeroThere)
{
    Board at;
    // A work tab has to be present beforehand, or the find_tab check below would prove nothing
    // about its removal.
    at.place.window.add_tab("do_work", boost::make_shared<ash_hollow_test::CountingPage>());
    // Emptied so that the count of one below stands for the question box alone.
    at.place.town.attached.clear();
    at.page->on_select("porter");
    at.take();
    // The job is taken before the question is answered. The answer decides only whether the hero
    // walks there.
    EXPECT_EQ(at.place.hero().params.job, "porter");
    EXPECT_FALSE(at.place.window.find_tab("do_work"));
    ASSERT_TRUE(at.page->help_box());
    EXPECT_EQ(at.place.town.attached.size(), 1u);
    EXPECT_EQ(at.last_two(), (Log{"hide:morale", "hide:magic_units"}));

    // The button's callback is followed by on_update before anything is checked, as the page acts
    // on the answer in its update. The town's log is cleared in between, so the walk found later
    // cannot be an older one.
    at.page->help_box()->button("yes")->callback()();
    at.place.town.log.clear();
    at.page->on_update(0);
    at.take();
    EXPECT_FALSE(at.page->help_box());
    EXPECT_TRUE(at.logged("close"));
    // "market" is the porter's building in the catalogue; the target screen makes the work tab the
    // one to open on arrival.
    EXPECT_EQ(at.place.town.scene->requirements_helper->target_building(), "market");
    EXPECT_EQ(at.place.town.scene->requirements_helper->target_screen(), "do_work");
    // The helper holds just the target until the town is updated, and the move is then looked for
    // in the town's own log, not in the building screen's.
    at.place.town.update();
    EXPECT_NE(std::find(at.place.town.log.begin(), at.place.town.log.end(), "move_hero_to_building"),
              at.place.town.log.end());
}

TEST(JobsScrollTreeControl, NoLeavesTheHeroWhereItIsWithTheJobTaken)
{
    Board at;
    at.page->on_select("porter");
    ASSERT_TRUE(at.page->help_box());
    at.page->help_box()->button("no")->callback()();
    // Sets aside the lines of the selection and the button, so the check for "close" looks at the
    // update alone.
    at.take();
    at.page->on_update(0);
    at.take();
    EXPECT_FALSE(at.page->help_box());
    EXPECT_FALSE(at.logged("close"));
    EXPECT_EQ(at.place.hero().params.job, "porter");
}

TEST(JobsScrollTreeControl, TheCurrentJobOnlySelectsTheWorkTab)
{
    Board at;
    at.place.window.add_tab("do_work", boost::make_shared<ash_hollow_test::CountingPage>());
    at.place.window.select_tab("jobs");
    // Uses up any rebuild still pending from the set-up, so that the later refresh_pending check
    // speaks for the selection only.
    at.page->on_update(0);
    at.take();
    at.page->on_select("clerk");
    at.take();
    EXPECT_EQ(at.place.window.current_tab(), "do_work");
    EXPECT_FALSE(at.logged("stat:job&name=clerk"));
    EXPECT_FALSE(at.page->refresh_pending());
    // The previews are hidden on this path too, as on those for a new job and a closed building.
    EXPECT_EQ(at.last_two(), (Log{"hide:morale", "hide:magic_units"}));
}

TEST(JobsScrollTreeControl, AClosedBuildingsJobShowsTheRequirementAndIsNotTaken)
{
    Board at;
    auto building = at.place.town.scene->find_building("forge").lock();
    ASSERT_TRUE(building);
    // The smith works in the forge, so closing it makes that one job unavailable; the hero must
    // stay a clerk and get a help popup instead.
    building->set_enabled(false);
    EXPECT_FALSE(at.page->job_available(at.place.jobs().find_job("smith").get()));
    at.page->on_select("smith");
    at.take();
    EXPECT_EQ(at.place.hero().params.job, "clerk");
    EXPECT_TRUE(at.logged("help_popup:set"));
    EXPECT_EQ(at.last_two(), (Log{"hide:morale", "hide:magic_units"}));
}

// The texts of the content's markups, in order.
std::vector<std::wstring> markup_texts(const ah::TooltipContentControl& content)
{
    // A child of another type makes the cast null and is passed over, so the expected lists hold
    // written texts only.
    std::vector<std::wstring> texts;
    for (const auto& child : content.children())
        if (const auto* markup = dynamic_cast<const orvel::kiln::StaticTextMarkup*>(child.get()))
            texts.push_back(markup->text());
    return texts;
}

TEST(JobsScrollTreeControl, TheTooltipWritesDecimalCommasAndTheShiftsLeftAndPreviewsAShift)
{
    Board at;
    // One shift done of the three the clerk needs leaves "2 to expert".
    at.place.jobs().experience_counts["clerk"] = 1;
    const auto& button = at.page->buttons().at("clerk")->button;
    const orvel::math::Point2<int> at_button = button->absolute_position();
    // Two pixels inside the button's top left corner, in absolute coordinates, which is what
    // show_job_tooltip compares with.
    const orvel::math::Point2<int> over(at_button.x + 2, at_button.y + 2);
    // The result is false although a tooltip was set: true is returned only when the point is
    // still over the button already shown.
    EXPECT_FALSE(at.page->show_job_tooltip(over));
    ASSERT_TRUE(at.place.host.tooltip);
    EXPECT_EQ(markup_texts(*at.place.host.tooltip),
              (std::vector<std::wstring>{L"Clerk (yours)", L"City hall", L"Morale -1,25", L"Mana -2", L"2 to expert"}));
    at.take();
    // The old popup and previews are cleared before the new ones are set. The previews are the
    // hero's values after one shift: 80 - 1.25 = 78.75 morale and 50 - 2 = 48 magic units.
    EXPECT_EQ(at.log, (Log{"help_popup:clear", "hide:morale", "hide:magic_units", "tooltip:set",
                           "preview:morale=78.75", "preview:magic_units=48"}));
    EXPECT_TRUE(at.page->show_job_tooltip(over)) << "the same button again";
    at.take();
    // Repeated calls over one button must log nothing, or the tooltip and previews would be set
    // anew each time.
    EXPECT_TRUE(at.log.empty());
    EXPECT_FALSE(at.page->show_job_tooltip({-50, -50}));
    at.take();
    EXPECT_EQ(at.log, (Log{"hide:morale", "hide:magic_units"}));
}

TEST(JobsScrollTreeControl, ButtonsMarkTheCurrentJobAndTheClosedOnesAndAShiftRebuildsTheCurrentOne)
{
    Board at;
    at.place.town.scene->find_building("forge").lock()->set_enabled(false);
    at.page->init_buttons();
    // Looks the button up on every call, because a rebuild puts a new one in its place and a kept
    // reference could go stale.
    const auto spots = [&at](const char* job) { return at.page->buttons().at(job)->button->spot_count(); };
    // Back, progress, icon, title, wage and coins; then the cover or the
    // current-job mark.
    EXPECT_EQ(spots("porter"), 6u);
    EXPECT_EQ(spots("clerk"), 7u);
    EXPECT_EQ(spots("smith"), 7u);
    // Writing the field directly sends no action, so the porter's button keeps its six spots until
    // job_maked arrives.
    at.place.hero().params.job = "porter";
    EXPECT_EQ(spots("porter"), 6u);
    at.place.town.send(sv::FloatAction(orvel::kiln_game::logic::ActionId("job_maked"), 20));
    EXPECT_EQ(spots("porter"), 7u) << "the current job's button is built again";
    // The clerk is no longer the current job but still carries the mark, as the action rebuilds a
    // single button.
    EXPECT_EQ(spots("clerk"), 7u) << "the others wait for a rebuild";
}

TEST(JobsScrollTreeControl, AnExpertsTooltipHasNoExpertLine)
{
    Board at;
    // Four shifts equal the porter's times_to_expert of 4, so nothing is left to count and the
    // expert line is dropped. The title has no "(yours)", the hero being a clerk.
    at.place.jobs().experience_counts["porter"] = 4;
    const auto& button = at.page->buttons().at("porter")->button;
    const orvel::math::Point2<int> corner = button->absolute_position();
    at.page->show_job_tooltip({corner.x + 2, corner.y + 2});
    ASSERT_TRUE(at.place.host.tooltip);
    EXPECT_EQ(markup_texts(*at.place.host.tooltip),
              (std::vector<std::wstring>{L"Porter", L"Market", L"Morale -3", L"No mana"}));
}

TEST(JobsScrollTreeControl, ActionsMarkTheBoardForARebuild)
{
    Board at;
    // Builds a record named after the action, with the pairs as its values, and sends it through
    // the town as a scene file's action would go.
    const auto custom = [&at](const std::vector<std::pair<std::string, std::string>>& values, const char* name) {
        orvel::kiln_game::NamedProperties record(name);
        for (const auto& [key, value] : values)
            record.set_value(key, value);
        at.place.town.send(sv::CustomAction(record));
    };
    custom({{"building_name", "cityhall"}}, "visit_building");
    EXPECT_TRUE(at.page->refresh_pending());
    // No update runs in between, so this visit itself takes the mark away: a visit sets the flag
    // to whether the building is the city hall.
    custom({{"building_name", "forge"}}, "visit_building");
    EXPECT_FALSE(at.page->refresh_pending());
    // Disabling an item leaves the board unmarked; enabling one marks it, and on_update then
    // rebuilds and clears the mark.
    custom({{"group_name", "job"}, {"item_name", "smith"}, {"enable", "false"}}, "enable_scroll_item");
    EXPECT_FALSE(at.page->refresh_pending());
    custom({{"group_name", "job"}, {"item_name", "smith"}, {"enable", "true"}}, "enable_scroll_item");
    EXPECT_TRUE(at.page->refresh_pending());
    at.page->on_update(0);
    EXPECT_FALSE(at.page->refresh_pending());
}

} // namespace

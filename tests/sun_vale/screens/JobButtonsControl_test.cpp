// The job office: the order of the jobs by base wage, the progress texts,
// taking a job and the rebuild in the next frame, the go-to-work question,
// the requirement dialogs and their targets, the tooltip, and the panel
// opened through the factory.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/screens/JobButtonsControl.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/tasks/TutorialSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The %name% marks are places for values: a job's wage, its progress, the item, skill or job that
// a requirement asks for. The tests read "New job" and "Cannot" back from the host's messages, so
// changing those two here breaks them.
const char* const job_office_texts = R"(<root>
    <common new_job="New job" cant_job_now="Cannot" wage="$%wage%"/>
    <job go_work="Go?" in_progress="%percent%%" in_progress_complete="Expert" your_job=" [yours]">
        <info negative_morale="-%morale%" positive_morale="+%morale%" zero_morale="0" requirements_text="Needs"
              building_disabled="Closed"/>
    </job>
    <job_names cook="Cook" clerk="Clerk" guard="Guard" porter="Porter" sage="Sage"/>
    <goods_names book="Book"/>
    <skill_names intellect="Intellect" health="Health" luck="Luck"/>
    <not_enough_dialog job_need_item="Buy %item_name%" job_need_skill_value="%skill_name% %value%/%current_value%"
                       job_expert="Be %job_name%"/>
</root>)";

// The two columns decide where a button lands. The fourth button has index 3, so its column is 3 %
// 2 = 1 and its row 3 / 2 = 1, which puts it at (8, 8) with cells of 8 x 8.
const char* const job_office_design = R"(<root><gui><game_screens><job cols="2">
    <panel position="0; 0" dimensions="300; 300"/>
    <button><back normal_image="taverna" active_image="taverna" selected_image="taverna"/></button>
    <button_deny><back normal_image="mill" active_image="mill" selected_image="mill"/></button_deny>
</job></game_screens></gui></root>)";

// The argument is spliced into the middle of sage's start tag, so it has to end that tag itself
// and may then add child elements; the closing tag is supplied here. For example,
// conditions="job_expert"> followed by a job_expert element gives sage that one requirement, while
// a bare > gives it none.
std::string job_office_catalogue(const std::string& sage_conditions)
{
    // Cook and guard share the wage of 50 and are listed in that order, which is what lets a test
    // see that the sort is stable. The list is deliberately not in wage order. Clerk, porter and
    // sage work at the mill, cook and guard at the taverna, so closing one building splits the
    // jobs.
    return R"(<jobs jobs="cook; clerk; guard; porter; sage">
        <cook building="taverna" wage="50" times_to_expert="4" morale="-4.5"/>
        <clerk building="mill" wage="30" times_to_expert="4" morale="0"/>
        <guard building="taverna" wage="50" times_to_expert="4" morale="2"/>
        <porter building="mill" wage="10" times_to_expert="4"/>
        <sage building="mill" wage="60" )" +
           sage_conditions + R"(</sage>
    </jobs>)";
}

// A town with a job panel and a host that records what the panel asks for. The panel holds the
// scene by a bare pointer, so the town is declared first: members are destroyed in reverse order,
// and the panel's own reference is gone before the town goes.
struct JobOffice
{
    // The default member initializers have run by the time this body starts, so the jobs object
    // and the design exist before the panel is made. The panel lists its buttons while it is
    // constructed, hence the scene and the hero are prepared first; a later change to them needs
    // recreate_buttons().
    explicit JobOffice(const std::string& sage_conditions = R"(>)")
        : town("", R"(<colledge subject_point="point_2" screen_name="skill_courses" screen_group="colledge"/>
                     <arena subject_point="point_3" screen_name="skill_courses" screen_group="arena"/>)",
               job_office_catalogue(sage_conditions))
    {
        // These are the two places where skills are taught. They are kept in the map so that a
        // test can close one of them; the mill and the taverna come from the town's own map
        // instead.
        for (const char* name : {"colledge", "arena"}) {
            buildings[name] = boost::make_shared<sv::BuildingSceneObject>(name);
            town.scene->add_object(buildings[name]);
        }
        town.scene->add_object(jobs);
        town.update();
        town.scene->days = 3;
        town.hero->set_skill_max("intellect", 100);
        // A value of 4.4 lies below the 9.5 that the skill requirements ask for, so those jobs are
        // denied until the hero learns more.
        town.hero->set_skill_value("intellect", 4.4f);
        panel = boost::make_shared<sv::JobButtonsControl>(town.scene.get());
        host.bind(*panel);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& data : panel->buttons())
            out.push_back(data->name);
        return out;
    }
    // Presses a button of a dialog by calling its callback, then lets one frame pass for the panel
    // and one for the town. The ASSERT macros leave just this helper: with a missing box the
    // failure is recorded, but the calling test goes on with its next line.
    void answer(const boost::shared_ptr<orvel::kiln_game::gui::MessageBoxControl>& box, const char* button)
    {
        ASSERT_TRUE(box);
        ASSERT_TRUE(box->button(button)) << button;
        box->button(button)->callback()();
        panel->on_update(0.1f);
        // The walk is a delayed custom action: the scene sends it next frame.
        town.update();
    }

    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{job_office_design, job_office_texts};
    std::map<std::string, boost::shared_ptr<sv::BuildingSceneObject>> buildings;
    boost::shared_ptr<sv::JobsSceneObject> jobs = boost::make_shared<sv::JobsSceneObject>();
    boost::shared_ptr<sv::JobButtonsControl> panel;
    sun_vale_test::RecordingHost host;
};

} // namespace

TEST(JobOffice, ListsJobsByBaseWageStablyWithTheirProgress)
{
    JobOffice office;
    EXPECT_EQ(office.panel->building_name(), "ratusha");
    // Base wages 50, 30, 50, 10, 60: equal wages keep the catalogue order.
    EXPECT_EQ(office.names(), (std::vector<std::string>{"porter", "clerk", "cook", "guard", "sage"}));
    // The expert bonus raises the shown wage, not the place.
    office.jobs->experience_counts["porter"] = 4;
    // The count was changed directly in the jobs object, so the buttons have to be made again to
    // reflect it. Four shifts equal porter's times_to_expert of 4, which makes the hero an expert
    // there.
    office.panel->recreate_buttons();
    EXPECT_EQ(office.names(), (std::vector<std::string>{"porter", "clerk", "cook", "guard", "sage"}));
    // Positions: two columns of 8 x 8 cells.
    EXPECT_EQ(office.panel->buttons()[3]->button->position(), (orvel::math::Point2<int>{8, 8}));
}

// The hero's job changes at once, while the list of buttons stays as it was until on_update. In
// between, the old buttons can still be hovered, and the hover has to survive their replacement.
TEST(JobOffice, TakingAJobRebuildsInTheNextFrameAndKeepsTheHoverByName)
{
    JobOffice office;
    // Without a current job, pressing clerk means taking it; pressing the job already held would
    // ask about going to work.
    office.town.hero->params.job.clear();
    office.panel->on_job_button("clerk", true);
    EXPECT_EQ(office.town.hero->params.job, "clerk");
    EXPECT_EQ(office.host.messages, (std::vector<std::wstring>{L"", L"New job"}));
    EXPECT_TRUE(office.panel->rebuild_pending());
    // Index 1 is clerk, second by wage. After the rebuild this bare pointer serves for comparison
    // and is not read through.
    const auto* before = office.panel->buttons()[1].get();
    // One pixel in from the top left corner lies inside the button.
    office.panel->update_tooltip({before->button->absolute_position().x + 1, before->button->absolute_position().y + 1});
    ASSERT_EQ(office.panel->hovered_button(), before);
    office.panel->on_update(0.1f);
    EXPECT_FALSE(office.panel->rebuild_pending());
    ASSERT_TRUE(office.panel->hovered_button());
    EXPECT_NE(office.panel->hovered_button(), before);
    EXPECT_EQ(office.panel->hovered_button()->name, "clerk");
}

// "No" leaves the window open and sends no walk, and the same press can then ask again. "Yes" asks
// the host to close and sends the walk. The close_screen count stays at 0 because the closing goes
// through the host here, unlike in the requirement dialogs.
TEST(JobOffice, TheCurrentJobAsksToGoToWork)
{
    JobOffice office;
    office.town.hero->params.job = "cook";
    office.panel->on_job_button("cook", true);
    office.answer(office.panel->go_work_box(), "no");
    EXPECT_EQ(office.host.closes, 0);
    EXPECT_EQ(office.town.count("custom:move_hero_to_building"), 0u);
    office.panel->on_job_button("cook", true);
    office.answer(office.panel->go_work_box(), "yes");
    EXPECT_FALSE(office.panel->go_work_box());
    EXPECT_EQ(office.host.closes, 1);
    EXPECT_EQ(office.town.count("custom:move_hero_to_building"), 1u);
    EXPECT_EQ(office.town.count("custom:close_screen"), 0u);
}

TEST(JobOffice, RequirementDialogsTargetWhereTheRequirementIsMet)
{
    // One row gives sage a single unmet requirement and the state of the town, then tells whether
    // a dialog appears, which building it would send the hero to, and the button that answers it.
    // An empty target means that no walk follows.
    struct Case
    {
        const char* conditions;
        int days;
        bool tutorial;
        bool colledge_open;
        const wchar_t* text;  // null: no dialog
        const char* target;
        const char* button;
    };
    // A dialog that offers a walk needs somewhere to go. The mill sells the book and the colledge
    // teaches intellect, so those rows have a target. A closed colledge, luck, which no building
    // teaches, and the unknown building "nowhere" leave just the message. The expert notice has no
    // target and is answered with "ok".
    const Case cases[] = {
        {R"(conditions="item_exist"><item_exist group_name="mill" item_name="book"/>)", 3, false, true,
         L"Buy Book", "mill", "yes"},
        {R"(conditions="enough_skill"><enough_skill skill_name="intellect" value="9.5"/>)", 3, false, true,
         L"Intellect 10/4", "colledge", "yes"},
        {R"(conditions="enough_skill"><enough_skill skill_name="intellect" value="9.5"/>)", 3, false, false,
         nullptr, "", ""},
        {R"(conditions="enough_skill"><enough_skill skill_name="luck" value="9"/>)", 3, false, true, nullptr, "",
         ""},
        // The first day of a game with a tutorial holds walks back, not the expert dialog.
        {R"(conditions="enough_skill"><enough_skill skill_name="intellect" value="9.5"/>)", 0, true, true,
         nullptr, "", ""},
        {R"(conditions="enough_skill"><enough_skill skill_name="intellect" value="9.5"/>)", 0, false, true,
         L"Intellect 10/4", "colledge", "yes"},
        {R"(conditions="job_expert"><job_expert job_name="cook"/>)", 0, true, true, L"Be Cook", "", "ok"},
        {R"(conditions="item_exist"><item_exist group_name="nowhere" item_name="book"/>)", 3, false, true, nullptr,
         "", ""},
    };
    for (const Case& c : cases) {
        // The requirement is part of the catalogue, which is read when the town is built, so a row
        // needs an office of its own.
        JobOffice office(c.conditions);
        SCOPED_TRACE(c.conditions);
        office.town.scene->days = c.days;
        if (c.tutorial)
            office.town.scene->tutorial = boost::make_shared<sv::TutorialSceneObject>();
        office.buildings["colledge"]->enabled = c.colledge_open;
        // The panel was built before the day, the tutorial and the colledge were set for this row.
        // Sage has the highest wage, 60, and is therefore the last button checked below.
        office.panel->recreate_buttons();
        ASSERT_FALSE(office.panel->buttons().back()->enabled);
        office.panel->on_job_button("sage", false);
        if (!c.text) {
            EXPECT_FALSE(office.panel->not_enough_box());
            EXPECT_EQ(office.host.messages.back(), L"Cannot");
            continue;
        }
        ASSERT_TRUE(office.panel->not_enough_box());
        EXPECT_EQ(office.panel->target_building(), c.target);
        // A question with "yes" has a "no" beside it; a notice with "ok" has none.
        EXPECT_EQ(bool(office.panel->not_enough_box()->button("no")), std::string(c.button) == "yes");
        office.answer(office.panel->not_enough_box(), c.button);
        EXPECT_FALSE(office.panel->not_enough_box());
        EXPECT_EQ(office.panel->target_building(), "");
        // The dialog with a target sends one close_screen and one walk; the expert notice sends
        // neither.
        const std::size_t walks = std::string(c.target).empty() ? 0u : 1u;
        EXPECT_EQ(office.town.count("custom:close_screen"), walks);
        EXPECT_EQ(office.town.count("custom:move_hero_to_building"), walks);
        office.town.scene->tutorial.reset();
    }
}

// Closing the mill denies clerk, porter and sage and leaves cook and guard enabled. The reason is
// the building and not a requirement, so a press yields the message without a dialog.
TEST(JobOffice, AJobAtAClosedBuildingIsDeniedAndCannotBeTaken)
{
    JobOffice office;
    office.town.buildings["mill"]->enabled = false;
    office.panel->recreate_buttons();
    for (const auto& data : office.panel->buttons())
        EXPECT_EQ(data->enabled, data->name == "cook" || data->name == "guard") << data->name;
    office.panel->on_job_button("clerk", false);
    EXPECT_EQ(office.host.messages.back(), L"Cannot");
    EXPECT_FALSE(office.panel->not_enough_box());
}

// Both casts give null for another type, so the test fails if the factory frames a different
// panel. Five buttons stand for the five jobs of the catalogue.
TEST(JobOffice, OpensThroughTheFactory)
{
    JobOffice office;
    sv::SNBuildingScreensFactory factory;
    const auto screen = boost::dynamic_pointer_cast<sv::MainBuildingScreenControl>(
        factory.create_building_screen("jobs", "ratusha", office.town.scene.get(), false, 0));
    ASSERT_TRUE(screen);
    const auto panel = boost::dynamic_pointer_cast<sv::JobButtonsControl>(screen->panel());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->buttons().size(), 5u);
    EXPECT_EQ(panel->building_name(), "ratusha");
}

// An empty name means that no building teaches the skill. That is why a job that needs luck gets
// no dialog above.
TEST(JobOffice, BuildingForSkill)
{
    const std::pair<const char*, const char*> cases[] = {
        {"intellect", "colledge"}, {"magic_strength", "colledge"}, {"charm", "colledge"},
        {"discipline", "arena"},   {"health", "arena"},            {"luck", ""},
    };
    for (const auto& [skill, building] : cases)
        EXPECT_EQ(sv::building_for_skill(skill), building) << skill;
}

// A button starts from five spots. Experience or being the current job adds two, and the current
// job's mark adds one: cook has no experience and still gets 5 + 2 + 1 = 8, clerk 5 + 2 = 7,
// porter 5.
TEST(JobOffice, ProgressSpotsShowForTheCurrentJobAndForWorkedJobs)
{
    JobOffice office;
    office.town.hero->params.job = "cook";
    office.jobs->experience_counts["clerk"] = 2;
    // Nine shifts are beyond the 4 that make an expert; the progress spots remain.
    office.jobs->experience_counts["guard"] = 9;
    office.panel->recreate_buttons();
    // back, job name, building, wage and icon; progress and its text with
    // experience or for the current job; the current job's mark.
    const std::map<std::string, std::size_t> expected = {
        {"porter", 5u}, {"clerk", 7u}, {"cook", 8u}, {"guard", 7u}, {"sage", 5u}};
    for (const auto& data : office.panel->buttons())
        EXPECT_EQ(data->button->spot_count(), expected.at(data->name)) << data->name;
}

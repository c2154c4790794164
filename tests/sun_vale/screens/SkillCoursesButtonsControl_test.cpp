// The skill-course school: lesson gains, the first lesson's actions in
// their order, completion, refusals (a course with nothing to learn charges
// nothing), the button states, the requirement dialog of this same school,
// the rebuild that keeps hover and press by name, and the factory's row.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/screens/SkillCoursesButtonsControl.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The percent text ends in two signs: the first closes the %percent% placeholder and the second
// stays as text, so 5 units of 100 read "5%". The two requirement texts differ by the _any ending,
// and the test of missing courses below expects a different one for each kind of requirement.
const char* const school_texts = R"(<root>
    <common not_enough_money="No money" not_enough_time_units="No time" already_learned="Learned"
            skill_course_complete="Done" skill_course_complete_prc="%percent%%" cant_learn_now="Cannot" price="$%price%"/>
    <skill_courses_names math="Math" art="Art" logic="Logic"/>
    <not_enough_dialog skill_course_need_skill_course_here="Learn %skill_course_name% here"
                       skill_course_need_skill_course_here_any="Learn any of %skill_course_name% here"/>
</root>)";

const char* const school_design = R"(<root><gui><game_screens><skill_courses cols="3">
    <panel position="0; 0" dimensions="300; 300"/>
    <button><back normal_image="taverna" active_image="taverna" selected_image="taverna"/></button>
    <button_deny><back normal_image="mill"/></button_deny>
    <button_in_progress><back normal_image="mill"/></button_in_progress>
    <button_complete><back normal_image="mill"/></button_complete>
</skill_courses></game_screens></gui></root>)";

// Each course stands for one case: math is finished by a single lesson, art takes many, logic
// needs math, any needs either of two courses, hidden is disabled and empty has no units to learn.
// Changing a price, a time or the order here shifts the sums and button indexes that the tests
// spell out.
const char* const school_catalogue = R"(<skill_courses groups="colledge"><colledge skill_courses="math; art; logic; hidden; empty; any">
    <math price="10" time="5" learn_units="5">
        <improved_skills skills="intellect"><intellect value="2" max_value="3"/></improved_skills>
    </math>
    <art price="10" time="10" learn_units="100"/>
    <logic price="10" time="5" learn_units="100">
        <requirements conditions="skill_course_learned">
            <skill_course_learned group_name="colledge" skill_course_name="math"/>
        </requirements>
    </logic>
    <hidden enabled="false"/>
    <empty price="10" time="5" learn_units="0"/>
    <any price="10" time="5" learn_units="100">
        <requirements conditions="skill_course_learned">
            <skill_course_learned group_name="colledge" skill_course_name="math; art" param="any"/>
        </requirements>
    </any>
</colledge></skill_courses>)";

// A town with one school, its open panel and records of what both do. The dispatcher's handlers
// keep a reference to actions and the panel's callbacks the address of host, so a School has to
// stay where it was built; the deleted copy of ScreensDesign sees to that.
struct School
{
    School() : town("", R"(<colledge subject_point="point_2" screen_name="skill_courses" screen_group="colledge"/>)", school_catalogue)
    {
        colledge = boost::make_shared<sv::BuildingSceneObject>("colledge");
        town.scene->add_object(colledge);
        // The members' initializers run before this body, so courses already exists here and the
        // design is already registered for the panel made further down.
        town.scene->add_object(courses);
        town.update();
        auto& hero = *town.hero;
        hero.set_skill_max("charm", 100);
        // With charm at 0 the tests see the catalogue's price taken in full, 10 for a course
        // priced 10.
        hero.set_skill_value("charm", 0);
        hero.set_skill_max("intellect", 100);
        hero.set_skill_value("intellect", 100);
        hero.params.money = 100;
        hero.params.time_units = 50;
        hero.params.morale = hero.effective_max_morale();
        hero.params.ate_today = true;
        // No test expects not_eat_alarm. It is recorded so that one sent during a lesson would
        // break the exact comparisons of the log.
        sun_vale_test::record_actions(town.running.session->dispatcher(),
                                      {"skill_course_enrolled", "money_spent", "spend_stat_param_effect",
                                       "skill_course_learned", "not_eat_alarm"},
                                      actions);
        panel = boost::make_shared<sv::SkillCoursesButtonsControl>(town.scene.get(), "colledge");
        host.bind(*panel);
        // The buttons are built in the first update, not in the constructor; without this step
        // buttons() would still be empty.
        panel->on_update(0.1f);
    }
    float progress(const std::string& course)
    {
        // The result of the call is not looked at: when there is no entry for the course, units
        // keeps its -1, which no real progress can equal. The tests of refusals rely on this.
        float units = -1;
        courses->get_learn_progress("colledge", course, units);
        return units;
    }

    sun_vale_test::HeroTown town;
    // The ids it registers are shared by the whole process and its destructor removes them, so two
    // Schools must not live at once: the first to go would take the design from the other.
    sun_vale_test::ScreensDesign design{school_design, school_texts};
    boost::shared_ptr<sv::BuildingSceneObject> colledge;
    boost::shared_ptr<sv::SkillCoursesSceneObject> courses = boost::make_shared<sv::SkillCoursesSceneObject>();
    std::vector<std::string> actions;
    boost::shared_ptr<sv::SkillCoursesButtonsControl> panel;
    sun_vale_test::RecordingHost host;
};

} // namespace

TEST(SkillCourseSchool, LessonGainsFollowSkillAndMorale)
{
    EXPECT_FLOAT_EQ(sv::lesson_gain(10, 100, 100, 100, 100), 20.0f) << "twice the time at the maxima";
    EXPECT_FLOAT_EQ(sv::lesson_gain(10, 0, 100, 0, 100), 5.0f) << "half at zero";
    // Halfway is not the middle of 5 and 20, which would be 12.5. The figures fit time * (1 + s) *
    // (1 + m) / 2, with s and m the shares of the two maxima: 10 * 1.5 * 1.5 / 2 = 11.25.
    EXPECT_FLOAT_EQ(sv::lesson_gain(10, 50, 100, 50, 100), 11.25f);
    // A maximum of 0 must not be divided by: the share counts as 0 whatever the value, which
    // leaves half the time, 10 / 2 = 5.
    EXPECT_FLOAT_EQ(sv::lesson_gain(10, 5, 0, 5, 0), 5.0f) << "no maximum, no help";
}

TEST(SkillCourseSchool, TheFirstLessonEnrolsPaysAndCompletes)
{
    School school;
    auto& hero = *school.town.hero;
    // Intellect stays at its maximum and morale drops to 0, so a lesson of 5 time units gives 5 *
    // 2 * 1 / 2 = 5 units, just what math needs to be complete after one press.
    hero.params.morale = 0;
    hero.params.money = 10;
    // Read before the lesson, because completing math raises this maximum by the 3 of its
    // max_value.
    const float intellect_max = hero.skill_max("intellect");
    school.panel->on_course_button("math", true);
    EXPECT_EQ(school.actions, (std::vector<std::string>{"skill_course_enrolled", "money_spent",
                                                        "spend_stat_param_effect", "skill_course_learned"}));
    EXPECT_FLOAT_EQ(hero.params.money, 0.0f) << "exactly the price is enough";
    EXPECT_FLOAT_EQ(hero.params.time_units, 45.0f);
    EXPECT_FLOAT_EQ(school.progress("math"), 5.0f);
    EXPECT_FLOAT_EQ(hero.skill_max("intellect"), intellect_max + 3);
    EXPECT_EQ(school.host.messages.back(), L"Done");
    // The press only marks the buttons as out of date. They are replaced in the panel's next
    // update, not while the press is still being handled.
    EXPECT_TRUE(school.panel->rebuild_pending());
    // Learned: neither time nor money is spent again.
    school.actions.clear();
    // Well above the price of 10, so that a second charge would show as 40 instead of being
    // refused for lack of money.
    hero.params.money = 50;
    school.panel->on_course_button("math", true);
    EXPECT_EQ(school.host.messages.back(), L"Learned");
    EXPECT_FLOAT_EQ(hero.params.money, 50.0f);
    EXPECT_FLOAT_EQ(hero.params.time_units, 45.0f);
    EXPECT_TRUE(school.actions.empty());
    // Time is tested before the learned state: with 1 unit left against the 5 of a lesson, even a
    // finished course answers "No time" and asks the host to go to sleep.
    hero.params.time_units = 1;
    school.panel->on_course_button("math", true);
    EXPECT_EQ(school.host.messages.back(), L"No time");
    EXPECT_EQ(school.host.sleeps, 1);
}

TEST(SkillCourseSchool, LessonsAfterTheFirstChargeNothingAndReportProgress)
{
    School school;
    auto& hero = *school.town.hero;
    // With intellect and morale both at 0 a lesson gives half its time, so art's 10 time units
    // bring 5 of its 100 units, or 5%.
    hero.set_skill_value("intellect", 0);
    hero.params.morale = 0;
    school.panel->on_course_button("art", true);
    EXPECT_FLOAT_EQ(school.progress("art"), 5.0f);
    EXPECT_EQ(school.host.messages.back(), L"5%");
    EXPECT_FLOAT_EQ(hero.params.money, 90.0f);
    school.actions.clear();
    school.panel->on_course_button("art", true);
    EXPECT_FLOAT_EQ(school.progress("art"), 10.0f);
    EXPECT_FLOAT_EQ(hero.params.money, 90.0f);
    // Enrolment and payment belong to the first lesson alone; a later one sends just the action
    // for the time it spends.
    EXPECT_EQ(school.actions, (std::vector<std::string>{"spend_stat_param_effect"}));
    EXPECT_EQ(school.host.messages.back(), L"10%");
}

TEST(SkillCourseSchool, RefusalsChangeNothing)
{
    struct Case
    {
        const char* course;
        float money, time_units;
        const wchar_t* message;
    };
    // Both limits are missed by one, 9 against art's 10, so the comparison has to refuse anything
    // below the full amount.
    const Case cases[] = {
        {"art", 9, 50, L"No money"},
        {"art", 100, 9, L"No time"},
        // Nothing to learn: no lesson, so no money taken (on every press).
        {"empty", 100, 50, L"Learned"},
    };
    for (const Case& c : cases) {
        School school;
        auto& hero = *school.town.hero;
        hero.params.money = c.money;
        hero.params.time_units = c.time_units;
        // Pressed twice, since a progress entry or a charge left behind by the first refusal could
        // change how the second press is answered.
        for (int press = 0; press < 2; ++press)
            school.panel->on_course_button(c.course, true);
        EXPECT_FLOAT_EQ(hero.params.money, c.money) << c.course;
        EXPECT_FLOAT_EQ(hero.params.time_units, c.time_units) << c.course;
        EXPECT_EQ(school.host.messages.back(), c.message) << c.course;
        EXPECT_TRUE(school.actions.empty()) << c.course;
        EXPECT_FLOAT_EQ(school.progress(c.course), -1.0f) << "no progress entry";
    }
}

TEST(SkillCourseSchool, ButtonsSkipHiddenCoursesAndARebuildKeepsHoverAndPressByName)
{
    School school;
    std::vector<std::string> names;
    for (const auto& data : school.panel->buttons())
        names.push_back(data->name);
    EXPECT_EQ(names, (std::vector<std::string>{"math", "art", "logic", "empty", "any"}));
    // Index 3 with three columns is the first place of the second row, and the rows are 8 apart.
    // The index counts the buttons that were made: empty gets this place because hidden takes
    // none.
    EXPECT_EQ(school.panel->buttons()[3]->button->position(), (orvel::math::Point2<int>{0, 8}));
    auto* art = school.panel->buttons()[1].get();
    // One pixel inside art's corner. The point is kept, so that after the rebuild the cursor is
    // still over the same place in the grid.
    const orvel::math::Point2<int> at{art->button->absolute_position().x + 1, art->button->absolute_position().y + 1};
    school.panel->set_position({0, 0});
    school.panel->set_dimensions({300, 300});
    EXPECT_TRUE(school.panel->update_tooltip(at));
    ASSERT_EQ(school.panel->hovered_button(), art);
    // The preview shows the time that would be left after the lesson: 50 - 10 = 40.
    EXPECT_FLOAT_EQ(school.town.hud().previews.at("time_units"), 40.0f);
    school.panel->on_course_button("art", true);
    // This update replaces the buttons. From here on art serves only for comparing addresses, as
    // the button it pointed to is no longer the panel's.
    school.panel->on_update(0.1f);
    ASSERT_TRUE(school.panel->hovered_button());
    EXPECT_NE(school.panel->hovered_button(), art);
    EXPECT_EQ(school.panel->hovered_button()->name, "art");
    // The lesson has left 40 time units, so a preview made anew shows 40 - 10 = 30; one carried
    // over from the old button would still say 40.
    EXPECT_FLOAT_EQ(school.town.hud().previews.at("time_units"), 30.0f) << "the preview is renewed";
}

TEST(SkillCourseSchool, AMissingCourseOfThisSchoolOnlySaysSo)
{
    struct Case
    {
        const char* course;
        const wchar_t* text;
    };
    // A single missing course is named alone, while a requirement with param "any" lists its
    // courses joined by a comma.
    const Case cases[] = {{"logic", L"Learn Math here"}, {"any", L"Learn any of Math, Art here"}};
    for (const Case& c : cases) {
        School school;
        // The flag false leads to the requirement dialog, where true would start a lesson.
        school.panel->on_course_button(c.course, false);
        ASSERT_TRUE(school.panel->not_enough_box()) << c.course;
        EXPECT_TRUE(school.panel->not_enough_box()->button("ok"));
        // The hero is already in the building that teaches the course, so the dialog offers no
        // journey, only "ok".
        EXPECT_FALSE(school.panel->not_enough_box()->button("yes"));
        // Calling the callback stands for a click. The box is expected to be gone after the
        // panel's update, and the town is stepped too, so that a journey wrongly asked for would
        // have been counted.
        school.panel->not_enough_box()->button("ok")->callback()();
        school.panel->on_update(0.1f);
        school.town.update();
        EXPECT_FALSE(school.panel->not_enough_box());
        EXPECT_EQ(school.town.count("custom:move_hero_to_building"), 0u);
    }
    // A closed school passes the requirement over.
    School school;
    // With its building disabled the school cannot be named as the place to learn, so no box opens
    // and the general refusal is sent instead.
    school.colledge->enabled = false;
    school.panel->on_course_button("logic", false);
    EXPECT_FALSE(school.panel->not_enough_box());
    EXPECT_EQ(school.host.messages.back(), L"Cannot");
}

TEST(SkillCourseSchool, OpensThroughTheFactoryAndRebuildsAfterWork)
{
    School school;
    sv::SNBuildingScreensFactory factory;
    // The screen gets the scene as a plain pointer. Being declared after school, it is destroyed
    // first, while the town that owns the scene still lives.
    const auto screen = boost::dynamic_pointer_cast<sv::MainBuildingScreenControl>(
        factory.create_building_screen("skill_courses", "colledge", school.town.scene.get(), false, 0));
    ASSERT_TRUE(screen);
    const auto panel = boost::dynamic_pointer_cast<sv::SkillCoursesButtonsControl>(screen->panel());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->building_name(), "colledge");
    EXPECT_TRUE(panel->buttons().empty()) << "built in the first update";
    panel->on_update(0.1f);
    EXPECT_EQ(panel->buttons().size(), 5u);
    // The panel listens on the session's dispatcher. The action only marks the buttons as out of
    // date, and the next update would rebuild them.
    school.town.running.session->dispatcher().dispatch(
        sv::FloatAction(orvel::kiln_game::logic::ActionId("job_maked"), 12.0f));
    EXPECT_TRUE(panel->rebuild_pending());
}

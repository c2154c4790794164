// The spell school: one grid across the groups, lessons scaled by intellect
// and morale, the first lesson's actions in their order, a spell with
// nothing to learn charging nothing, hover kept by name only, the tooltip
// for other screens, and the factory's row.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/screens/SpellButtonsControl.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The requirement text has no "here" in its key or wording, unlike the course school's, because
// the missing course is taught in another building.
const char* const spell_school_texts = R"(<root>
    <common not_enough_money="No money" not_enough_time_units="No time" already_learned="Learned"
            spell_complete="Known" spell_complete_prc="%percent%%" cant_learn_now="Cannot"/>
    <spell_names blaze="Blaze" spark="Spark"/>
    <spell_descs need_mana="Mana %mana%"><global blaze="Burns"/></spell_descs>
    <skill_courses_names math="Math" art="Art"/>
    <not_enough_dialog spell_need_skill_course_any="Learn %skill_course_name%"/>
</root>)";

const char* const spell_school_design = R"(<root><gui><game_screens><spells cols="3">
    <panel position="0; 0" dimensions="300; 300"/>
    <button><back normal_image="taverna" active_image="taverna" selected_image="taverna"/></button>
    <button_deny><back normal_image="mill"/></button_deny>
    <button_in_progress><back normal_image="mill" active_image="mill"/></button_in_progress>
    <tooltip><title/></tooltip>
</spells></game_screens></gui></root>)";

// The name spark stands in both groups on purpose: it shows that lessons go by group and name
// while the hover goes by name alone. Fire has exactly as many spells as the grid has columns, so
// water begins on the second row.
const char* const spell_school_catalogue = R"(<spells groups="fire; water">
    <fire spells="blaze; empty; spark">
        <blaze price="20" learn_time="5" learn_units="10" use_units="4.5"/>
        <empty price="20" learn_time="5" learn_units="0"/>
        <spark price="20" learn_time="5" learn_units="100">
            <requirements conditions="skill_course_learned">
                <skill_course_learned group_name="colledge" skill_course_name="math; art" param="any"/>
            </requirements>
        </spark>
    </fire>
    <water spells="spark; rain"><spark price="5" learn_time="5" learn_units="100"/><rain/></water>
</spells>)";

// The spell school's counterpart of the course school's fixture, with the same rules: it stays
// where it was built, because the handlers and callbacks point into it, and only one may live at a
// time, because the design's ids are shared by the process.
struct SpellSchool
{
    SpellSchool()
        : town("", R"(<colledge subject_point="point_2" screen_name="skill_courses" screen_group="colledge"/>)",
               spell_school_catalogue)
    {
        // This is not the spell school's own building but the one that teaches the courses spark
        // requires; the requirement dialog finds it as the place to send the hero to.
        town.scene->add_object(boost::make_shared<sv::BuildingSceneObject>("colledge"));
        town.scene->add_object(spells);
        town.update();
        auto& hero = *town.hero;
        hero.set_skill_max("charm", 100);
        hero.set_skill_value("charm", 0);
        hero.set_skill_max("intellect", 100);
        hero.set_skill_value("intellect", 100);
        hero.params.money = 100;
        hero.params.time_units = 50;
        // Intellect and morale both start at their maxima, so a lesson brings twice its time: 10
        // units for a learn_time of 5. Tests that want the slow rate set both to 0.
        hero.params.morale = hero.effective_max_morale();
        hero.params.ate_today = true;
        sun_vale_test::record_actions(town.running.session->dispatcher(),
                                      {"money_spent", "spend_stat_param_effect", "spell_learned"}, actions);
        panel = boost::make_shared<sv::SpellButtonsControl>(town.scene.get());
        host.bind(*panel);
        // Builds the buttons, which the constructor leaves to the first update.
        panel->on_update(0.1f);
    }

    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{spell_school_design, spell_school_texts};
    boost::shared_ptr<sv::SpellsSceneObject> spells = boost::make_shared<sv::SpellsSceneObject>();
    std::vector<std::string> actions;
    boost::shared_ptr<sv::SpellButtonsControl> panel;
    sun_vale_test::RecordingHost host;
};

} // namespace

TEST(SpellSchool, OneGridRunsOnAcrossTheGroups)
{
    SpellSchool school;
    // The panel is given no building name by its maker, only the scene; this name is its own.
    EXPECT_EQ(school.panel->building_name(), "ministerstvo");
    std::vector<std::string> names;
    for (const auto& data : school.panel->buttons())
        names.push_back(data->group + "/" + data->name);
    EXPECT_EQ(names, (std::vector<std::string>{"fire/blaze", "fire/empty", "fire/spark", "water/spark", "water/rain"}));
    // The index runs on from fire to water: 3 gives column 0 of row 1 and 4 gives column 1, with
    // steps of 8. A grid counted anew for each group would put water/spark back at 0; 0.
    EXPECT_EQ(school.panel->buttons()[3]->button->position(), (orvel::math::Point2<int>{0, 8}));
    EXPECT_EQ(school.panel->buttons()[4]->button->position(), (orvel::math::Point2<int>{8, 8}));
}

TEST(SpellSchool, LessonsPayOnceAndReportInOrder)
{
    SpellSchool school;
    auto& hero = *school.town.hero;
    hero.set_skill_value("intellect", 0);
    hero.params.morale = 0;
    // Just the price of one spell. The second lesson then starts with no money at all and must
    // still be given, since the spell is already paid for.
    hero.params.money = 20;
    school.panel->on_spell_button("fire", "blaze", true);
    EXPECT_FLOAT_EQ(hero.params.money, 0.0f);
    EXPECT_FLOAT_EQ(hero.params.time_units, 45.0f);
    // The lesson brings 5 / 2 = 2.5 of blaze's 10 units.
    EXPECT_EQ(school.host.messages.back(), L"25%") << "half the time at zero intellect and morale";
    hero.set_skill_value("intellect", 100);
    hero.params.morale = hero.effective_max_morale();
    // At the maxima this lesson brings 10 units on top of the 2.5, more than the 10 needed, so it
    // completes the spell in spite of the overshoot.
    school.panel->on_spell_button("fire", "blaze", true);
    // The first two entries come from the first lesson and the last two from the second. The time
    // is reported before the spell is.
    EXPECT_EQ(school.actions, (std::vector<std::string>{"money_spent", "spend_stat_param_effect",
                                                        "spend_stat_param_effect", "spell_learned"}));
    EXPECT_EQ(school.host.messages.back(), L"Known");
    school.actions.clear();
    school.panel->on_spell_button("fire", "blaze", true);
    EXPECT_EQ(school.host.messages.back(), L"Learned");
    EXPECT_TRUE(school.actions.empty());
    // Two lessons of 5 from the 50 at the start; the press on the learned spell took nothing.
    EXPECT_FLOAT_EQ(hero.params.time_units, 40.0f);
}

TEST(SpellSchool, ASpellWithNothingToLearnChargesNothing)
{
    SpellSchool school;
    // Repeated because a wrongly stored progress entry would only show from the second press on,
    // when the spell would count as started.
    for (int press = 0; press < 3; ++press)
        school.panel->on_spell_button("fire", "empty", true);
    EXPECT_FLOAT_EQ(school.town.hero->params.money, 100.0f);
    EXPECT_FLOAT_EQ(school.town.hero->params.time_units, 50.0f);
    EXPECT_TRUE(school.actions.empty());
    EXPECT_EQ(school.host.messages.back(), L"Learned");
}

// Learned units from a damaged save: NaN or below 0 count as nothing learned
// yet (the lesson adds to 0), beyond the spell's units as learned.
TEST(SpellSchool, SavedProgressOutsideItsRangeIsTakenAsItsNearestEnd)
{
    // The message and units of a lesson on an untouched spell are the measure for the damaged
    // values below, which saves writing the rate into this test.
    std::wstring fresh_message;
    float fresh_units = 0;
    {
        // The inner scope ends this school before the next is made, as the design's registration
        // allows one at a time.
        SpellSchool school;
        school.panel->on_spell_button("water", "spark", true);
        fresh_message = school.host.messages.back();
        fresh_units = school.spells->learn_progress["water"]["spark"];
    }
    // The measure is of use only if the lesson gives something and does not complete the spell;
    // otherwise a reset value and a learned one could end in the same message.
    ASSERT_GT(fresh_units, 0.0f);
    ASSERT_LT(fresh_units, 100.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float saved;
        // NaN compares false with everything, so a test for values below 0 does not catch it by
        // itself; it has a row of its own beside the negative ones.
        bool learned;
    } cases[] = {{nan, false}, {-1e30f, false}, {-inf, false}, {1e30f, true}, {inf, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        SpellSchool school;
        school.spells->learn_progress["water"]["spark"] = c.saved;
        // The fixture has already built its buttons from a spell without progress, so they are
        // made again from the value just written.
        school.panel->recreate_buttons();
        school.panel->on_spell_button("water", "spark", true);
        if (c.learned) {
            EXPECT_EQ(school.host.messages.back(), L"Learned");
            EXPECT_FLOAT_EQ(school.town.hero->params.time_units, 50.0f);
            continue;
        }
        EXPECT_EQ(school.host.messages.back(), fresh_message);
        EXPECT_FLOAT_EQ(school.spells->learn_progress["water"]["spark"], fresh_units);
        // The entry itself marks the spell as started, whatever its value was, so the price of 5
        // is not taken although learning begins again from 0.
        EXPECT_FLOAT_EQ(school.town.hero->params.money, 100.0f) << "a started spell is not paid again";
    }
}

TEST(SpellSchool, TheAnyCourseDialogAndTheHoverByName)
{
    SpellSchool school;
    school.panel->on_spell_button("fire", "spark", false);
    ASSERT_TRUE(school.panel->not_enough_box());
    // The building follows from the group of the required course: the colledge's screen_group
    // matches the requirement's group_name.
    EXPECT_EQ(school.panel->target_building(), "colledge");
    school.panel->not_enough_box()->button("yes")->callback()();
    // The answer takes effect in steps: the panel's update acts on the click and the town's update
    // lets the actions run, so the counts are read only after both.
    school.panel->on_update(0.1f);
    school.town.update();
    EXPECT_EQ(school.town.count("custom:close_screen"), 1u);
    EXPECT_EQ(school.town.count("custom:move_hero_to_building"), 1u);

    // Two spells named alike: after a rebuild the hover is on the later one.
    school.panel->set_position({0, 0});
    school.panel->set_dimensions({300, 300});
    // Index 2 is fire's spark; the other one has index 3, on the next row, so the cursor is never
    // over it.
    const auto* first_spark = school.panel->buttons()[2].get();
    const orvel::math::Point2<int> at{first_spark->button->absolute_position().x + 1,
                                      first_spark->button->absolute_position().y + 1};
    school.panel->update_tooltip(at);
    ASSERT_EQ(school.panel->hovered_button(), first_spark);
    // The press serves only to have the buttons rebuilt; what it does for rain is not checked.
    school.panel->on_spell_button("water", "rain", true);
    school.panel->on_update(0.1f);
    ASSERT_TRUE(school.panel->hovered_button());
    // The cursor has not moved from fire's spark. The rebuild looks for the old name alone and the
    // last match wins, so the hover passes to water's.
    EXPECT_EQ(school.panel->hovered_button()->group, "water");
}

TEST(SpellSchool, TheTooltipForOtherScreensIsNeitherPlacedNorShown)
{
    SpellSchool school;
    const auto blaze = school.spells->find_item("fire", "blaze");
    ASSERT_TRUE(blaze);
    // Counted beforehand, so that a tooltip which attached itself to the interface while being
    // made would show as a difference.
    const std::size_t attached = school.town.attached.size();
    const auto tooltip = sv::create_spell_tooltip(*blaze, *school.town.scene);
    EXPECT_EQ(school.town.attached.size(), attached);
    // An empty result is accepted too. When there is a tooltip, it has no parent, and placing it
    // is left to the caller.
    if (tooltip) {
        EXPECT_EQ(tooltip->parent(), nullptr);
    }
}

TEST(SpellSchool, OpensThroughTheFactory)
{
    SpellSchool school;
    sv::SNBuildingScreensFactory factory;
    const auto screen = boost::dynamic_pointer_cast<sv::MainBuildingScreenControl>(
        factory.create_building_screen("spells", "ministerstvo", school.town.scene.get(), false, 0));
    ASSERT_TRUE(screen);
    const auto panel = boost::dynamic_pointer_cast<sv::SpellButtonsControl>(screen->panel());
    ASSERT_TRUE(panel);
    // The factory's panel is a second one beside the fixture's and has had no update yet, so its
    // buttons must be built before they are counted.
    panel->on_update(0.1f);
    EXPECT_EQ(panel->buttons().size(), 5u);
}

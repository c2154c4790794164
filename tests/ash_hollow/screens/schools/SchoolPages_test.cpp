// The schools' pages: the buttons' spots through an item's life (price and
// coins until paid, the frozen progress frame while learning, the learned
// mark), the price the page reports, the tooltip with its requirements
// block and previews, the spell school's rebuild on "enable_scroll_item",
// and the factory's rows of both schools.
#include "SchoolTestSupport.h"

#include "a3d/Animation.h"
#include "ash_hollow/hud/AnimationButtonSpot.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/CustomAction.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
using ash_hollow_test::SchoolTown;
using Log = std::vector<std::string>;
using State = orvel::kiln::BasicButton::State;

// at() throws for a name without a button, which fails the test instead of adding an empty entry.
// The tests call this again after each step rather than keep the reference across a rebuild.
orvel::kiln_game::gui::ButtonWithSpots& button_of(SchoolTown& school, const std::string& name)
{
    return *school.page->buttons().at(name)->button;
}

TEST(SchoolButtons, ShowThePriceUntilPaidThenTheFrozenProgressThenTheLearnedMark)
{
    for (const bool spells : {false, true}) {
        SCOPED_TRACE(spells ? "spells" : "courses");
        SchoolTown school(spells);
        // Back, icon, title (and the spell's bar), then the item's state,
        // then the selection mark.
        const std::size_t base = spells ? 4u : 3u;
        school.page->on_select("math");
        school.page->on_update(0);
        EXPECT_EQ(button_of(school, "math").spot_count(), base + 2 + 1) << "price, coins";
        // The page must report the same 10 that the lesson then takes, which the money check below
        // confirms.
        EXPECT_FLOAT_EQ(school.page->selected_item_price(), 10.0f);
        EXPECT_FALSE(school.page->is_paid());
        school.page->learn();
        EXPECT_FLOAT_EQ(school.hero().params.money, 90.0f) << "the price the page reported";
        EXPECT_TRUE(school.page->is_paid());
        EXPECT_EQ(button_of(school, "math").spot_count(), base + 1 + 1) << "the progress frame";
        // Writing the progress directly does not redraw anything, so the button is rebuilt by
        // hand. Frame and learned mark each take one spot, so the count stays the same and
        // is_learned() confirms the state.
        school.progress()[school.group()]["math"] = 100;
        school.page->build_item_button(*school.page->buttons().at("math"));
        EXPECT_EQ(button_of(school, "math").spot_count(), base + 1 + 1) << "the learned mark";
        EXPECT_TRUE(school.page->is_learned("math"));
    }
}

TEST(SchoolButtons, TheProgressFrameIsTheAnimationFrozenAtItsShareOfThePlayTime)
{
    for (const bool spells : {false, true}) {
        SCOPED_TRACE(spells ? "spells" : "courses");
        SchoolTown school(spells);
        const auto animation = school.page->progress_animation();
        // The animation is dereferenced below, so the test has to stop here without one.
        ASSERT_TRUE(animation);
        int widths[2] = {0, 0};
        int i = 0;
        for (const float share : {0.25f, 0.75f}) {
            // Progress is kept in percent, while the frame is chosen by a share of the play time:
            // 25 means a quarter of play_time().
            school.progress()[school.group()]["math"] = share * 100;
            auto& data = *school.page->buttons().at("math");
            school.page->build_item_button(data);
            // The frame is the rightmost spot, placed at x 200.
            const auto frame = ah::make_animation_button_spot(animation->play_time() * share, "none", animation,
                                                              "common_property_manager_id");
            widths[i++] = frame->dimensions(State::normal).width;
            EXPECT_EQ(data.button->spots_bottom_right().x, 200 + frame->dimensions(State::normal).width);
        }
        // If both frames had the same width, the edges above would match for a wrong moment too;
        // this shows that the two moments can be told apart.
        EXPECT_LT(widths[0], widths[1]) << "a later frame is wider";
    }
}

TEST(SchoolTooltip, ShowsTheRequirementsAndPreviewsTheLessonOncePerButton)
{
    for (const bool spells : {false, true}) {
        SCOPED_TRACE(spells ? "spells" : "courses");
        SchoolTown school(spells);
        // Empties the log of whatever building the town wrote, so that what follows comes from the
        // tooltip.
        school.take_log();
        auto* math = school.page->buttons().at("math").get();
        EXPECT_TRUE(school.page->show_item_tooltip(math));
        Log log = school.take_log();
        EXPECT_NE(std::find(log.begin(), log.end(), "tooltip:set"), log.end());
        // The previews show what would be left after one lesson: 100 - 5 morale and 20 - 10 magic.
        // Nothing is actually taken.
        EXPECT_NE(std::find(log.begin(), log.end(), "preview:morale=95"), log.end());
        EXPECT_NE(std::find(log.begin(), log.end(), "preview:magic_units=10"), log.end());
        EXPECT_TRUE(school.page->show_item_tooltip(math));
        // The second call still returns true but sets no tooltip and no previews again, so moving
        // the cursor within a button costs nothing.
        EXPECT_TRUE(school.take_log().empty()) << "the same button keeps its tooltip";

        // The locked item adds to what the plain "empty" shows the header, one
        // unmet row (mark, text) and its help button.
        EXPECT_TRUE(school.page->show_item_tooltip(school.page->buttons().at("empty").get()));
        ASSERT_TRUE(school.host.tooltip);
        // Counted before the next call replaces the tooltip; the difference then leaves just the
        // children of the requirements block.
        const std::size_t before = school.host.tooltip->children().size();
        EXPECT_TRUE(school.page->show_item_tooltip(school.page->buttons().at("locked").get()));
        ASSERT_TRUE(school.host.tooltip);
        EXPECT_EQ(school.host.tooltip->children().size(), before + 1 + 3);
        // No button means no tooltip, reported as false rather than as an error.
        EXPECT_FALSE(school.page->show_item_tooltip(nullptr));
    }
}

TEST(SchoolTooltip, TheSpellsPictureIsScaledToTheIconsHeightTheCoursesIconKeptAsItIs)
{
    for (const bool spells : {false, true}) {
        SCOPED_TRACE(spells ? "spells" : "courses");
        SchoolTown school(spells);
        EXPECT_TRUE(school.page->show_item_tooltip(school.page->buttons().at("math").get()));
        ASSERT_TRUE(school.host.tooltip);
        boost::shared_ptr<Kiln::Image> shown;
        for (const auto& child : school.host.tooltip->children())
            if (auto icon = boost::dynamic_pointer_cast<orvel::kiln::StaticImage>(child))
                shown = icon->image();
        ASSERT_TRUE(shown);
        // 30 x 60 drawn 20 high; the course's 24 x 24 unchanged.
        EXPECT_EQ(shown->GetWidth(), spells ? 10 : 24);
        EXPECT_EQ(shown->GetHeight(), spells ? 20 : 24);
    }
}

TEST(SchoolRefusals, AClosedBuildingWhereTheRequirementIsMetExplainsTheRefusalFirst)
{
    SchoolTown school(true);
    std::vector<sv::RequirementData> requirements;
    // Fills the list from the spell's own path in the design. The list is made once and used for
    // both searches, so the different answers come from the scene alone.
    sv::RequirementsHelperSceneObject::make_requirements(
        requirements, *school.town.scene, sv::spell_requirements_path("main", "global", "locked"));
    ASSERT_EQ(requirements.size(), 1u);
    auto found = ah::first_blocking_requirement(*school.town.scene, requirements);
    ASSERT_TRUE(found);
    // There is no castle in the scene yet, and a missing building is not treated as a closed one.
    EXPECT_EQ(found->type, sv::requirement_skill_course_learned) << "no castle: the unmet requirement";
    auto castle = boost::make_shared<sv::BuildingSceneObject>("castle");
    school.town.scene->add_object(castle);
    // The skill course is still unmet, yet the closed castle is reported, so the building is
    // checked ahead of the requirement's own state.
    castle->set_enabled(false);
    found = ah::first_blocking_requirement(*school.town.scene, requirements);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->type, sv::requirement_building_disabled);
    // The answer is a newly made requirement that names the building; it is not an entry of the
    // list passed in.
    EXPECT_EQ(found->name, "castle");
    EXPECT_FALSE(found->allowed);
}

TEST(SchoolTooltip, FollowsTheCursorAsEachSchoolRoutesIt)
{
    // One row gives the cursor, who handled the event before the page, and the button whose
    // tooltip each school should show. An empty name means no tooltip, and handle() must then
    // return false.
    struct Case
    {
        const char* what;
        const char* over; // "button": math's button handled the event, "other": the window, "": nothing
        bool at_button;   // the cursor on math's button, else at the given point
        orvel::math::Point2<int> cursor;
        const char* course_shows; // "" when no tooltip is shown
        const char* spell_shows;
        // Leaving the buttons and the zone also makes the spell school clear the help popup; for
        // courses this is not checked.
        bool spell_clears;
    };
    // The schools part ways in the third case: in the zone with nothing handled, courses still
    // show the selection and spells do not. Every case runs on a fresh town, so no tooltip is left
    // over from the one before.
    const Case cases[] = {
        {"over a button", "button", true, {0, 0}, "math", "math", false},
        // The tooltip zone (150, 0)-(250, 50) shows the selection ("empty",
        // the first in name order).
        {"zone after another control", "other", false, {150, 0}, "empty", "empty", false},
        {"zone, nothing handled", "", false, {150, 0}, "empty", "", false},
        {"outside after another control", "other", false, {400, 400}, "", "", true},
    };
    for (const bool spells : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(spells ? "spells: " : "courses: ") + c.what);
            SchoolTown school(spells);
            school.take_log();
            const auto& math = *school.page->buttons().at("math")->button;
            // One pixel inside the corner, in absolute coordinates, so the point lies within the
            // button wherever the page has placed it.
            const orvel::math::Point2<int> at =
                c.at_button ? orvel::math::Point2<int>{math.absolute_position().x + 1, math.absolute_position().y + 1}
                            : c.cursor;
            orvel::kiln::Input input;
            input.set_cursor_position(at.x, at.y);
            const orvel::kiln::PositionEvent move(input, {0, 0});
            // The event carries the id of whichever control handled it. If neither branch applies,
            // it reaches the page unhandled.
            if (std::string(c.over) == "button")
                move.set_handled(orvel::kiln::control_id(&math));
            else if (std::string(c.over) == "other")
                move.set_handled(orvel::kiln::control_id(&school.window));
            const std::string shows = spells ? c.spell_shows : c.course_shows;
            EXPECT_EQ(bool(school.page->handle(move)), !shows.empty());
            if (!shows.empty()) {
                // The tooltip hangs on the button it describes, not on the cursor: in the zone it
                // is still placed at the button of "empty".
                EXPECT_EQ(school.host.anchor, school.page->buttons().at(shows)->button->position());
            }
            EXPECT_EQ(bool(school.host.tooltip), !shows.empty());
            const Log log = school.take_log();
            if (spells && c.spell_clears) {
                EXPECT_NE(std::find(log.begin(), log.end(), "help_popup:clear"), log.end());
            }
        }
    }
}

// The tower teaches the spells of every group; a spell outside "global" (the
// duel's) is priced, paid and learned in its own group.
TEST(SpellSchool, ASpellOfAnotherGroupIsPricedPaidAndLearnedInItsOwnGroup)
{
    SchoolTown school(true);
    school.page->on_select("stone");
    // "stone" costs 7 in its own group, so the lesson must leave 100 - 7 = 93. Looking the price
    // up in "global" would not find this spell.
    EXPECT_FLOAT_EQ(school.page->selected_item_price(), 7.0f);
    EXPECT_FALSE(school.page->is_paid());
    school.page->learn();
    EXPECT_FLOAT_EQ(school.hero().params.money, 93.0f);
    EXPECT_TRUE(school.page->is_paid());
    EXPECT_FALSE(school.page->is_learned("stone"));
    // The group is written out because the town's own group for the spell school is "global", not
    // the one this spell is stored in.
    school.progress()["duel"]["stone"] = 100;
    EXPECT_TRUE(school.page->is_learned("stone"));
}

TEST(SpellSchool, RebuildsOnlyWhenItsOwnGroupIsEnabled)
{
    SchoolTown school(true);
    // Valid because a town made with true holds the spell page; the cast gives access to
    // rebuild_pending().
    auto& spells = static_cast<ah::SpellsScrollTreeControl&>(*school.page);
    // The records differ in the group alone, so the group decides whether the page reacts.
    auto custom = [](const std::string& group) {
        orvel::kiln_game::NamedProperties record("enable_scroll_item");
        record.set_value("group_name", group);
        record.set_value("item_name", "math");
        record.set_value("enable", "true");
        return orvel::kiln_game::sun_vale::CustomAction(record);
    };
    spells.on_custom_action(custom("fire"));
    EXPECT_FALSE(spells.rebuild_pending());
    // The page rebuilds from the scene's set of disabled items, so the set has to change before
    // the rebuild runs. That is why "math" loses its button although the record says "true".
    school.town.scene->disabled_scroll_items()["global"].insert("math");
    spells.on_custom_action(custom("global"));
    // The action merely marks the rebuild. The buttons are replaced on the next on_update(), while
    // the selection is already cleared here.
    EXPECT_TRUE(spells.rebuild_pending());
    EXPECT_EQ(school.town.scene->spells->selected_items["global"], "");
    spells.on_update(0);
    EXPECT_FALSE(spells.rebuild_pending());
    EXPECT_EQ(spells.buttons().count("math"), 0u);
}

TEST(SchoolTabs, TheFactoryMakesBothSchoolsWithTheirButtons)
{
    // The town serves as the scene for both tabs; the tabs themselves come from the factory, not
    // from the town's page.
    SchoolTown school(false);
    // The cast yields null if the factory picked another class for this row, and the assertion
    // then stops the test.
    const auto courses = boost::dynamic_pointer_cast<ah::SkillCoursesScrollTreeControl>(
        ah::create_building_tab(school.town.scene.get(), "skill_courses", "colledge"));
    ASSERT_TRUE(courses);
    EXPECT_EQ(courses->group_name(), "colledge");
    // The switched-off course, with nothing enabling it, is not offered.
    EXPECT_EQ(courses->buttons().size(), 4u);
    // The spell tab is asked for without a group and settles on "global", yet its buttons include
    // spells of other groups.
    const auto spells = boost::dynamic_pointer_cast<ah::SpellsScrollTreeControl>(
        ah::create_building_tab(school.town.scene.get(), "spells", ""));
    ASSERT_TRUE(spells);
    EXPECT_EQ(spells->group_name(), "global");
    EXPECT_EQ(spells->buttons().size(), 5u) << "the duel's spell too";
}

} // namespace

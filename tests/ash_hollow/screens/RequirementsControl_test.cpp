// The requirements display: which look each requirement gets, its texts,
// its buttons and the statistics event, and spell requirements (which had
// no name table).
#include "ash_hollow/screens/RequirementsControl.h"
#include "ash_hollow/screens/TooltipContentControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// The two blocks differ in size: "building" places a name, a description and a goto, while
// "building_disallow" places a description alone. The spot counts of 3 and 1 expected in the table
// of cases follow that split, so a spot added here changes them.
const char* const requirement_design = R"(<root><gui><requirements_control>
    <building><name position="0; 0"/><desc position="0; 20"/><goto position="0; 40"/></building>
    <building_disallow><desc position="0; 0"/></building_disallow>
</requirements_control></gui></root>)";

// Holds the town, the design and the buildings for as long as a control made from them is in use,
// so a test keeps this object alive beside its controls.
struct RequirementTown
{
    // The screen groups tie a requirement to its building: the cases expect the cathedral for
    // skills and courses, the city hall for jobs and the castle for spells.
    RequirementTown()
        : town("", R"(<cathedral subject_point="point_3" screen_name="school" screen_group="skill_courses"/>
                     <cityhall subject_point="point_3" screen_name="jobs" screen_group="jobs"/>
                     <castle subject_point="point_3" screen_name="spells" screen_group="spells"/>)")
    {
        // The names must equal the element names in the town's XML above. The map shares each
        // object with the scene, which lets a case disable a building later.
        for (const char* name : {"cathedral", "cityhall", "castle"}) {
            buildings[name] = boost::make_shared<sv::BuildingSceneObject>(name);
            town.scene->add_object(buildings[name]);
        }
    }
    // Builds the control straight from the four values. A kind the control refuses makes its
    // constructor throw, and the exception passes through here to the caller.
    boost::shared_ptr<ah::RequirementsControl> make(std::int32_t type, const std::string& group,
                                                    const std::string& name, float value)
    {
        sv::RequirementData requirement;
        requirement.type = type;
        requirement.group = group;
        requirement.name = name;
        requirement.value = value;
        // Starts as false even for cases that end up allowed, so a true answer from the control
        // shows that it worked the value out itself.
        requirement.allowed = false;
        return boost::make_shared<ah::RequirementsControl>(town.scene.get(), requirement);
    }
    sun_vale_test::HeroTown town;
    // The control fills the placeholders from the name tables: "Be a %name% (%building%)" with
    // smith and cityhall becomes "Be a Smith (the City Hall)".
    sun_vale_test::ScreensDesign design{requirement_design, R"texts(<root>
        <building_desc cathedral="the Cathedral" cityhall="the City Hall" castle="the Castle"/>
        <skill_names intellect="Intellect"/><job_names smith="Smith"/><spell_names fire="Fire"/>
        <skill_courses_names latin="Latin"/>
        <gui><requirements_control>
            <title_allow enough_skill="Learn %name%" spell_learned="Learn the spell %name%"
                skill_course_learned="Study %name%"/>
            <title_disallow job_expert="Be a %name% (%building%)" enough_skill="%name% at %building%"/>
        </requirements_control></gui></root>)texts"};
    std::map<std::string, boost::shared_ptr<sv::BuildingSceneObject>> buildings;
};

// Gives the newest queued event without its leading part, or an empty string when nothing is
// queued. The queue belongs to a singleton, so events of earlier cases may still be in it and only
// the last one counts.
std::string last_event()
{
    const auto events = WebStatistics::instance().queued_events();
    if (events.empty())
        return {};
    const std::string& event = events.back();
    // The 7 is the length of "&value=". The search must take the first match, because the payload
    // ends in a "&value=" of its own, as in "&value=30.00", which has to stay in the result.
    return event.substr(event.find("&value=") + 7);
}

// The button is expected as the first child of the content. Null means that there are no children
// or that the first is of another type; the pointer is borrowed from the control.
orvel::kiln_game::gui::ButtonWithSpots* button_of(ah::RequirementsControl& control)
{
    const auto& children = control.content()->children();
    return children.empty() ? nullptr
                            : dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots*>(children.front().get());
}

struct LookCase
{
    std::int32_t type;
    std::string group;
    std::string name;
    float value;
    // Building to disable before the control is made; empty for none. It must be a key of the
    // town's map, since the lookup with [] would add a null pointer for an unknown name.
    std::string locked;
    bool allowed;
    // Zero stands for a control without a button.
    std::size_t spots;
    std::string event;
    std::wstring description;
};

class RequirementLooks : public testing::TestWithParam<LookCase>
{
};

// The building is disabled before the control is made, because the look, the event and the
// description are all checked straight after construction.
TEST_P(RequirementLooks, ChoosesTheLookAndPostsTheEvent)
{
    const LookCase& c = GetParam();
    RequirementTown place;
    if (!c.locked.empty())
        place.buildings[c.locked]->set_enabled(false);
    const auto control = place.make(c.type, c.group, c.name, c.value);
    EXPECT_EQ(control->allowed(), c.allowed);
    auto* button = button_of(*control);
    EXPECT_EQ(button ? button->spot_count() : 0u, c.spots);
    EXPECT_EQ(last_event(), c.event);
    EXPECT_EQ(control->impl().description, c.description);
}

// Values reach the event with two decimals, so 12.5 is posted as 12.50. The intellect rows differ
// in the locked cathedral, which turns three spots into one and swaps the title; the "bed" row
// finds no building and so has neither button nor text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RequirementLooks,
    testing::Values(
        LookCase{0, "", "intellect", 30.0f, "", true, 3,
                 "requirements&allowed=true&building_name=cathedral&group=&name=intellect&value=30.00",
                 L"Learn Intellect"},
        // A job's requirement never offers the journey.
        LookCase{4, "", "smith", 2.0f, "", false, 1,
                 "requirements&allowed=false&building_name=cityhall&group=&name=smith&value=2.00",
                 L"Be a Smith (the City Hall)"},
        LookCase{3, "academy", "latin", 0.0f, "", true, 3,
                 "requirements&allowed=true&building_name=cathedral&group=academy&name=latin&value=0.00",
                 L"Study Latin"},
        LookCase{0, "", "intellect", 12.5f, "cathedral", false, 1,
                 "requirements&allowed=false&building_name=cathedral&group=&name=intellect&value=12.50",
                 L"Intellect at the Cathedral"},
        LookCase{2, "home", "bed", 0.0f, "", false, 0,
                 "requirements&allowed=false&building_name=&group=home&name=bed&value=0.00", L""},
        // A spell's requirement names the castle and the spell.
        LookCase{6, "fire_school", "fire", 0.0f, "", true, 3,
                 "requirements&allowed=true&building_name=castle&group=fire_school&name=fire&value=0.00",
                 L"Learn the spell Fire"}));

// Each button is pressed once before its callback is set and once after. The single entry in
// "gone" and the single click show that the early press is harmless and is not delivered later.
TEST(RequirementsControl, TheGoButtonHandsOverTheRequirementAndTheOtherLookCallsOnClick)
{
    RequirementTown place;
    const auto allowed = place.make(0, "", "intellect", 30.0f);
    std::vector<std::string> gone;
    button_of(*allowed)->callback()();
    allowed->set_goto_callback(
        [&gone](sv::RequirementData requirement) { gone.push_back(requirement.name); });
    button_of(*allowed)->callback()();
    EXPECT_EQ(gone, (std::vector<std::string>{"intellect"}));

    const auto job = place.make(4, "", "smith", 1.0f);
    int clicks = 0;
    button_of(*job)->callback()();
    job->impl().on_click = [&clicks] { ++clicks; };
    button_of(*job)->callback()();
    EXPECT_EQ(clicks, 1);
}

// Kinds 6 and 7 have tables, while 8 and -1 lie just outside the accepted range on either side.
TEST(RequirementsControl, EveryKindHasANameTableAndOthersAreRefused)
{
    EXPECT_EQ(ah::RequirementsControl::get_type_base(6), "root/spell_names");
    EXPECT_EQ(ah::RequirementsControl::get_type_base(7), "root/building_disabled");
    EXPECT_THROW(ah::RequirementsControl::get_type_base(8), std::runtime_error);
    EXPECT_THROW(ah::RequirementsControl::get_type_base(-1), std::runtime_error);
    // The control refuses such a kind as a whole, holding nothing.
    RequirementTown place;
    EXPECT_THROW(place.make(9, "", "x", 0.0f), std::runtime_error);
}

} // namespace

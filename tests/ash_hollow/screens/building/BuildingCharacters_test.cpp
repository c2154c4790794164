// The people of a building: which quests and characters stand in it, where,
// how they fade, the two character actions and the automatic click.
#include "ash_hollow/screens/building/BuildingCharacters.h"

#include "game/gui/common/NamedProperties.h"
#include "orvel_kiln_gui/widgets/ImageSpot.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TasksTown.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
using Record = ah::BuildingCharacters::CharacterRecord;

// Three of the four quests stand in the mill: quest_3 belongs to the bakery, and quest_4 names no
// interior. Of the characters, baker_gal is the one outside the mill. In the mill only quest_1 and
// smith_guy carry actions, and the click tests rely on that.
const char* const people_xml = R"(
<quests quests_count="4" characters="smith_guy; baker_gal; miller">
    <quests>
        <quest_1 building="mill" character="monk" interior="hall">
            <actions actions="show_dialog"><show_dialog name="dlg_1"/></actions>
        </quest_1>
        <quest_2 building="mill" character="monk" interior="loft"/>
        <quest_3 building="bakery" character="monk" interior="oven"/>
        <quest_4 building="mill" character="monk"/>
    </quests>
    <characters>
        <smith_guy building="mill" character="boy" position="30; 40" scale="0.5" mirror="true">
            <actions actions="show_dialog"><show_dialog name="dlg_smith"/></actions>
        </smith_guy>
        <baker_gal building="bakery" character="girl"/>
        <miller building="mill" character="boy"/>
    </characters>
</quests>)";

// Members are built in declaration order, so the town and its scene exist before the people are
// bound to them, and the people are destroyed first. The quests object joins the scene only in the
// constructor body, after the people are made, so they have to find it later, when a method is
// called.
struct People
{
    People()
    {
        quests = boost::make_shared<sv::QuestsSceneObject>();
        town.scene->add_object(quests);
    }
    // Reads the opacity from the widget itself, from 0 for invisible to 255 for opaque, so the
    // tests see what a fade really left on it.
    int alpha(const Record& record) const { return record.spot->color().mAlpha; }

    sun_vale_test::TasksTown town{people_xml};
    boost::shared_ptr<sv::QuestsSceneObject> quests;
    ah::BuildingCharacters people{*town.scene, "mill"};
};

// Only the listed keys are set. A parameter left out is therefore absent rather than empty, and
// the activation test checks both cases.
orvel::kiln_game::NamedProperties action(const std::vector<std::pair<std::string, std::string>>& values)
{
    orvel::kiln_game::NamedProperties properties("custom_action");
    for (const auto& [key, value] : values)
        properties.set_value(key, value);
    return properties;
}

TEST(BuildingPeople, TheBuildingsQuestsStandInItAndTheLastInteriorWins)
{
    People p;
    p.quests->active_quests = {"quest_1", "quest_2", "quest_3", "quest_4"};
    // quest_1 gives "hall", then quest_2 gives "loft". quest_4 follows without an interior and
    // must not wipe that answer, and the bakery's "oven" must not count.
    EXPECT_EQ(p.people.add_quest_characters(), "loft");
    ASSERT_EQ(p.people.quest_characters().size(), 3u);
    EXPECT_EQ(p.people.quest_characters()[0].name, "quest_1");
    EXPECT_EQ(p.people.quest_characters()[0].look, "monk");
    EXPECT_EQ(p.people.quest_characters()[2].name, "quest_4");
    for (const Record& record : p.people.quest_characters()) {
        EXPECT_EQ(record.building, "mill");
        EXPECT_TRUE(record.image);
        EXPECT_EQ(p.alpha(record), 255);
    }
}

TEST(BuildingPeople, ActivatedCharactersOfTheBuildingStandWhereTheirDesignPutsThem)
{
    People p;
    p.quests->active_characters = {"smith_guy", "baker_gal"};
    p.people.add_activated_characters();
    // Both characters are active, but baker_gal stands in the bakery, so the mill takes one.
    ASSERT_EQ(p.people.simple_characters().size(), 1u);
    const Record& smith = p.people.simple_characters()[0];
    EXPECT_EQ(smith.name, "smith_guy");
    EXPECT_EQ(smith.look, "boy");
    EXPECT_EQ(smith.spot->position(), (orvel::math::Point2<int>{30, 40}));
    EXPECT_FLOAT_EQ(smith.spot->scale(), 0.5f);
    EXPECT_TRUE(smith.spot->mirror());
    // Asked again, nobody is added twice.
    p.people.add_activated_characters();
    EXPECT_EQ(p.people.simple_characters().size(), 1u);
    // The direct call checks the building too: it refuses baker_gal and answers false.
    EXPECT_FALSE(p.people.add_simple_character("baker_gal"));
}

TEST(BuildingPeople, FadesMoveTwentySixPerUpdateAtATenthOfASecond)
{
    People p;
    p.quests->active_quests = {"quest_1"};
    p.people.add_quest_characters();
    p.quests->active_characters = {"smith_guy", "miller"};
    p.people.add_activated_characters();
    // The flag reads as "active": passing false is what makes miller fade out below.
    p.people.set_character_deactivated("miller", false);

    // The set's order: "miller" first.
    ASSERT_EQ(p.people.simple_characters()[0].name, "miller");
    // Both references are taken once the two characters are in, and nothing joins the list while
    // they are used.
    const Record& miller = p.people.simple_characters()[0];
    const Record& smith = p.people.simple_characters()[1];

    // The arguments are the seconds passed, whether the screen is in quests mode, and whether a
    // hidden-object task runs. One step is 26, so miller goes from 255 to 229, while smith_guy
    // would rise past 255 and is held there.
    p.people.update_fades(0.1f, true, false);
    EXPECT_EQ(p.alpha(p.people.quest_characters()[0]), 255) << "kept while in quests mode";
    EXPECT_EQ(p.alpha(smith), 255) << "clamped at opaque";
    EXPECT_EQ(p.alpha(miller), 229) << "deactivated";

    p.people.update_fades(0.1f, false, true);
    EXPECT_EQ(p.alpha(p.people.quest_characters()[0]), 229);
    EXPECT_EQ(p.alpha(smith), 229) << "a hidden-object task hides them";
    // From 229, eight steps of 26 leave 21 and the ninth would go below zero. The remaining
    // updates show that the value stays at 0 and does not wrap.
    for (int i = 0; i < 20; ++i)
        p.people.update_fades(0.1f, false, true);
    EXPECT_EQ(p.alpha(p.people.quest_characters()[0]), 0);
    // With both flags off smith_guy returns from 0 by one step, while miller stays at 0 because
    // deactivation outlasts the task.
    p.people.update_fades(0.1f, false, false);
    EXPECT_EQ(p.alpha(smith), 26);
    EXPECT_EQ(p.alpha(miller), 0);
}

TEST(BuildingPeople, ActivateCharacterNeedsAllItsParameters)
{
    People p;
    p.quests->active_characters = {"smith_guy"};
    p.people.activate_character(action({{"name", "smith_guy"}, {"activate", "false"}}));
    EXPECT_TRUE(p.people.simple_characters().empty()) << "without final nothing happens";
    // An empty name counts as a missing one, even with the other two parameters given.
    p.people.activate_character(action({{"name", ""}, {"activate", "false"}, {"final", "true"}}));
    EXPECT_TRUE(p.people.simple_characters().empty());

    // smith_guy is not in the list yet, so the action first adds the character and then marks it
    // deactivated.
    p.people.activate_character(action({{"name", "smith_guy"}, {"activate", "false"}, {"final", "true"}}));
    ASSERT_EQ(p.people.simple_characters().size(), 1u);
    const Record& smith = p.people.simple_characters()[0];
    EXPECT_TRUE(smith.deactivated);
    EXPECT_EQ(p.alpha(smith), 255) << "made opaque, then fades out";
    p.people.update_fades(0.1f, false, false);
    EXPECT_EQ(p.alpha(smith), 229);
    // Activating again clears the mark on the same record, which is why the earlier reference
    // shows the change.
    p.people.activate_character(action({{"name", "smith_guy"}, {"activate", "true"}, {"final", "false"}}));
    EXPECT_FALSE(smith.deactivated);
}

TEST(BuildingPeople, TheOnlyClickableCharacterIsClickedOnItsOwn)
{
    People p;
    p.quests->active_quests = {"quest_1"};
    p.people.add_quest_characters();
    p.quests->active_characters = {"smith_guy"};
    p.people.add_activated_characters();
    // quest_1 and smith_guy both have actions. With two candidates the automatic click picks
    // neither, answers false and runs no dialog.
    EXPECT_FALSE(p.people.click_single_character()) << "two clickable characters";
    EXPECT_TRUE(p.town.dialogs.empty());

    // No character is called "anyone", yet smith_guy's input goes off: the name has to be
    // non-empty but need not match. The quest character still takes clicks, so it becomes the only
    // candidate.
    p.people.enable_character_input(action({{"name", "anyone"}, {"enabled", "false"}}));
    EXPECT_FALSE(p.people.simple_characters()[0].input_enabled);
    EXPECT_TRUE(p.people.click_single_character());
    EXPECT_EQ(p.town.dialogs, (std::vector<std::string>{"dlg_1"}));
}

TEST(BuildingPeople, ASingleSimpleCharacterRunsItsCharactersActions)
{
    People p;
    p.quests->active_characters = {"smith_guy"};
    p.people.add_activated_characters();
    EXPECT_TRUE(p.people.click_single_character());
    EXPECT_EQ(p.town.dialogs, (std::vector<std::string>{"dlg_smith"}));
    // Input switched off with no name selects nothing.
    p.people.enable_character_input(action({{"name", ""}, {"enabled", "false"}}));
    EXPECT_TRUE(p.people.simple_characters()[0].input_enabled);
}

} // namespace

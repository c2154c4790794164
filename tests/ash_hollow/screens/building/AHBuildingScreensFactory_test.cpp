// The second layer's building screens factory on a real town: tabs by
// kind and group, the selected tab, the followed requirement, the home
// and work tabs, the resource group, and the scene that makes the factory.
#include "BuildingScreenTown.h"

#include "ash_hollow/screens/building/AHBuildingScreensFactory.h"
#include "ash_hollow/screens/jobs/DoWorkTabControl.h"
#include "ash_hollow/screens/jobs/DuelTabControl.h"
#include "ash_hollow/screens/jobs/HomeTabControl.h"
#include "ash_hollow/screens/shops/FoodsScrollTreeControl.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/screens/shops/ScrollTabControl.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "webstats/LocationTracker.h"

#include <gtest/gtest.h>


namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using Screen = ah::AHMainBuildingScreenControl;

// A town whose hero lives in "house", with a factory of the test's own beside the one the scene
// made. Tests set up hero, jobs or requirements first and then call open(), because the tabs are
// chosen while the screen is made.
struct FactoryPlace
{
    FactoryPlace() { place.town.scene->hero->params.home = "house"; }
    // Opens a building with the screen name and group of its own scene object. The result is null
    // when the building does not exist, which is also recorded as a failure, or when the screen is
    // of another class; callers assert on it before use.
    boost::shared_ptr<Screen> open(const std::string& building)
    {
        const auto object = place.building(building);
        EXPECT_TRUE(object) << building;
        if (!object)
            return {};
        return boost::dynamic_pointer_cast<Screen>(
            factory.create_tab_screen(object->screen_name, object->screen_group, *place.town.scene, *object));
    }
    // The scroll fills an array given by the caller, so the vector is sized to the number of tabs
    // first. The names come in tab order, which the tests compare as well.
    std::vector<std::string> tab_names(const Screen& screen)
    {
        std::vector<std::string> names(screen.scroll().tabs().size());
        screen.scroll().tab_names(names.data(), static_cast<unsigned>(names.size()));
        return names;
    }

    ash_hollow_test::BuildingTown place;
    ah::AHBuildingScreensFactory factory;
};

TEST(AHBuildingScreensFactory, TheSceneMakesItAndItsScreensAreTheSecondLayers)
{
    FactoryPlace at;
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHBuildingScreensFactory>(
        at.place.town.scene->building_screens_factory()));
    // The factory makes its screens through create_tab_screen; this other entry gives nothing,
    // even for a kind and group that do get a tab there.
    EXPECT_FALSE(at.factory.create_building_screen("foods", "taverna", at.place.town.scene.get(), false, 0));
}

TEST(AHBuildingScreensFactory, ListedKindsWithAPageGetATabWithTheirGroup)
{
    FactoryPlace at;
    const auto screen = at.open("taverna");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->building_name(), "taverna") << "the first group names the screen";
    EXPECT_EQ(at.tab_names(*screen), (std::vector<std::string>{"foods", "goods"}));
    EXPECT_EQ(screen->scroll().current_tab(), "foods");
    const auto foods =
        boost::dynamic_pointer_cast<ah::FoodsScrollTreeControl>(screen->scroll().find_tab("foods"));
    ASSERT_TRUE(foods);
    EXPECT_EQ(foods->group_name(), "taverna");
    // Opening the screen also puts the building's name at the front of the location stack used for
    // the statistics.
    EXPECT_EQ(orvel::web_location_stack().front(), "taverna");
    // The flag is set after the tabs were added and still has to reach them: a tab left writable
    // would let the player buy in a read-only building.
    screen->set_building_flag(true);
    EXPECT_TRUE(screen->read_only());
    EXPECT_TRUE(foods->read_only);
}

TEST(AHBuildingScreensFactory, NumberedNamesKeepTheirWholeNameAndOthersGiveNoTab)
{
    FactoryPlace at;
    const auto screen = at.open("bakery");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->building_name(), "") << "an empty group list";
    // "foods_3" and "foods3" stay two separate tabs. The number is not cut from the name, yet the
    // kind is still recognised, as the cast to the foods control below shows.
    EXPECT_EQ(at.tab_names(*screen), (std::vector<std::string>{"foods_3", "foods3"}));
    EXPECT_EQ(screen->scroll().current_tab(), "foods_3");
    const auto foods =
        boost::dynamic_pointer_cast<ah::FoodsScrollTreeControl>(screen->scroll().find_tab("foods3"));
    ASSERT_TRUE(foods);
    EXPECT_EQ(foods->group_name(), "");
}

TEST(AHBuildingScreensFactory, AFollowedRequirementSelectsItsTabAndIsDroppedElsewhere)
{
    FactoryPlace at;
    auto& helper = *at.place.town.scene->requirements_helper;
    // The target names a building, one of its tabs and the item looked for. "foods3" is the second
    // tab, so its selection cannot be mistaken for the default of the first one.
    helper.set_target("bakery", "foods3", "", "soup");
    const auto here = at.open("bakery");
    ASSERT_TRUE(here);
    EXPECT_EQ(here->scroll().current_tab(), "foods3");
    EXPECT_EQ(helper.target_building(), "bakery") << "kept in its own building";

    // The target is set afresh, so this half does not depend on what the first visit left of it.
    helper.set_target("bakery", "foods3", "", "soup");
    const auto elsewhere = at.open("taverna");
    ASSERT_TRUE(elsewhere);
    // Entering a building other than the target's drops the whole target, screen name included,
    // and the selection falls back to the first tab.
    EXPECT_EQ(helper.target_building(), "");
    EXPECT_EQ(helper.target_screen(), "");
    EXPECT_EQ(elsewhere->scroll().current_tab(), "foods") << "the first tab";
}

TEST(AHBuildingScreensFactory, TheHeroesHomeGetsTheHomeTabUnselected)
{
    FactoryPlace at;
    const auto home = at.open("house");
    ASSERT_TRUE(home);
    EXPECT_EQ(at.tab_names(*home), std::vector<std::string>{"home"}) << "\"home\" listed gives no tab of its own";
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::HomeTabControl>(home->scroll().find_tab("home")));
    // The home tab is added without being selected, so a house with nothing else to offer opens
    // with no current tab.
    EXPECT_EQ(home->scroll().current_tab(), "");
    const auto other = at.open("taverna");
    EXPECT_FALSE(other->scroll().find_tab("home")) << "only in the hero's home";
}

TEST(AHBuildingScreensFactory, TheBuildingOfTheHeroesJobGetsTheWorkTabLastSelectedOnlyByARequirement)
{
    FactoryPlace at;
    auto& scene = *at.place.town.scene;
    auto job = boost::make_shared<orvel::kiln_game::sun_vale::JobsSceneObject::JobDataProp>();
    job->name = "clerk";
    job->building = "house";
    // The job is found in two steps: the hero's params give its name and the catalogue gives its
    // building. Both entries must be in place before the screen is opened.
    scene.jobs->jobs["clerk"] = job;
    scene.hero->params.job = "clerk";
    const auto home = at.open("house");
    ASSERT_TRUE(home);
    // The work tab comes after the home tab, and neither of them is selected by itself.
    EXPECT_EQ(at.tab_names(*home), (std::vector<std::string>{"home", "do_work"}));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::DoWorkTabControl>(home->scroll().find_tab("do_work")));
    EXPECT_EQ(home->scroll().current_tab(), "");
    EXPECT_FALSE(at.open("taverna")->scroll().find_tab("do_work")) << "only where the job is";

    // A target needs no group or item: the building and the tab name are enough to have the work
    // tab selected.
    scene.requirements_helper->set_target("house", "do_work", "", "");
    const auto followed = at.open("house");
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->scroll().current_tab(), "do_work");
}

TEST(AHBuildingScreensFactory, DuelListedGivesTheDuelTab)
{
    FactoryPlace at;
    // The tab maker is called directly here. It knows "duel", but returns null for "home" and
    // "do_work", which depend on where the hero lives and works and are added by the factory
    // itself.
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::DuelTabControl>(
        ah::create_building_tab(at.place.town.scene.get(), "duel", "")));
    EXPECT_FALSE(ah::create_building_tab(at.place.town.scene.get(), "home", ""));
    EXPECT_FALSE(ah::create_building_tab(at.place.town.scene.get(), "do_work", ""));
}

TEST(AHBuildingScreensFactory, TheGroupIsTheBuildingsWhileBuildingAndThePreviousOneAfter)
{
    FactoryPlace at;
    sun_vale_test::InstalledGroupManager groups;
    // "town" is the current group before the screen is made; opening the building makes another
    // group current for a while.
    groups.manager.push_group("town");
    ASSERT_TRUE(at.open("house"));
    // A load that names no group goes to the current one. Finding exactly one descriptor in "town"
    // shows that the group was put back and that the building's own resources did not land there.
    groups.manager.load("fake", "after", "");
    EXPECT_EQ(groups.manager.get_group("town")->descriptor_count(), 1u)
        << "the previous group is current again";
}

} // namespace

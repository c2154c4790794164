// The home-upgrade, repair-home and modify-character tasks.

#include "sun_vale/tasks/TaskTestHarness.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace sun_vale_test {

namespace {

// Compares two ways of completing. The home-upgrade task looks at the home's level in each frame,
// so a changed level shows after the next update, while the repair and character tasks wait for
// one named action and need no parameters. The harness supplies the home and the log of
// announcements.
const char* const home_xml = R"(<tasks><set1><tasks>
    <home_upgrade need_level="2"/>
    <home_upgrade_2 need_level="0"/>
    <home_upgrade_3 need_level="3"/>
</tasks></set1></tasks>)";

TEST(HomeUpgradeTask, CompletesInTheFrameTheLevelSuffices)
{
    TaskHarness town(home_xml);
    town.home->level = 1;
    auto two = town.add_task("home_upgrade");
    auto zero = town.add_task("home_upgrade_2");
    EXPECT_FALSE(zero->is_complete()); // tested in frames only
    town.update();
    EXPECT_TRUE(zero->is_complete());
    EXPECT_FALSE(two->is_complete());
    town.home->level = 2;
    // The level already suffices, but nothing has looked at it yet; the update below does.
    EXPECT_FALSE(two->is_complete());
    town.update();
    EXPECT_TRUE(two->is_complete());
    EXPECT_EQ(two->target_building(), "dom");
    // The level's name is put into the text: level 3 is called Manor, while for level 2 the path
    // of its name appears.
    EXPECT_EQ(town.add_task("home_upgrade_3")->text(), L"Reach Manor");
    EXPECT_EQ(two->text(), L"Reach root/home_upgrade_names/@level_2");
}

TEST(HomeUpgradeTask, AHomeCatalogueOfAnotherKindFailsTheCast)
{
    TaskHarness town(home_xml);
    auto task = town.add_task("home_upgrade");
    // The usual home has to go first, so that the task finds the other kind in its place.
    town.scene->remove_object(town.home.get());
    town.scene->add_object(boost::make_shared<OtherHome>());
    // Called on the task directly. The home is cast as a reference, so a wrong type throws; it is
    // not taken for a missing home.
    EXPECT_THROW(task->on_update(0.1f), std::bad_cast);
}

TEST(RepairHomeTask, CompletesOnceByTheRepair)
{
    TaskHarness town("");
    auto task = town.add_task("repair_home");
    // The action of the neighbouring task kind must leave this one open.
    town.send("character_modified");
    EXPECT_FALSE(task->is_complete());
    town.send("home_repaired");
    town.send("home_repaired");
    EXPECT_TRUE(task->is_complete());
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:repair_home"}));
    EXPECT_EQ(task->text(), L"root/tasks/@repair_home");
    EXPECT_EQ(task->target_building(), "dom");
}

TEST(ModifyCharacterTask, CompletesOnceAndOnlyWhileActivated)
{
    TaskHarness town("");
    auto task = town.add_task("modify_character");
    // While the scene is inactive the task does not hear the action, so it has to be sent again
    // after activation.
    town.scene->deactivate();
    town.send("character_modified");
    EXPECT_FALSE(task->is_complete());
    town.scene->activate();
    town.send("character_modified");
    town.send("character_modified");
    EXPECT_TRUE(task->is_complete());
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:modify_character"}));
    EXPECT_EQ(task->text(), L"root/tasks/@modify_character");
    EXPECT_EQ(task->target_building(), "morf");
}

} // namespace

} // namespace sun_vale_test

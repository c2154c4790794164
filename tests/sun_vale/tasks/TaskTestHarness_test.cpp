// The task harness itself: the stored names of its fakes (so that a saved
// town holding them loads), and a built town holding each fake in the
// table member of its kind and the requirements helper the builder adds.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

using orvel::kiln_game::logic::GameClassRegistration;

const GameClassRegistration<FakeTasksSceneObject, 2>
    fake_tasks_registration("class sun_vale_test::FakeTasksSceneObject");
const GameClassRegistration<FakeHero, 2> fake_hero_registration("class sun_vale_test::FakeHero");
const GameClassRegistration<FakeClothings, 2>
    fake_clothings_registration("class sun_vale_test::FakeClothings");
const GameClassRegistration<FakeFurnitures, 2>
    fake_furnitures_registration("class sun_vale_test::FakeFurnitures");
const GameClassRegistration<FakePets, 2> fake_pets_registration("class sun_vale_test::FakePets");
const GameClassRegistration<FakeGoods, 2> fake_goods_registration("class sun_vale_test::FakeGoods");
const GameClassRegistration<FakeVehicles, 2> fake_vehicles_registration("class sun_vale_test::FakeVehicles");
const GameClassRegistration<FakeSpells, 2> fake_spells_registration("class sun_vale_test::FakeSpells");
const GameClassRegistration<FakeCourses, 2> fake_courses_registration("class sun_vale_test::FakeCourses");
const GameClassRegistration<FakeJobs, 2> fake_jobs_registration("class sun_vale_test::FakeJobs");
const GameClassRegistration<FakeInventory, 2>
    fake_inventory_registration("class sun_vale_test::FakeInventory");
const GameClassRegistration<FakeHome, 2> fake_home_registration("class sun_vale_test::FakeHome");
const GameClassRegistration<OtherHome, 2> other_home_registration("class sun_vale_test::OtherHome");
const GameClassRegistration<FakeDuel, 2> fake_duel_registration("class sun_vale_test::FakeDuel");
const GameClassRegistration<TaskHarnessScene, 2>
    task_harness_scene_registration("class sun_vale_test::TaskHarnessScene");

TEST(TaskHarness, TheBuiltTownHoldsEachFakeAndTheRequirementsHelperInItsTable)
{
    TaskHarness town("");
    ASSERT_TRUE(town.scene);
    EXPECT_TRUE(sv::find_task_hero(*town.scene));
    EXPECT_TRUE(sv::find_clothings(*town.scene));
    EXPECT_TRUE(sv::find_furnitures(*town.scene));
    EXPECT_TRUE(sv::find_pets(*town.scene));
    EXPECT_TRUE(sv::find_goods(*town.scene));
    EXPECT_TRUE(sv::find_vehicles(*town.scene));
    EXPECT_TRUE(sv::find_spells(*town.scene));
    EXPECT_TRUE(sv::find_skill_courses(*town.scene));
    EXPECT_TRUE(sv::find_jobs(*town.scene));
    EXPECT_TRUE(sv::find_inventory(*town.scene));
    EXPECT_TRUE(sv::find_duel_standing(*town.scene));
    EXPECT_TRUE(sv::find_home_level(*town.scene));
    EXPECT_TRUE(sv::find_character_names(*town.scene));
    ASSERT_TRUE(town.scene->requirements_helper);
    EXPECT_TRUE(dynamic_cast<sv::CurrentTasks*>(town.scene->tasks.get()));

    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    ASSERT_TRUE(town.scene);
    EXPECT_TRUE(town.scene->requirements_helper);
    EXPECT_TRUE(town.jobs);
    EXPECT_TRUE(sv::find_task_hero(*town.scene));
}

} // namespace

} // namespace sun_vale_test

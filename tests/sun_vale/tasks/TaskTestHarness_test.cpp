// The task harness itself: the stored names of its fakes (so that a saved
// town holding them loads), and a built town holding each fake in the
// table member of its kind and the requirements helper the builder adds.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace sun_vale_test {

namespace {

using orvel::kiln_game::logic::GameClassRegistration;

// Applying typeid to a dereferenced pointer gives the type of the object behind it when the class
// is polymorphic. A null pointer then throws std::bad_typeid, so a catalogue the builder left out
// fails the test with an exception.
template <class T> const std::type_info& harness_dynamic_type(const T* object)
{
    return typeid(*object);
}

// These constants stand at namespace scope, so each registration is made before a test body runs
// and round_trip below can make the fakes again by name.
const GameClassRegistration<FakeTasksSceneObject, 2>
    fake_tasks_registration("class sun_vale_test::FakeTasksSceneObject");
const GameClassRegistration<FakeHero, 2> fake_hero_registration("class sun_vale_test::FakeHero");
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
    EXPECT_TRUE(sv::hero_view(town.scene.get()));
    // The real catalogues the builder made.
    const sv::Scene& built = *town.scene;
    // Comparing type_info asks for exactly this class, so a class derived from it would fail here.
    // The check of the tasks member further down uses dynamic_cast and also accepts derived
    // classes.
    EXPECT_EQ(harness_dynamic_type(built.clothings.get()), typeid(sv::ClothingsSceneObject));
    EXPECT_EQ(harness_dynamic_type(built.pets.get()), typeid(sv::PetsSceneObject));
    EXPECT_EQ(harness_dynamic_type(built.furnitures.get()), typeid(sv::FurnituresSceneObject));
    EXPECT_EQ(harness_dynamic_type(built.goods.get()), typeid(sv::GoodsSceneObject));
    EXPECT_EQ(harness_dynamic_type(built.vehicles.get()), typeid(sv::VehiclesSceneObject));
    EXPECT_EQ(harness_dynamic_type(built.spells.get()), typeid(sv::SpellsSceneObject));
    EXPECT_EQ(harness_dynamic_type(built.skill_courses.get()), typeid(sv::SkillCoursesSceneObject));
    EXPECT_EQ(harness_dynamic_type(built.jobs.get()), typeid(sv::JobsSceneObject));
    EXPECT_TRUE(sv::find_inventory(*town.scene));
    EXPECT_TRUE(sv::find_duel_standing(*town.scene));
    EXPECT_TRUE(sv::find_home_level(*town.scene));
    EXPECT_EQ(sv::character_display_name(*town.scene, "rufus"), L"rufus the great");
    ASSERT_TRUE(town.scene->requirements_helper);
    EXPECT_TRUE(dynamic_cast<sv::CurrentTasks*>(town.scene->tasks.get()));

    // The reference built was taken from the scene before this call. From here on the checks go
    // through town.scene, which is asserted again first because the round trip goes through a
    // load.
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    ASSERT_TRUE(town.scene);
    EXPECT_TRUE(town.scene->requirements_helper);
    EXPECT_TRUE(town.scene->jobs);
    EXPECT_TRUE(sv::hero_view(town.scene.get()));
}

} // namespace

} // namespace sun_vale_test

// The typed object table of the first layer's scene: kind members, clickable
// objects in deep-level order, buildings by name.

#include "sun_vale/SunValeTestSupport.h"

#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/MaterialSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <gtest/gtest.h>

namespace {

using namespace orvel::kiln_game;
using sun_vale::MaterialSceneObject;
using sun_vale_test::TableScene;

// A material at a deep level, set before it joins a scene.
class LevelMaterial : public MaterialSceneObject
{
public:
    LevelMaterial(const std::string& name, int level) : MaterialSceneObject(name) { set_deep_level(level); }
};

// A building is listed among the materials as well as by its name, so its level too must be set
// before it joins.
class LevelBuilding : public sun_vale::BuildingSceneObject
{
public:
    LevelBuilding(const std::string& name, int level) : BuildingSceneObject(name) { set_deep_level(level); }
};

// Lists the names in the scene's own order. The scene holds weak pointers, and a dead one shows up
// as "<gone>", so a leftover entry fails the comparison instead of being passed over.
std::vector<std::string> material_names(const TableScene& scene)
{
    std::vector<std::string> names;
    for (const auto& weak : scene.materials)
        names.push_back(weak.lock() ? weak.lock()->name() : "<gone>");
    return names;
}

TEST(SceneObjectTable, KindMembersFollowTheObjectsThatJoinAndLeave)
{
    TableScene scene("town");
    auto jobs = boost::make_shared<sun_vale::JobsSceneObject>();
    auto more_jobs = boost::make_shared<sun_vale::JobsSceneObject>();
    auto hero = boost::make_shared<sun_vale::HeroSceneObject>();
    auto plain = boost::make_shared<sun_vale::SceneObject>();
    auto resources = boost::make_shared<sun_vale::SceneResourcesObject>();
    scene.add_object(jobs);
    scene.add_object(hero);
    scene.add_object(plain);
    scene.add_object(resources);
    EXPECT_EQ(scene.jobs, jobs);
    EXPECT_EQ(scene.hero, hero);
    EXPECT_EQ(scene.scene_resources, resources);
    EXPECT_FALSE(scene.tasks);
    // None of the four objects is a material, so the ordered list stays empty.
    EXPECT_TRUE(scene.materials.empty());

    // A second object of a kind replaces the member; removing either
    // empties it.
    scene.add_object(more_jobs);
    EXPECT_EQ(scene.jobs, more_jobs);
    // The member points to `more_jobs` by now, yet removing the earlier object empties it all the
    // same.
    scene.remove_object(jobs.get());
    EXPECT_FALSE(scene.jobs);
    // Four joined, then `more_jobs`, and one left: 4 + 1 - 1 = 4. So `more_jobs` is still in the
    // scene although the member is empty.
    EXPECT_EQ(scene.objects().size(), 4u);
    scene.remove_object(plain.get());
    EXPECT_EQ(scene.hero, hero);
    EXPECT_FALSE(scene.input_handler);
}

TEST(SceneObjectTable, MaterialsKeepDeepLevelOrderAndBuildingsTheirNames)
{
    TableScene scene("town");
    auto a = boost::make_shared<LevelMaterial>("a", 2);
    auto b = boost::make_shared<LevelMaterial>("b", 1);
    auto c = boost::make_shared<LevelMaterial>("c", 2);
    auto mill = boost::make_shared<LevelBuilding>("mill", 0);
    auto other_mill = boost::make_shared<LevelBuilding>("mill", 5);
    for (const auto& object : std::vector<boost::shared_ptr<logic::BaseSceneObject>>{a, b, c, mill, other_mill})
        scene.add_object(object);
    // Sorted by level: 0, 1, 2, 2, 5. Of the two at level 2, "a" comes first because it joined
    // first.
    EXPECT_EQ(material_names(scene), (std::vector<std::string>{"mill", "b", "a", "c", "mill"}));
    EXPECT_EQ(scene.building_names, (std::vector<std::string>{"mill", "mill"}));
    // The list of names keeps both entries, but the index has one for each name, and the building
    // that joined last holds it.
    EXPECT_EQ(scene.find_building("mill").lock(), other_mill);
    EXPECT_FALSE(scene.find_building("bakery").lock());
    EXPECT_FALSE(scene.jobs);

    // Only an object out of order with a neighbour moves, after its equals.
    c->set_deep_level(2);
    EXPECT_EQ(scene.materials[3].lock(), c);
    // The levels are now 0, 2, 2, 2, 5, which is still in order, so "b" stays ahead of its equals.
    b->set_deep_level(2);
    EXPECT_EQ(material_names(scene), (std::vector<std::string>{"mill", "b", "a", "c", "mill"}));
    // At 3 it is out of order with "a" and moves behind both objects at level 2, before the 5.
    b->set_deep_level(3);
    EXPECT_EQ(material_names(scene), (std::vector<std::string>{"mill", "a", "c", "b", "mill"}));
    a->set_deep_level(9);
    EXPECT_EQ(material_names(scene), (std::vector<std::string>{"mill", "c", "b", "mill", "a"}));

    // Removing either building erases the first name and the index entry.
    scene.remove_object(mill.get());
    EXPECT_EQ(scene.building_names, (std::vector<std::string>{"mill"}));
    // The second mill is still in the scene and in the ordered list below, but the lookup by name
    // no longer finds it.
    EXPECT_FALSE(scene.find_building("mill").lock());
    EXPECT_EQ(material_names(scene), (std::vector<std::string>{"c", "b", "mill", "a"}));
}

} // namespace

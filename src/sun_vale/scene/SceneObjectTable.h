#pragma once
// The first layer's scene keeps, beside its ordered object list, a typed
// table of its well-known objects: one member per kind of which a scene has
// at most one, its clickable map objects in ascending deep level (equal
// levels in insertion order) and its buildings by name. The table fills and
// empties itself from the scene's object-added and object-removed hooks by
// the objects' dynamic types; members co-own their objects with the list,
// the lists hold weak pointers. The scene saves and reads the fields at the
// places of its own block (see Scene), every member as a shared reference to
// the object the list holds, so a loaded game has one object reachable from
// both.
#include "game/core/BaseScene.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <string>
#include <vector>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game::logic {
class BaseInputHandler;
}

namespace orvel::kiln_game::sun_vale {

class SceneResourcesObject;
class InterfaceSceneObject;
class JobsSceneObject;
class HomeUpgradeSceneObject;
class SkillCoursesSceneObject;
class SpellsSceneObject;
class FoodsSceneObject;
class SuperMarketSceneObject;
class ClothingsSceneObject;
class PetsSceneObject;
class FurnituresSceneObject;
class GoodsSceneObject;
class PerformancesSceneObject;
class VehiclesSceneObject;
class HeroSceneObject;
class QuestsSceneObject;
class TasksSceneObject;
class OpponentsSceneObject;
class DuelOpponentsSceneObject;
class DiscountsSceneObject;
class InventorySceneObject;
class TutorialSceneObject;
class RequirementsHelperSceneObject;
class MaterialSceneObject;
class BuildingSceneObject;
class RenderableSceneObject;

class SceneObjectTable
{
public:
    SceneObjectTable();
    virtual ~SceneObjectTable();

    // A material object joins `materials` (and, as a building, the names and
    // the index) and nothing else; any other object fills the member of the
    // first kind it belongs to, replacing what it held.
    void add_to_table(const logic::BaseScene::Entry& object);
    // Undoes add_to_table for the object: the first matching material entry
    // and building name go, and a kind member is emptied whatever it holds.
    void remove_from_table(const logic::BaseScene::Entry& object);
    // Moves a material whose deep level is out of order with a neighbour to
    // its place by the insertion rule; other objects change nothing.
    void resort_material(const RenderableSceneObject& object);
    boost::weak_ptr<BuildingSceneObject> find_building(const std::string& name) const;

    // The scene block's parts (see Scene for their places).
    void write_kinds(orvel::io::OStream& stream) const;
    void read_kinds(orvel::io::IStream& stream);
    void write_lists(orvel::io::OStream& stream) const;
    // Counts are checked against the bytes left: a damaged block fails the
    // stream instead of reserving room for a huge count.
    void read_lists(orvel::io::IStream& stream);

    boost::shared_ptr<SceneResourcesObject> scene_resources;
    boost::shared_ptr<InterfaceSceneObject> interface;
    boost::shared_ptr<logic::BaseInputHandler> input_handler;
    boost::shared_ptr<JobsSceneObject> jobs;
    boost::shared_ptr<HomeUpgradeSceneObject> home_upgrade;
    boost::shared_ptr<SkillCoursesSceneObject> skill_courses;
    boost::shared_ptr<SpellsSceneObject> spells;
    boost::shared_ptr<FoodsSceneObject> foods;
    boost::shared_ptr<SuperMarketSceneObject> super_market;
    boost::shared_ptr<ClothingsSceneObject> clothings;
    boost::shared_ptr<PetsSceneObject> pets;
    boost::shared_ptr<FurnituresSceneObject> furnitures;
    boost::shared_ptr<GoodsSceneObject> goods;
    boost::shared_ptr<PerformancesSceneObject> performances;
    boost::shared_ptr<VehiclesSceneObject> vehicles;
    boost::shared_ptr<HeroSceneObject> hero;
    boost::shared_ptr<QuestsSceneObject> quests;
    boost::shared_ptr<TasksSceneObject> tasks;
    boost::shared_ptr<OpponentsSceneObject> opponents;
    boost::shared_ptr<DuelOpponentsSceneObject> duel_opponents;
    boost::shared_ptr<DiscountsSceneObject> discounts;
    boost::shared_ptr<InventorySceneObject> inventory;
    boost::shared_ptr<TutorialSceneObject> tutorial;
    boost::shared_ptr<RequirementsHelperSceneObject> requirements_helper;

    std::vector<boost::weak_ptr<MaterialSceneObject>> materials;
    std::vector<std::string> building_names;
    std::map<std::string, boost::weak_ptr<BuildingSceneObject>> buildings;

private:
    void insert_material(const boost::shared_ptr<MaterialSceneObject>& material);
};

} // namespace orvel::kiln_game::sun_vale

/*
 * Sorts each object by its dynamic type into the table's lists or one typed member when the scene
 * adds it, and takes it out again when the scene removes it. Material objects go through
 * insert_material, which keeps `materials` ascending by deep level, and resort_material restores
 * that order after a level has changed. The save and read methods come in pairs that must name the
 * same fields in the same order, because nothing in the stream written here labels a field. The
 * lists hold weak pointers, so every walk over them has to cope with an entry whose object is
 * gone.
 */
#include "sun_vale/scene/SceneObjectTable.h"

#include "game/core/BaseInputHandler.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"
#include "orvel/StreamContainers.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/PerformancesSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/HomeUpgradeSceneObject.h"
#include "sun_vale/hero/InventorySceneObject.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/MaterialSceneObject.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/tasks/TutorialSceneObject.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

// Fills the member when the object is of its kind; true when it was.
template <class Kind>
bool take_kind(boost::shared_ptr<Kind>& member, const logic::BaseScene::Entry& object, bool adding)
{
    // The cast gives an empty pointer for an object of another kind and also for an empty entry,
    // so an empty entry passes through the whole chain without changing a member.
    boost::shared_ptr<Kind> typed = boost::dynamic_pointer_cast<Kind>(object);
    if (!typed)
        return false;
    // When removing, the cast only decides which member to clear; the member is not compared with
    // the object. If a second object of the kind had replaced the first, removing the first would
    // still empty the member.
    if (adding)
        member = typed;
    else
        member.reset();
    return true;
}

// A member read back as the object the stream made for it, kept alive by
// the stream for the later references to it.
template <class T> void read_weak(orvel::io::IStream& stream, boost::weak_ptr<T>& target)
{
    // This local pointer may be the only owner of an object just made by the stream. Without
    // keep_alive the object would die at the end of this function and the weak pointer would
    // already be expired. A null reference leaves the target empty.
    boost::shared_ptr<T> shared;
    orvel::io::read_shared_ptr(stream, shared);
    if (shared)
        stream.keep_alive(shared);
    target = shared;
}

} // namespace

SceneObjectTable::SceneObjectTable() = default;

SceneObjectTable::~SceneObjectTable() = default;

void SceneObjectTable::add_to_table(const logic::BaseScene::Entry& object)
{
    // Materials are tested before the other kinds and return early, so a material never reaches
    // the chain of single members below.
    if (auto material = boost::dynamic_pointer_cast<MaterialSceneObject>(object)) {
        // The place is chosen from the deep level the object has now. If the level changes later,
        // resort_material has to be called or the list loses its order.
        insert_material(material);
        if (auto building = boost::dynamic_pointer_cast<BuildingSceneObject>(object)) {
            // The name list keeps duplicates while the map does not: two buildings of one name
            // give two entries here, but the map leads only to the one added last.
            building_names.push_back(building->name());
            buildings[building->name()] = building;
        }
        return;
    }
    // The first kind in this order wins, so an object of two kinds fills one
    // member only.
    (void)(take_kind(scene_resources, object, true) || take_kind(interface, object, true) ||
        take_kind(jobs, object, true) || take_kind(home_upgrade, object, true) ||
        take_kind(skill_courses, object, true) || take_kind(spells, object, true) ||
        take_kind(foods, object, true) || take_kind(super_market, object, true) ||
        take_kind(clothings, object, true) || take_kind(pets, object, true) ||
        take_kind(furnitures, object, true) || take_kind(goods, object, true) ||
        take_kind(performances, object, true) || take_kind(vehicles, object, true) ||
        take_kind(hero, object, true) || take_kind(quests, object, true) || take_kind(tasks, object, true) ||
        take_kind(opponents, object, true) || take_kind(duel_opponents, object, true) ||
        take_kind(discounts, object, true) || take_kind(inventory, object, true) ||
        take_kind(tutorial, object, true) || take_kind(requirements_helper, object, true));
}

// Tests the kinds in the same order as add_to_table. The two chains must stay alike, or an object
// of two kinds would fill one member and clear another.
void SceneObjectTable::remove_from_table(const logic::BaseScene::Entry& object)
{
    if (auto material = boost::dynamic_pointer_cast<MaterialSceneObject>(object)) {
        // Entries are matched by object address. An expired entry locks to null and cannot equal
        // the live object passed in, so it is skipped and stays in the list.
        const auto entry = std::find_if(materials.begin(), materials.end(), [&](const auto& weak) {
            return weak.lock().get() == material.get();
        });
        if (entry != materials.end())
            materials.erase(entry);
        if (auto building = boost::dynamic_pointer_cast<BuildingSceneObject>(object)) {
            // Takes out one occurrence of the name, so a second building of that name keeps its
            // own entry in the list.
            const auto name = std::find(building_names.begin(), building_names.end(), building->name());
            if (name != building_names.end())
                building_names.erase(name);
            // Erases by key alone and does nothing when the name is not indexed. The name must be
            // the one the building was added under, since it is the only link to the entry.
            buildings.erase(building->name());
        }
        return;
    }
    (void)(take_kind(scene_resources, object, false) || take_kind(interface, object, false) ||
        take_kind(jobs, object, false) || take_kind(home_upgrade, object, false) ||
        take_kind(skill_courses, object, false) || take_kind(spells, object, false) ||
        take_kind(foods, object, false) || take_kind(super_market, object, false) ||
        take_kind(clothings, object, false) || take_kind(pets, object, false) ||
        take_kind(furnitures, object, false) || take_kind(goods, object, false) ||
        take_kind(performances, object, false) || take_kind(vehicles, object, false) ||
        take_kind(hero, object, false) || take_kind(quests, object, false) || take_kind(tasks, object, false) ||
        take_kind(opponents, object, false) || take_kind(duel_opponents, object, false) ||
        take_kind(discounts, object, false) || take_kind(inventory, object, false) ||
        take_kind(tutorial, object, false) || take_kind(requirements_helper, object, false));
}

// Puts the material before the first entry whose level is strictly greater, or at the end if there
// is none. With levels 10, 20, 20, 30 a new 20 lands just before the 30, after its equals. Expired
// entries have no level to compare and are passed over.
void SceneObjectTable::insert_material(const boost::shared_ptr<MaterialSceneObject>& material)
{
    const std::int32_t level = material->deep_level();
    const auto place = std::find_if(materials.begin(), materials.end(), [&](const auto& weak) {
        const boost::shared_ptr<MaterialSceneObject> other = weak.lock();
        return other && other->deep_level() > level;
    });
    materials.insert(place, material);
}

// Looks only at the two neighbours, which is enough while the rest of the list is in order. With
// levels 10, 20, 30, if the first becomes 25 its successor 20 is now lower, so it is taken out and
// put back before the 30, giving 20, 25, 30. A level equal to a neighbour's counts as in order, so
// the object keeps its place.
void SceneObjectTable::resort_material(const RenderableSceneObject& object)
{
    const auto entry = std::find_if(materials.begin(), materials.end(), [&](const auto& weak) {
        return weak.lock().get() == &object;
    });
    if (entry == materials.end())
        return;
    const std::int32_t level = object.deep_level();
    bool out_of_order = false;
    if (entry != materials.begin()) {
        const auto before = std::prev(entry)->lock();
        out_of_order = before && before->deep_level() > level;
    }
    // The successor is checked only if the predecessor has not already settled the matter, and
    // only if there is one. An expired neighbour is never counted as out of order.
    if (!out_of_order && std::next(entry) != materials.end()) {
        const auto after = std::next(entry)->lock();
        out_of_order = after && after->deep_level() < level;
    }
    if (!out_of_order)
        return;
    // Locked before the erase, because erasing invalidates `entry` and insert_material needs a
    // shared pointer.
    const boost::shared_ptr<MaterialSceneObject> material = entry->lock();
    materials.erase(entry);
    insert_material(material);
}

// An unknown name gives an empty pointer, and a known one may have expired, so callers must lock
// the result and test it.
boost::weak_ptr<BuildingSceneObject> SceneObjectTable::find_building(const std::string& name) const
{
    const auto found = buildings.find(name);
    return found == buildings.end() ? boost::weak_ptr<BuildingSceneObject>() : found->second;
}

void SceneObjectTable::write_kinds(orvel::io::OStream& stream) const
{
    using orvel::io::write_shared_ptr;
    // This order is the saved format: read_kinds must follow it line for line. A member put in the
    // middle of one list alone would shift every later field.
    write_shared_ptr(stream, scene_resources);
    write_shared_ptr(stream, interface);
    write_shared_ptr(stream, jobs);
    write_shared_ptr(stream, home_upgrade);
    write_shared_ptr(stream, skill_courses);
    write_shared_ptr(stream, spells);
    write_shared_ptr(stream, foods);
    write_shared_ptr(stream, super_market);
    write_shared_ptr(stream, clothings);
    write_shared_ptr(stream, pets);
    write_shared_ptr(stream, furnitures);
    write_shared_ptr(stream, goods);
    write_shared_ptr(stream, performances);
    write_shared_ptr(stream, vehicles);
    write_shared_ptr(stream, hero);
    write_shared_ptr(stream, tasks);
    write_shared_ptr(stream, opponents);
    write_shared_ptr(stream, duel_opponents);
    write_shared_ptr(stream, discounts);
}

// Mirrors write_kinds. The members own what they read, so these objects need no keep_alive, unlike
// those read into weak pointers by read_weak.
void SceneObjectTable::read_kinds(orvel::io::IStream& stream)
{
    using orvel::io::read_shared_ptr;
    read_shared_ptr(stream, scene_resources);
    read_shared_ptr(stream, interface);
    read_shared_ptr(stream, jobs);
    read_shared_ptr(stream, home_upgrade);
    read_shared_ptr(stream, skill_courses);
    read_shared_ptr(stream, spells);
    read_shared_ptr(stream, foods);
    read_shared_ptr(stream, super_market);
    read_shared_ptr(stream, clothings);
    read_shared_ptr(stream, pets);
    read_shared_ptr(stream, furnitures);
    read_shared_ptr(stream, goods);
    read_shared_ptr(stream, performances);
    read_shared_ptr(stream, vehicles);
    read_shared_ptr(stream, hero);
    read_shared_ptr(stream, tasks);
    read_shared_ptr(stream, opponents);
    read_shared_ptr(stream, duel_opponents);
    read_shared_ptr(stream, discounts);
}

void SceneObjectTable::write_lists(orvel::io::OStream& stream) const
{
    stream.write_raw32(static_cast<std::int32_t>(materials.size()));
    for (const auto& weak : materials) {
        // An expired entry is written as an empty reference rather than skipped, because the count
        // written before the loop already includes it.
        orvel::io::write_shared_ptr(stream, weak.lock());
        if (!stream.good())
            break;
    }
    orvel::io::write_strings(stream, building_names);
    stream.write_raw32(static_cast<std::int32_t>(buildings.size()));
    // Each pair goes out as name, then object. The same building may also be in `materials`, and
    // both places write it as a shared reference.
    for (const auto& [name, weak] : buildings) {
        stream.write_string(name);
        orvel::io::write_shared_ptr(stream, weak.lock());
    }
}

void SceneObjectTable::read_lists(orvel::io::IStream& stream)
{
    // The lists grow as entries are read: a damaged count fails the stream
    // at its end instead of reserving room for it.
    materials.clear();
    const std::int32_t material_count = stream.read_count(true);
    // Entries keep the order in which they were saved and are not sorted again. The loop ends at
    // the first failure, and the entry that failed is not added.
    for (std::int32_t i = 0; i < material_count && stream.good(); ++i) {
        boost::weak_ptr<MaterialSceneObject> material;
        read_weak(stream, material);
        if (stream.good())
            materials.push_back(material);
    }
    orvel::io::read_strings(stream, building_names);
    buildings.clear();
    const std::int32_t building_count = stream.read_count(false);
    for (std::int32_t i = 0; i < building_count && stream.good(); ++i) {
        std::string name;
        stream.read_string(name);
        boost::weak_ptr<BuildingSceneObject> building;
        read_weak(stream, building);
        // Should a name occur twice in the stream, the later building replaces the earlier one.
        if (stream.good())
            buildings[name] = building;
    }
}

} // namespace orvel::kiln_game::sun_vale

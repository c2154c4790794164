/*
 * Fills the property window's pickers with names taken from the scene's catalogues, and makes
 * those pickers. A picker's fill() calls the static functions of its source type, which pick the
 * catalogue out of the scene and pass a raw pointer to one of two template helpers. The helpers
 * work on any catalogue with the same look-up methods and treat a null pointer as an empty list.
 * Clothing needs a loading step before its groups can be listed, and performances give their
 * groups one index at a time, so these two have hand-written sources while the others come from a
 * macro.
 */
#include "sun_vale/catalogues/CatalogueValueSelecters.h"

#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/PerformancesSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::sun_vale {

namespace {

// A scene without the catalogue offers nothing.
template <class Catalogue> void append_groups(Catalogue* catalogue, std::vector<std::string>& values)
{
    if (!catalogue)
        return;
    // The catalogue's own order is kept, and the names are copied, so the picker's list does not
    // depend on the catalogue staying alive.
    values.reserve(catalogue->group_names().size());
    values.insert(values.end(), catalogue->group_names().begin(), catalogue->group_names().end());
}

// A name listed twice is offered twice, as item_at gives it.
template <class Catalogue>
void append_items(Catalogue* catalogue, const std::string& group, std::vector<std::string>& values)
{
    if (!catalogue)
        return;
    // The count covers the listed names, not the distinct records, so it is the right bound for
    // item_at().
    const unsigned count = catalogue->group_item_count(group);
    values.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const auto record = catalogue->item_at(group, i);
        // A position without a record becomes an empty string instead of being skipped. The
        // picker's indices therefore stay equal to the catalogue's: if the second of three names
        // has no record, the third is still at index 2.
        values.push_back(record ? record->name : std::string());
    }
}

template <class T, class... Args> boost::shared_ptr<T> make(Args&&... args)
{
    // Forwarding keeps a moved argument movable, so the manager id that the factories pass with
    // std::move reaches the picker's constructor without another copy.
    return boost::shared_ptr<T>(new T(std::forward<Args>(args)...));
}

} // namespace

void ClothingPickSource::group_names(Scene& scene, std::vector<std::string>& values)
{
    // The clothing binds its groups at its first use.
    if (scene.clothings)
        scene.clothings->ensure_loaded();
    // The pointer is still null when the scene has no clothing catalogue; the helper then adds
    // nothing.
    append_groups(scene.clothings.get(), values);
}
void ClothingPickSource::item_names(Scene& scene, const std::string& group, std::vector<std::string>& values)
{
    // No loading step is needed here, because the clothing catalogue's group_item_count() and
    // item_at() both call ensure_loaded() themselves.
    append_items(scene.clothings.get(), group, values);
}

// Defines both functions of a source, which differ between catalogues only in the scene member
// they read. The source's struct must be declared in the header with the same two signatures. The
// macro is undefined again right after its last use.
#define SUN_VALE_DIRECT_SOURCE(Source, member)                                                               \
    void Source::group_names(Scene& scene, std::vector<std::string>& values)                                 \
    {                                                                                                        \
        append_groups(scene.member.get(), values);                                                           \
    }                                                                                                        \
    void Source::item_names(Scene& scene, const std::string& group, std::vector<std::string>& values)        \
    {                                                                                                        \
        append_items(scene.member.get(), group, values);                                                     \
    }
SUN_VALE_DIRECT_SOURCE(FoodPickSource, foods)
SUN_VALE_DIRECT_SOURCE(FurniturePickSource, furnitures)
SUN_VALE_DIRECT_SOURCE(GoodsPickSource, goods)
SUN_VALE_DIRECT_SOURCE(PetPickSource, pets)
SUN_VALE_DIRECT_SOURCE(SkillCoursePickSource, skill_courses)
SUN_VALE_DIRECT_SOURCE(SpellPickSource, spells)
SUN_VALE_DIRECT_SOURCE(VehiclePickSource, vehicles)
#undef SUN_VALE_DIRECT_SOURCE

void PerformancePickSource::group_names(Scene& scene, std::vector<std::string>& values)
{
    // Borrowed from the scene for this call only. The group helper is not used because the names
    // are fetched here by index, through group_count() and group_name().
    PerformancesSceneObject* performances = scene.performances.get();
    if (!performances)
        return;
    const unsigned count = performances->group_count();
    values.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        values.push_back(performances->group_name(i));
}
void PerformancePickSource::item_names(Scene& scene, const std::string& group,
                                       std::vector<std::string>& values)
{
    // The item look-ups have the same shape as in the other catalogues, so the shared helper
    // serves here too.
    append_items(scene.performances.get(), group, values);
}

void SpellsByGroupPVS::fill(Scene& scene, std::vector<std::string>& values) const
{
    // The group was copied when the picker was made, so no node is read and later property edits
    // do not change which group is offered.
    append_items(scene.spells.get(), group_, values);
}

void JobNamesPVS::fill(Scene& scene, std::vector<std::string>& values) const
{
    // Assigns instead of appending, which gives the same result because count() empties the list
    // just before calling fill(). Without a jobs catalogue the list stays empty.
    if (scene.jobs)
        values = scene.jobs->job_names;
}

boost::shared_ptr<ClothingGroupsPVS> make_clothing_groups_pvs()
{
    return make<ClothingGroupsPVS>();
}
// The picker's constructor also uses option2 for option3, so two arguments set three flags: (true,
// false) answers true, false, false and (false, true) answers false, true, true. The same holds
// for the other item pickers that take both options.
boost::shared_ptr<ClothingPVS> make_clothing_pvs(const std::string& holder_path, const std::string& group_key,
                                                 std::string manager_id, bool option1, bool option2)
{
    return make<ClothingPVS>(holder_path, group_key, std::move(manager_id), option1, option2);
}
boost::shared_ptr<FoodGroupsPVS> make_food_groups_pvs()
{
    return make<FoodGroupsPVS>();
}
boost::shared_ptr<FoodPVS> make_food_pvs(const std::string& holder_path, const std::string& group_key,
                                         std::string manager_id)
{
    return make<FoodPVS>(holder_path, group_key, std::move(manager_id), false, false);
}
boost::shared_ptr<FurnitureGroupsPVS> make_furniture_groups_pvs()
{
    return make<FurnitureGroupsPVS>();
}
// The path and the key are copied into the picker, so the caller's strings may go away once this
// returns. The key is the name of the property that holds the group, not the group itself.
boost::shared_ptr<FurniturePVS> make_furniture_pvs(const std::string& holder_path,
                                                   const std::string& group_key, std::string manager_id,
                                                   bool option1, bool option2)
{
    return make<FurniturePVS>(holder_path, group_key, std::move(manager_id), option1, option2);
}
boost::shared_ptr<GoodsGroupsPVS> make_goods_groups_pvs()
{
    return make<GoodsGroupsPVS>();
}
boost::shared_ptr<GoodsPVS> make_goods_pvs(const std::string& holder_path, const std::string& group_key,
                                           std::string manager_id, bool option1, bool option2)
{
    return make<GoodsPVS>(holder_path, group_key, std::move(manager_id), option1, option2);
}
boost::shared_ptr<PetGroupsPVS> make_pet_groups_pvs()
{
    return make<PetGroupsPVS>();
}
boost::shared_ptr<PetPVS> make_pet_pvs(const std::string& holder_path, const std::string& group_key,
                                       std::string manager_id, bool option1, bool option2)
{
    return make<PetPVS>(holder_path, group_key, std::move(manager_id), option1, option2);
}
boost::shared_ptr<SkillCourseGroupsPVS> make_skill_course_groups_pvs()
{
    return make<SkillCourseGroupsPVS>();
}
boost::shared_ptr<SkillCoursePVS> make_skill_course_pvs(const std::string& holder_path,
                                                        const std::string& group_key, std::string manager_id,
                                                        bool option1, bool option2)
{
    return make<SkillCoursePVS>(holder_path, group_key, std::move(manager_id), option1, option2);
}
boost::shared_ptr<SpellGroupsPVS> make_spell_groups_pvs()
{
    return make<SpellGroupsPVS>();
}
boost::shared_ptr<SpellPVS> make_spell_pvs(const std::string& holder_path, const std::string& group_key,
                                           std::string manager_id)
{
    return make<SpellPVS>(holder_path, group_key, std::move(manager_id), false, false);
}
// Takes the group's name directly, unlike the item pickers, and no options: the class fixes its
// flags to false, true, true.
boost::shared_ptr<SpellsByGroupPVS> make_spells_by_group_pvs(const std::string& group)
{
    return make<SpellsByGroupPVS>(group);
}
boost::shared_ptr<VehicleGroupsPVS> make_vehicle_groups_pvs()
{
    return make<VehicleGroupsPVS>();
}
boost::shared_ptr<VehiclesPVS> make_vehicles_pvs(const std::string& holder_path, const std::string& group_key,
                                                 std::string manager_id, bool option1, bool option2)
{
    return make<VehiclesPVS>(holder_path, group_key, std::move(manager_id), option1, option2);
}
boost::shared_ptr<PerformanceGroupsPVS> make_performance_groups_pvs()
{
    return make<PerformanceGroupsPVS>();
}
// The same item picker template as for the other catalogues; only the source type differs, so a
// change to the template reaches this picker as well.
boost::shared_ptr<PerformancePVS> make_performance_pvs(const std::string& holder_path,
                                                       const std::string& group_key, std::string manager_id,
                                                       bool option1, bool option2)
{
    return make<PerformancePVS>(holder_path, group_key, std::move(manager_id), option1, option2);
}
boost::shared_ptr<JobNamesPVS> make_job_names_pvs()
{
    return make<JobNamesPVS>();
}

} // namespace orvel::kiln_game::sun_vale

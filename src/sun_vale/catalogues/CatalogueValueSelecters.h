#pragma once
// The developer property window's pickers over the town's catalogues: per
// catalogue one picker of its group names and one of the item names of the
// group that another key of the same node names (read anew at each count,
// so a changed group is offered at once), a picker of one fixed spell group
// and one of the job names. Each finds its catalogue anew in the current
// scene at every count. Design mode only; main thread only.
#include "sun_vale/catalogues/CatalogueListSelecter.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

// The group names of a catalogue; `Source` reads them from the scene.
template <class Source> class CatalogueGroupsPVS : public CatalogueListSelecter
{
public:
    CatalogueGroupsPVS() : CatalogueListSelecter(false, false, false) {}

protected:
    void fill(Scene& scene, std::vector<std::string>& values) const override
    {
        Source::group_names(scene, values);
    }
};

// The item names, in list order, of the group named by `group_key` in the
// node at `holder_path` of the manager `manager_id`.
template <class Source> class CatalogueItemsPVS : public CatalogueListSelecter
{
public:
    CatalogueItemsPVS(const std::string& holder_path, const std::string& group_key, std::string manager_id,
                      bool option1, bool option2)
        : CatalogueListSelecter(option1, option2, option2), holder_path_(holder_path), group_key_(group_key),
          manager_id_(std::move(manager_id))
    {
    }

protected:
    void fill(Scene& scene, std::vector<std::string>& values) const override
    {
        Source::item_names(scene, read_node_text(holder_path_, group_key_, manager_id_), values);
    }

private:
    std::string holder_path_;
    std::string group_key_;
    std::string manager_id_;
};

struct ClothingPickSource;
struct FoodPickSource;
struct FurniturePickSource;
struct GoodsPickSource;
struct PetPickSource;
struct SkillCoursePickSource;
struct SpellPickSource;
struct VehiclePickSource;
struct PerformancePickSource;

#define SUN_VALE_CATALOGUE_SOURCE(Source)                                                                    \
    struct Source                                                                                            \
    {                                                                                                        \
        static void group_names(Scene& scene, std::vector<std::string>& values);                             \
        static void item_names(Scene& scene, const std::string& group, std::vector<std::string>& values);    \
    }
SUN_VALE_CATALOGUE_SOURCE(ClothingPickSource);
SUN_VALE_CATALOGUE_SOURCE(FoodPickSource);
SUN_VALE_CATALOGUE_SOURCE(FurniturePickSource);
SUN_VALE_CATALOGUE_SOURCE(GoodsPickSource);
SUN_VALE_CATALOGUE_SOURCE(PetPickSource);
SUN_VALE_CATALOGUE_SOURCE(SkillCoursePickSource);
SUN_VALE_CATALOGUE_SOURCE(SpellPickSource);
SUN_VALE_CATALOGUE_SOURCE(VehiclePickSource);
SUN_VALE_CATALOGUE_SOURCE(PerformancePickSource);
#undef SUN_VALE_CATALOGUE_SOURCE

using ClothingGroupsPVS = CatalogueGroupsPVS<ClothingPickSource>;
using ClothingPVS = CatalogueItemsPVS<ClothingPickSource>;
using FoodGroupsPVS = CatalogueGroupsPVS<FoodPickSource>;
using FoodPVS = CatalogueItemsPVS<FoodPickSource>;
using FurnitureGroupsPVS = CatalogueGroupsPVS<FurniturePickSource>;
using FurniturePVS = CatalogueItemsPVS<FurniturePickSource>;
using GoodsGroupsPVS = CatalogueGroupsPVS<GoodsPickSource>;
using GoodsPVS = CatalogueItemsPVS<GoodsPickSource>;
using PetGroupsPVS = CatalogueGroupsPVS<PetPickSource>;
using PetPVS = CatalogueItemsPVS<PetPickSource>;
using SkillCourseGroupsPVS = CatalogueGroupsPVS<SkillCoursePickSource>;
using SkillCoursePVS = CatalogueItemsPVS<SkillCoursePickSource>;
using SpellGroupsPVS = CatalogueGroupsPVS<SpellPickSource>;
using SpellPVS = CatalogueItemsPVS<SpellPickSource>;
using VehicleGroupsPVS = CatalogueGroupsPVS<VehiclePickSource>;
using VehiclesPVS = CatalogueItemsPVS<VehiclePickSource>;
// Through the performances catalogue's virtual look-ups (both layers).
using PerformanceGroupsPVS = CatalogueGroupsPVS<PerformancePickSource>;
using PerformancePVS = CatalogueItemsPVS<PerformancePickSource>;

// The spells of one group fixed at creation.
class SpellsByGroupPVS : public CatalogueListSelecter
{
public:
    explicit SpellsByGroupPVS(const std::string& group)
        : CatalogueListSelecter(false, true, true), group_(group)
    {
    }

protected:
    void fill(Scene& scene, std::vector<std::string>& values) const override;

private:
    std::string group_;
};

// The jobs catalogue's job names.
class JobNamesPVS : public CatalogueListSelecter
{
public:
    JobNamesPVS() : CatalogueListSelecter(false, false, false) {}

protected:
    void fill(Scene& scene, std::vector<std::string>& values) const override;
};

boost::shared_ptr<ClothingGroupsPVS> make_clothing_groups_pvs();
boost::shared_ptr<ClothingPVS> make_clothing_pvs(const std::string& holder_path, const std::string& group_key,
                                                 std::string manager_id, bool option1, bool option2);
boost::shared_ptr<FoodGroupsPVS> make_food_groups_pvs();
// The food and spell item pickers answer false to every flag.
boost::shared_ptr<FoodPVS> make_food_pvs(const std::string& holder_path, const std::string& group_key,
                                         std::string manager_id);
boost::shared_ptr<FurnitureGroupsPVS> make_furniture_groups_pvs();
boost::shared_ptr<FurniturePVS> make_furniture_pvs(const std::string& holder_path,
                                                   const std::string& group_key, std::string manager_id,
                                                   bool option1, bool option2);
boost::shared_ptr<GoodsGroupsPVS> make_goods_groups_pvs();
boost::shared_ptr<GoodsPVS> make_goods_pvs(const std::string& holder_path, const std::string& group_key,
                                           std::string manager_id, bool option1, bool option2);
boost::shared_ptr<PetGroupsPVS> make_pet_groups_pvs();
boost::shared_ptr<PetPVS> make_pet_pvs(const std::string& holder_path, const std::string& group_key,
                                       std::string manager_id, bool option1, bool option2);
boost::shared_ptr<SkillCourseGroupsPVS> make_skill_course_groups_pvs();
boost::shared_ptr<SkillCoursePVS> make_skill_course_pvs(const std::string& holder_path,
                                                        const std::string& group_key, std::string manager_id,
                                                        bool option1, bool option2);
boost::shared_ptr<SpellGroupsPVS> make_spell_groups_pvs();
boost::shared_ptr<SpellPVS> make_spell_pvs(const std::string& holder_path, const std::string& group_key,
                                           std::string manager_id);
boost::shared_ptr<SpellsByGroupPVS> make_spells_by_group_pvs(const std::string& group);
boost::shared_ptr<VehicleGroupsPVS> make_vehicle_groups_pvs();
boost::shared_ptr<VehiclesPVS> make_vehicles_pvs(const std::string& holder_path, const std::string& group_key,
                                                 std::string manager_id, bool option1, bool option2);
boost::shared_ptr<PerformanceGroupsPVS> make_performance_groups_pvs();
boost::shared_ptr<PerformancePVS> make_performance_pvs(const std::string& holder_path,
                                                       const std::string& group_key, std::string manager_id,
                                                       bool option1, bool option2);
boost::shared_ptr<JobNamesPVS> make_job_names_pvs();

} // namespace orvel::kiln_game::sun_vale

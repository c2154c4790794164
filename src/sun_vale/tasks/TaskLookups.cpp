#include "sun_vale/tasks/TaskLookups.h"

#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/HomeUpgradeSceneObject.h"
#include "sun_vale/hero/InventorySceneObject.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::sun_vale {

namespace {

template <class Interface, class Member> const Interface* offered(const boost::shared_ptr<Member>& member)
{
    return dynamic_cast<const Interface*>(member.get());
}

} // namespace

const TaskHero* find_task_hero(const Scene& scene)
{
    return offered<TaskHero>(scene.hero);
}

const ItemCatalogue* find_clothings(const Scene& scene)
{
    return offered<ItemCatalogue>(scene.clothings);
}

const ItemCatalogue* find_furnitures(const Scene& scene)
{
    return offered<ItemCatalogue>(scene.furnitures);
}

const ItemCatalogue* find_pets(const Scene& scene)
{
    return offered<ItemCatalogue>(scene.pets);
}

const ItemCatalogue* find_goods(const Scene& scene)
{
    return offered<ItemCatalogue>(scene.goods);
}

const ItemCatalogue* find_vehicles(const Scene& scene)
{
    return offered<ItemCatalogue>(scene.vehicles);
}

const SpellCatalogue* find_spells(const Scene& scene)
{
    return offered<SpellCatalogue>(scene.spells);
}

const CourseCatalogue* find_skill_courses(const Scene& scene)
{
    return offered<CourseCatalogue>(scene.skill_courses);
}

const JobCatalogue* find_jobs(const Scene& scene)
{
    return offered<JobCatalogue>(scene.jobs);
}

const InventoryCounts* find_inventory(const Scene& scene)
{
    return offered<InventoryCounts>(scene.inventory);
}

const DuelStanding* find_duel_standing(const Scene& scene)
{
    return offered<DuelStanding>(scene.duel_opponents);
}

CharacterNames* find_character_names(Scene& scene)
{
    return dynamic_cast<CharacterNames*>(&scene);
}

const HomeLevel* find_home_level(const Scene& scene)
{
    if (!scene.home_upgrade)
        return nullptr;
    return &dynamic_cast<const HomeLevel&>(*scene.home_upgrade);
}

} // namespace orvel::kiln_game::sun_vale

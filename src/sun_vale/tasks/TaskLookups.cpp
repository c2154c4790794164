#include "sun_vale/tasks/TaskLookups.h"

#include "sun_vale/duel/DuelOpponentsSceneObject.h"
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

const InventoryCounts* find_inventory(const Scene& scene)
{
    return offered<InventoryCounts>(scene.inventory);
}

const DuelStanding* find_duel_standing(const Scene& scene)
{
    return offered<DuelStanding>(scene.duel_opponents);
}

const DuelWindow* find_duel_window(const Scene& scene)
{
    return offered<DuelWindow>(scene.duel_opponents);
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

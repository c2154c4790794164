/*
 * Finds the small interfaces that tasks read by cross-casting the scene's member objects, or the
 * scene itself for character names.
 */
#include "sun_vale/tasks/TaskLookups.h"

#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/hero/HomeUpgradeSceneObject.h"
#include "sun_vale/hero/InventorySceneObject.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::sun_vale {

namespace {

template <class Interface, class Member> const Interface* offered(const boost::shared_ptr<Member>& member)
{
    // Casting a null pointer gives null, so an empty member and an object without the interface
    // end the same way.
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

std::wstring character_display_name(Scene& scene, const std::string& key)
{
    std::wstring name;
    // A scene with its own names is asked alone; its generator isn't consulted even when the name
    // comes back empty.
    if (auto* names = dynamic_cast<CharacterNames*>(&scene))
        name = names->display_name(key);
    else
        name = scene.character_generator.part_lists(key);
    return name.empty() ? std::wstring(key.begin(), key.end()) : name;
}

const HomeLevel* find_home_level(const Scene& scene)
{
    if (!scene.home_upgrade)
        return nullptr;
    // A reference cast, unlike the pointer casts above: a wrong kind of catalogue throws instead
    // of passing for a missing one.
    return &dynamic_cast<const HomeLevel&>(*scene.home_upgrade);
}

} // namespace orvel::kiln_game::sun_vale

/*
 * Keeps the house's upgrade progress and its two layered pictures for one scene. activate binds
 * the repair parts and the current level's items to property lists and starts listening for
 * actions; on_ready then builds the pictures. buy_item advances the level once the whole list is
 * bought and binds the next list through load_upgrade_items. deactivate drops bindings and
 * pictures but leaves level, bought_items and enabled_functions, which write and read carry across
 * saves.
 */
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

#include <typeinfo>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<SVHomeUpgradeSceneObject, 2>
    sv_home_upgrade_registration("class orvel::kiln_game::sun_vale::SVHomeUpgradeSceneObject");

// Used both to register the callback and to check the id in on_action, so the two cannot drift
// apart.
const logic::ActionId home_upgrade_custom_action_id("custom_action");

// Empty while the object is in no scene; the paths built from it then simply lack the scene part.
std::string home_upgrade_scene_name(const SceneObject& object)
{
    const logic::BaseScene* town = object.scene();
    return town ? town->name() : std::string();
}

} // namespace

SVHomeUpgradeSceneObject::SVHomeUpgradeSceneObject() = default;

SVHomeUpgradeSceneObject::~SVHomeUpgradeSceneObject()
{
    // The registered callback captures this, so the registrator goes before any member is
    // destroyed.
    registrator.reset();
}

void SVHomeUpgradeSceneObject::activate()
{
    HomeUpgradeSceneObject::activate();
    set_ready_pending(true);
    const std::string scene_name = home_upgrade_scene_name(*this);
    // Bound once per activation, unlike the upgrade items, because its path does not depend on the
    // level.
    repair_holder = HolderPtr(new orvel::kiln::KilnPropertyHolder(home_repair_path(scene_name), scene_name));
    listen_list(*repair_holder, "repair_part_names", [this](const std::string& list) { set_repair_part_names(list); });
    // Uses level as it stands now. read only stores the level and binds nothing, so a restored
    // level gets its items when this runs after the read.
    load_upgrade_items();
    // Without a dispatcher the object still works, but no action reaches on_action.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        registrator->register_action(home_upgrade_custom_action_id,
                                     [this](const logic::BaseAction& action) { on_action(action); });
    }
}

void SVHomeUpgradeSceneObject::deactivate()
{
    HomeUpgradeSceneObject::deactivate();
    set_ready_pending(false);
    registrator.reset();
    home_image.release();
    kitchen_image.release();
    // The items go before items_holder because each one owns a child holder made from it.
    item_names.clear();
    items.clear();
    items_holder.reset();
    repair_holder.reset();
}

void SVHomeUpgradeSceneObject::on_ready()
{
    const std::string scene_name = home_upgrade_scene_name(*this);
    SceneResourcesImageLoader loader(object_scene_resources(*this));
    const std::string folder = "data/game/levels/" + scene_name + "/character/home";
    // The pictures are created on each call, since deactivate releases them.
    home_image.create(folder, "home", "home", &loader);
    kitchen_image.create(folder, "kitchen", "home", &loader);
    // The starting sets are chosen once in the object's life. The flag is saved with the pictures,
    // so a loaded game or a second activation keeps the furniture as it was instead of returning
    // to the bare room.
    if (initialised)
        return;
    initialised = true;
    for (const char* part : {"back", "landscape", "okno", "stena", "pol"})
        home_image.set_part_set(part, 0);
    // One past the last set: the table and the sofa start off the picture
    // until the hero buys them.
    for (const char* part : {"stol", "divan"})
        home_image.set_part_set(part, home_image.part_set_count(part));
    kitchen_image.set_part_set("back", 0);
}

// Replaces the whole item list with that of the current level. The old items are dropped first,
// while the holder they were made from still exists. bought_items is left alone, so a reload
// within a level keeps its purchases.
void SVHomeUpgradeSceneObject::load_upgrade_items()
{
    item_names.clear();
    items.clear();
    const std::string scene_name = home_upgrade_scene_name(*this);
    items_holder =
        HolderPtr(new orvel::kiln::KilnPropertyHolder(home_upgrade_level_path(scene_name, level), scene_name));
    listen_list(*items_holder, "upgrade_items", [this](const std::string& list) { set_upgrade_items(list); });
}

void SVHomeUpgradeSceneObject::set_upgrade_items(const std::string& list)
{
    item_names.clear();
    items.clear();
    // The items bind their prices to child nodes of this holder, so without it the list stays
    // empty.
    if (!items_holder)
        return;
    orvel::split_list(item_names, list);
    for (const std::string& name : item_names) {
        // Each item is allocated on its own, so the address of price given to the binding stays
        // valid when the map changes. A name listed twice appears twice in item_names, but items
        // keeps one entry, the later one.
        auto item = boost::make_shared<UpgradeItemDataProp>();
        item->name = name;
        item->holder = make_child_holder(*items_holder, name);
        bind_float(*item->holder, "price", item->price);
        items[name] = item;
    }
}

void SVHomeUpgradeSceneObject::set_repair_part_names(const std::string& list)
{
    repair_part_names.clear();
    orvel::split_list(repair_part_names, list);
}

// A level that lists no items can never be completed here, because no name gets past the first
// check.
bool SVHomeUpgradeSceneObject::buy_item(const std::string& name)
{
    if (items.find(name) == items.end())
        return false;
    // A set, so buying the same item again does not count twice. With three items listed, the
    // second different purchase gives 2 against 3 and returns false; the third gives 3 against 3,
    // and level 0 becomes 1.
    bought_items.insert(name);
    if (bought_items.size() != items.size())
        return false;
    // Cleared before the next level is bound, so that its count starts from nothing.
    bought_items.clear();
    ++level;
    load_upgrade_items();
    return true;
}

// The items map owns the result, so do not keep the pointer across load_upgrade_items,
// set_upgrade_items or a buy_item that returns true.
SVHomeUpgradeSceneObject::UpgradeItemDataProp* SVHomeUpgradeSceneObject::find_item(const std::string& name)
{
    const auto found = items.find(name);
    return found == items.end() ? nullptr : found->second.get();
}

void SVHomeUpgradeSceneObject::on_action(const logic::BaseAction& action)
{
    if (action.id != home_upgrade_custom_action_id)
        return;
    // The cast is unchecked and relies on the id test above.
    const NamedProperties& custom = static_cast<const CustomAction&>(action).properties;
    if (custom.name != "enable_home_function")
        return;
    std::string name;
    // A missing or empty name is ignored, and enabling a function twice has no further effect.
    if (custom.get_value("name", name) && !name.empty())
        enabled_functions.insert(name);
}

// The order and widths here must match read field by field, as nothing in the stream marks where a
// field begins.
void SVHomeUpgradeSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(level);
    orvel::io::write_string_set(stream, bought_items);
    home_image.write(stream);
    kitchen_image.write(stream);
    stream.write_bool(initialised);
    orvel::io::write_string_set(stream, enabled_functions);
}

void SVHomeUpgradeSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    std::int32_t ignored = 0;
    stream.read_raw32(ignored);
    stream.read_raw32(level);
    orvel::io::read_string_set(stream, bought_items);
    home_image.read(stream);
    kitchen_image.read(stream);
    stream.read_bool(initialised);
    // Version 0 data ends before this set, so reading it would run past the object's block;
    // enabled_functions then keeps what it held.
    if (version >= 1)
        orvel::io::read_string_set(stream, enabled_functions);
}

std::uint32_t SVHomeUpgradeSceneObject::current_level() const
{
    // Casting a negative level directly would wrap: -1 would become 4294967295 and look like a
    // very high level.
    return level < 0 ? 0u : static_cast<std::uint32_t>(level);
}

// An empty pointer throws too, since the cast of it also gives an empty result.
boost::shared_ptr<SVHomeUpgradeSceneObject> to_sv_home_upgrade(const boost::shared_ptr<HomeUpgradeSceneObject>& object)
{
    auto upgrade = boost::dynamic_pointer_cast<SVHomeUpgradeSceneObject>(object);
    if (!upgrade)
        throw std::bad_cast();
    return upgrade;
}

} // namespace orvel::kiln_game::sun_vale

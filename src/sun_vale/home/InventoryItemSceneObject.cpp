/*
 * Holds one inventory item, runs its action blocks when it is used, finds its picture and saves it
 * all. The blocks are dispatched as they are, except for a potion, whose blocks are first copied
 * and rescaled by the hero's bonus. Several items can hold pointers to the same blocks, so a
 * change to a block must be made on a copy, or it would reach the other items and add up with each
 * use.
 */
#include "sun_vale/home/InventoryItemSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/common/NamedProperties.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

#include <cstdio>
#include <cstdlib>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<InventoryItemSceneObject, 2>
    inventory_item_registration("class orvel::kiln_game::sun_vale::InventoryItemSceneObject");

const logic::ActionId item_stat_effect_id("get_stat_param_effect");

std::string item_two_decimals(float value)
{
    char text[64];
    // The largest float has 39 digits before the point, so with sign, point and two decimals 43
    // characters fit the buffer.
    std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(value));
    return text;
}

} // namespace

InventoryItemSceneObject::InventoryItemSceneObject() = default;

InventoryItemSceneObject::InventoryItemSceneObject(const std::string& item_name, const std::string& item_slot_name)
    : name(item_name), slot_name(item_slot_name)
{
}

InventoryItemSceneObject::~InventoryItemSceneObject() = default;

void InventoryItemSceneObject::assign_use_actions(const ActionVector& actions)
{
    use_actions = actions;
}

void InventoryItemSceneObject::use()
{
    // The town is null when the item has no scene or one of another kind, so the hero, dispatcher
    // and sound steps below are each guarded.
    auto* town = dynamic_cast<Scene*>(scene());
    if (name.find("potion") == std::string::npos) {
        dispatch_custom_actions(use_actions, town);
        return;
    }
    // The blocks are shared by every item of one request (and reused on each
    // use): the discipline factor goes into copies, so each use scales the
    // stored value exactly once.
    ActionVector actions;
    actions.reserve(use_actions.size());
    // Null entries are carried over as null, so the copy keeps the length and order of the stored
    // list.
    for (const ActionRecord& block : use_actions)
        actions.push_back(block ? boost::make_shared<NamedProperties>(*block) : block);
    // Without a town or a hero the factor is 1: the values keep their size but are still rewritten
    // with two decimals.
    const float factor =
        town && town->hero ? town->hero->skill_bonus_factor("discipline", "items_max_percent") : 1.0f;
    logic::ActionDispatcher* dispatcher = town ? find_scene_dispatcher(*town) : nullptr;
    for (const ActionRecord& block : actions) {
        if (!block || block->name != "change_skills")
            continue;
        std::string stat;
        std::string value;
        // A block that lacks either parameter, or names another stat, stays in the list and is
        // dispatched unscaled.
        if (!block->get_value("name", stat) || !block->get_value("value", value))
            continue;
        if (stat != "magic_units" && stat != "morale")
            continue;
        // A stored "10" with factor 1.25 becomes "12.50"; text that is not a number counts as 0
        // and becomes "0.00".
        block->set_value("value", item_two_decimals(static_cast<float>(std::atof(value.c_str())) * factor));
        // The effect event goes out ahead of the blocks that change the stat, since those are
        // dispatched only after the loop.
        if (dispatcher)
            dispatcher->dispatch(GetStatParamEffectEvent(item_stat_effect_id, stat));
    }
    if (town)
        play_sound("inventory_item_selected_potion", *town, false);
    dispatch_custom_actions(actions, town);
}

boost::shared_ptr<SceneObjectRenderableInterface> InventoryItemSceneObject::create_renderable()
{
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
    if (!resources)
        return {};
    const std::string resource = "inventory_items/" + name;
    if (const boost::shared_ptr<Kiln::Image> image = resources->image(resource))
        return boost::make_shared<ImageSceneObjectRenderable>(image);
    if (const auto animation = resources->animation(resource))
        return boost::make_shared<A3dSceneObjectRenderable>(animation);
    return {};
}

void InventoryItemSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    SceneObject::write(stream);
    stream.write_string(name);
    stream.write_string(slot_name);
    stream.write_raw32(static_cast<std::int32_t>(use_actions.size()));
    // Null entries go through the writer too, so the number of entries matches the count written
    // before them.
    for (const ActionRecord& block : use_actions)
        write_named_properties_ptr(stream, block);
}

void InventoryItemSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    SceneObject::read(stream);
    stream.read_string(name);
    stream.read_string(slot_name);
    use_actions.clear();
    // Blocks are added as they are read: a damaged count ends with the stream.
    const std::int32_t count = stream.read_count();
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        ActionRecord block;
        read_named_properties_ptr(stream, block);
        // A block during which the stream failed is dropped rather than kept half read.
        if (!stream.good())
            break;
        use_actions.push_back(block);
    }
}

} // namespace orvel::kiln_game::sun_vale

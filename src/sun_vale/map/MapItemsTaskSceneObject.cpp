/*
 * Keeps the set of item names still to be collected and completes when it runs empty. The first
 * update that finds the task active reads the names from the properties and shows the items; from
 * then on on_items_action() shrinks the set as items are taken, and text() words the task from
 * what is left. The set is saved together with initialised_, so a loaded task goes on with the
 * remaining names instead of reading the full list again.
 */
#include "sun_vale/map/MapItemsTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"
#include "orvel/TextParams.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/map/MapItemSceneObject.h"
#include "sun_vale/map/MapTaskIo.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

#include <algorithm>
#include <cctype>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<MapItemsTaskSceneObject, 2>
    map_items_task_scene_object_registration("class orvel::kiln_game::sun_vale::MapItemsTaskSceneObject");

const logic::ActionId map_items_taked_id("map_item_taked");
const logic::ActionId map_items_pre_term_id("opponents_pre_term_complete");
const logic::ActionId map_items_cheat_id("cheat_tasks_complete");

} // namespace

// Scans back over the digits, then drops one "_" if something stands before it. For "apple_12" the
// end moves from 8 to 6 and then to 5, giving "apple"; for "_7" it stops at 1 and the "_" stays.
std::string map_item_stem(const std::string& name)
{
    std::size_t end = name.size();
    // The cast is needed because std::isdigit is undefined for negative values, which a plain char
    // outside ASCII can have.
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    if (end == name.size() || end == 0)
        return name;
    if (name[end - 1] == '_' && end > 1)
        --end;
    return name.substr(0, end);
}

MapItemsTaskSceneObject::~MapItemsTaskSceneObject() = default;

void MapItemsTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    BaseTaskSceneObject::write(stream);
    stream.write_bool(initialised_);
    orvel::io::write_string_set(stream, items_);
}

void MapItemsTaskSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    BaseTaskSceneObject::read(stream);
    stream.read_bool(initialised_);
    // The old single string has to be read although it is not used, so that the stream stands at
    // the end of this block for whatever follows.
    if (version >= 1) {
        read_map_task_names(stream, items_);
    } else {
        std::string dropped;
        stream.read_string(dropped);
        items_.clear();
    }
}

void MapItemsTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        for (const logic::ActionId& id : {map_items_taked_id, map_items_pre_term_id, map_items_cheat_id})
            kind_registrator_->register_action(id,
                                               [this](const logic::BaseAction& action) { on_items_action(action); });
}

void MapItemsTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void MapItemsTaskSceneObject::on_update(float seconds)
{
    BaseTaskSceneObject::on_update(seconds);
    // The flag stays down while the task is inactive or has no holder, so the set-up is put off to
    // a later update, not lost.
    if (initialised_ || !is_active() || !holder())
        return;
    initialised_ = true;
    items_ = split_name_set(holder()->value("items_name", std::string()));
    // One item found is enough to keep the task open. An empty list finds nothing and so completes
    // here.
    if (!show_items(true))
        set_complete(true);
}

// Returns the first map item with the name, or null without a scene or a match; objects of other
// types that share the name are passed over.
boost::shared_ptr<MapItemSceneObject> MapItemsTaskSceneObject::find_map_item(const std::string& name) const
{
    const Scene* town = task_scene();
    if (!town)
        return {};
    for (const logic::BaseScene::Entry& entry : town->objects())
        if (auto item = boost::dynamic_pointer_cast<MapItemSceneObject>(entry))
            if (item->name() == name)
                return item;
    return {};
}

bool MapItemsTaskSceneObject::show_items(bool visible)
{
    bool found = false;
    for (const std::string& name : items_)
        if (const boost::shared_ptr<MapItemSceneObject> item = find_map_item(name)) {
            item->set_visible(visible);
            found = true;
        }
    return found;
}

void MapItemsTaskSceneObject::on_items_action(const logic::BaseAction& action)
{
    if (action.id == map_items_taked_id) {
        if (const Scene* town = task_scene())
            play_sound("map_item_taked", *town, false);
        // Erasing a name that is not listed changes nothing, so picking up a foreign item plays
        // the sound but leaves the count as it was.
        items_.erase(static_cast<const NameAction&>(action).name);
        if (items_.empty())
            set_complete(true);
    } else if (action.id == map_items_pre_term_id) {
        // Hides what is left without completing; a finished task leaves the items as they are.
        if (!is_complete())
            show_items(false);
    } else if (action.id == map_items_cheat_id) {
        if (is_complete())
            return;
        show_items(false);
        set_complete(true);
    }
}

// Copies in the set's sorted order and never resizes out, so the caller sizes it beforehand. With
// n 5, three names and room for two, two are written; places beyond the count keep their old
// contents.
void MapItemsTaskSceneObject::copy_items(std::size_t n, std::vector<std::string>& out) const
{
    const std::size_t count = std::min({n, items_.size(), out.size()});
    auto name = items_.begin();
    for (std::size_t i = 0; i < count; ++i, ++name)
        out[i] = *name;
}

std::wstring MapItemsTaskSceneObject::text() const
{
    // Besides choosing the general text, this test protects the *items_.begin() below, which needs
    // a non-empty set.
    if (items_.empty())
        return task_text("root/tasks/@map_items");
    orvel::TextParams params;
    params.set_uint(L"%count%", static_cast<std::uint32_t>(items_.size()));
    // The first name in sorted order picks the wording for the whole list: "apple_1" and "apple_2"
    // use "root/tasks/@map_items_apple" with a %count% of 2.
    return task_formatted_text("root/tasks/@map_items_" + map_item_stem(*items_.begin()), params);
}

std::wstring MapItemsTaskSceneObject::help_text() const
{
    // A missing holder and an empty "helper_path" both lead to the common help text.
    const std::string path = holder() ? holder()->value("helper_path", std::string()) : std::string();
    return task_text(path.empty() ? std::string("root/messages/@map_items_task_help") : path);
}

} // namespace orvel::kiln_game::sun_vale

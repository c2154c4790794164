/*
 * Keeps the progress of a hidden-object search as two name sets, the wanted items and the found
 * ones. activate() fills the wanted set and the place names from the property holder, while the
 * found set lives in the stored block and grows through item_found(). A caller is expected to ask
 * is_item_wanted() first and then report the item, and that report is where this kind completes
 * itself.
 */
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<HOSTaskSceneObject, 2>
    hos_task_scene_object_registration("class orvel::kiln_game::sun_vale::HOSTaskSceneObject");

} // namespace

HOSTaskSceneObject::~HOSTaskSceneObject() = default;

void HOSTaskSceneObject::write(orvel::io::OStream& stream) const
{
    // The order is version, base block, found items, and read() takes them back in the same order;
    // changing one side alone would misalign all that follows in the stream.
    stream.write_raw32(std::int32_t{0});
    BaseTaskSceneObject::write(stream);
    orvel::io::write_string_set(stream, found_items_);
}

void HOSTaskSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    BaseTaskSceneObject::read(stream);
    // A failed base block ends the read here, so the found items from before the call survive.
    if (!stream.good())
        return;
    // Read into a set of its own: the reader grows it entry by entry, so a
    // count beyond the bytes left fails the stream, and the found items stay
    // as they were.
    std::set<std::string> found;
    orvel::io::read_string_set(stream, found);
    if (stream.good())
        found_items_ = std::move(found);
}

void HOSTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("interior_name", std::string(), make_value_updater(&interior_name_));
    holder()->value("building_name", std::string(), make_value_updater(&building_name_));
    holder()->value("after_complete_character", std::string(),
                    make_value_updater(&after_complete_character_));
    holder()->value("after_interior_name", std::string(), make_value_updater(&after_interior_name_));
    // The property is one string, so it goes through a lambda that splits it and replaces the
    // whole set; the found items are not touched.
    holder()->value("items", std::string(),
                    orvel::properties::make_property_value_updater<const std::string&>(
                        [this](const std::string& text) { items_ = split_name_set(text); }));
    holder()->bool_value("marker_visible", true, make_value_updater(&marker_visible_));
    offer_picker("building_name", CataloguePicker::buildings);
    kind_registrator_ = make_registrator();
}

void HOSTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

bool HOSTaskSceneObject::is_item_wanted(const std::string& item) const
{
    return items_.count(item) != 0 && found_items_.count(item) == 0;
}

// A set ignores repeats, so reporting the same item twice does not advance the count. Sizes are
// compared, not contents, which is why callers must report wanted items only: with three items
// listed, the third distinct name completes the task.
void HOSTaskSceneObject::item_found(const std::string& item)
{
    found_items_.insert(item);
    if (found_items_.size() == items_.size())
        set_complete(true);
}

std::wstring HOSTaskSceneObject::text() const
{
    return task_formatted_text("root/tasks/@hos", orvel::TextParams());
}

} // namespace orvel::kiln_game::sun_vale

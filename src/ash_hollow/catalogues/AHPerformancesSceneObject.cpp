/*
 * Keeps a list of performance names per group together with the name selected in each, and stores
 * both. The lists are built from the catalogue when first asked for, and read also accepts the
 * older layouts.
 */
#include "ash_hollow/catalogues/AHPerformancesSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/StreamContainers.h"
#include "sun_vale/catalogues/CatalogueIo.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHPerformancesSceneObject, 3>
    ah_performances_scene_object_registration("class orvel::kiln_game::ash_hollow::AHPerformancesSceneObject");

} // namespace

AHPerformancesSceneObject::~AHPerformancesSceneObject() = default;

// An empty list counts as not yet made, so a group without items is looked up again on each call.
// Null records are skipped, so the list can be shorter than the group's count.
const std::vector<std::string>& AHPerformancesSceneObject::todays_performances(const std::string& group)
{
    std::vector<std::string>& list = todays_lists_[group];
    if (!list.empty())
        return list;
    const unsigned count = group_item_count(group);
    for (unsigned i = 0; i < count; ++i)
        if (const PerformanceDataProp* record = item_at(group, i))
            list.push_back(record->name);
    return list;
}

std::string AHPerformancesSceneObject::selected_item(const std::string& group) const
{
    const auto found = selected_items.find(group);
    return found == selected_items.end() ? std::string() : found->second;
}

// read takes the fields in this same order, so a change here needs a new version there.
void AHPerformancesSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_raw32(std::int32_t{0});
    write_todays_lists(stream);
    orvel::io::write_string_map(stream, selected_items);
}

void AHPerformancesSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    std::int32_t reserved = 0;
    stream.read_raw32(reserved);
    if (version >= 2) {
        read_todays_lists(stream);
    } else {
        // One list of an unknown group: the group's own list is made again.
        todays_lists_.clear();
        std::vector<std::string> single;
        // Read and dropped, to move the stream on to the selected items behind it.
        sun_vale::read_name_list(stream, single);
    }
    // Cleared before the version test, so a version 0 block, which has no selections, leaves none
    // from before.
    selected_items.clear();
    if (version >= 1 && stream.good())
        orvel::io::read_string_map(stream, selected_items);
}

} // namespace orvel::kiln_game::ash_hollow

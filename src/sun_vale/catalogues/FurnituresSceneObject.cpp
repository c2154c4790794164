/*
 * Ties furniture records to a scene's properties and keeps the state that outlives them: what is
 * owned, what was bought once and what stands in each sub group. add_owned and remove_owned are
 * the pair that keeps the hero's skills in step with owned_items, so ownership changes during play
 * have to go through them. Loading fills the sets directly and leaves the hero alone. The default
 * set-up at the end uses the same add path, then records the placement itself.
 */
#include "sun_vale/catalogues/FurnituresSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/app/LayerLogChannels.h"
#include "sun_vale/hero/HeroView.h"
#include "sun_vale/catalogues/CatalogueState.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"

#include <iomanip>
#include <set>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<FurnituresSceneObject, 2>
    furnitures_scene_object_registration("class orvel::kiln_game::sun_vale::FurnituresSceneObject");

using FurnitureData = FurnituresSceneObject::FurnitureDataProp;

void bind_furniture(const FurnituresSceneObject::FurniturePtr& record,
                    const FurnituresSceneObject::GroupData& /*group*/)
{
    orvel::kiln::KilnPropertyHolder& holder = *record->holder;
    bind_string(holder, "sub_group", record->sub_group);
    bind_float(holder, "price", record->price);
    bind_float(holder, "morale", record->morale);
    bind_float(holder, "magic", record->magic);
    bind_bool(holder, "buy_once", record->buy_once);
    bind_bool(holder, "inventory", record->inventory);
    // The two skill lists are read alike but kept apart: "skills" is what owning a piece gives the
    // hero, while "skills_sleep" plays no part in add_owned or remove_owned.
    listen_record_list(holder, "skills", record, [](FurnitureData& furniture, const std::string& text) {
        read_listed_values(text, holder_path(*furniture.holder) + "/skills", furniture.holder->manager_id(),
                           furniture.skills);
    });
    listen_record_list(holder, "skills_sleep", record, [](FurnitureData& furniture, const std::string& text) {
        read_listed_values(text, holder_path(*furniture.holder) + "/skills_sleep",
                           furniture.holder->manager_id(), furniture.skills_sleep);
    });
    offer_skills_picker(holder, "skills", false, true);
    offer_skills_picker(holder, "skills_sleep", false, true);
}

// One line on the catalogue's channel, ended with a line end and a flush.
template <class Write> void log_furnitures(Write write)
{
    orvel::LogMessage message = log_channels::furnitures().message();
    // With no stream the callable is not run, so the text is never built.
    if (!message.stream)
        return;
    write(*message.stream);
    *message.stream << std::endl;
}

} // namespace

FurnituresSceneObject::~FurnituresSceneObject() = default;

void FurnituresSceneObject::activate()
{
    SceneObject::activate();
    const std::string scene_name = scene() ? scene()->name() : std::string();
    // open() has to come first: the morale binding below dereferences catalogue_.holder.
    catalogue_.open(furnitures_path(scene_name), scene_name);
    catalogue_.listen_groups("furnitures", &bind_furniture);
    // Zeroed before binding, so that a bonus from an earlier activation is not the starting value
    // for this one.
    morale_bonus = 0.0f;
    bind_float(*catalogue_.holder, "morale_bonus", morale_bonus);
}

void FurnituresSceneObject::deactivate()
{
    SceneObject::deactivate();
    catalogue_.close();
}

bool FurnituresSceneObject::contains(const std::string& group, const std::string& id) const
{
    return set_contains(owned_items, group, id);
}

// Adds each skill amount to the hero, then marks the piece as owned. An unknown id or a piece
// already owned changes nothing, which is what keeps the skills from being added twice.
void FurnituresSceneObject::add_owned(const std::string& group, const std::string& id)
{
    const FurniturePtr record = find_item(group, id);
    if (!record || contains(group, id))
        return;
    // Without a hero view the piece still becomes owned, but no skills are added, and a later call
    // will not make up for it because contains() then returns true.
    if (HeroView* hero = hero_view(scene()))
        for (const auto& [skill, value] : record->skills)
            hero->change_param(skill, value, 0.0f);
    owned_items[group].insert(id);
}

// Mirrors add_owned with the sign turned: a skill of 3 that was passed as 3 is passed as -3 here.
// The contains() test keeps a piece that is not owned from lowering the hero's skills.
void FurnituresSceneObject::remove_owned(const std::string& group, const std::string& id)
{
    const FurniturePtr record = find_item(group, id);
    if (!record || !contains(group, id))
        return;
    if (HeroView* hero = hero_view(scene()))
        for (const auto& [skill, value] : record->skills)
            hero->change_param(skill, -value, 0.0f);
    set_enabled(owned_items, group, id, false);
}

std::string FurnituresSceneObject::placed_item(const std::string& sub_group) const
{
    const auto found = placed_items.find(sub_group);
    return found == placed_items.end() ? std::string() : found->second;
}

std::vector<std::string> FurnituresSceneObject::sub_groups(const std::string& group) const
{
    // The set both drops repeats and sorts: records in "table", "bed", "table" give "bed",
    // "table".
    std::set<std::string> found;
    const unsigned count = group_item_count(group);
    for (unsigned i = 0; i < count; ++i)
        if (const FurniturePtr record = item_at(group, i))
            found.insert(record->sub_group);
    return {found.begin(), found.end()};
}

std::vector<std::string> FurnituresSceneObject::items_of_sub_group(const std::string& group,
                                                                   const std::string& sub_group) const
{
    std::vector<std::string> ids;
    const unsigned count = group_item_count(group);
    for (unsigned i = 0; i < count; ++i)
        if (const FurniturePtr record = item_at(group, i); record && record->sub_group == sub_group)
            ids.push_back(record->name);
    return ids;
}

std::vector<FurnituresSceneObject::FurniturePtr> FurnituresSceneObject::owned_records() const
{
    std::vector<FurniturePtr> records;
    // Walks the catalogue and not owned_items, so an owned id that has no record in the present
    // catalogue is left out.
    for (const std::string& group : group_names()) {
        const unsigned count = group_item_count(group);
        for (unsigned i = 0; i < count; ++i)
            if (const FurniturePtr record = item_at(group, i); record && contains(group, record->name))
                records.push_back(record);
    }
    return records;
}

std::vector<std::string> FurnituresSceneObject::placed_items_of_group(const std::string& group) const
{
    // A sub group with nothing placed adds an empty string, so entry i always belongs to entry i
    // of sub_groups(group).
    std::vector<std::string> placed;
    for (const std::string& sub_group : sub_groups(group))
        placed.push_back(placed_item(sub_group));
    return placed;
}

void FurnituresSceneObject::write(orvel::io::OStream& stream) const
{
    // The order here is the file format: read() takes the parts back in the same order, and a new
    // part belongs at the end with a higher io_version.
    write_catalogue_header(stream, io_version);
    write_set_map(stream, owned_items);
    write_set_map(stream, bought_once_items);
    write_name_map(stream, placed_items);
}

void FurnituresSceneObject::read(orvel::io::IStream& stream)
{
    // Each part is read only if the block is new enough to hold it. A version 1 block, for
    // example, gives the owned and bought-once sets and leaves placed_items untouched.
    const std::int32_t version = read_catalogue_header(stream, io_version);
    read_set_map(stream, owned_items);
    if (version >= 1)
        read_set_map(stream, bought_once_items);
    if (version >= 2)
        read_name_map(stream, placed_items);
}

bool has_owned_items(const FurnituresSceneObject& catalogue, const std::string& group,
                     const std::vector<std::string>& ids, unsigned needed)
{
    // The first argument is a set map, which selects the overload that does the counting, so this
    // does not call itself.
    return has_owned_items(catalogue.owned_items, group, ids, needed);
}

// The default name depends on the sub group alone, and is read from the main scene whichever scene
// the catalogue belongs to. Sub groups without a name are skipped and keep whatever was placed
// there.
void set_default_furnitures(FurnituresSceneObject& catalogue, const std::string& manager_id)
{
    log_furnitures([](std::ostream& out) { out << "Set default furnitures"; });
    // Copies: adding a piece may run property listeners.
    const std::vector<std::string> group_names = catalogue.group_names();
    for (const std::string& group : group_names) {
        log_furnitures([&](std::ostream& out) { out << "Group name: " << group; });
        for (const std::string& sub_group : catalogue.sub_groups(group)) {
            std::string name;
            {
                // The inner block ends the holder as soon as the name is copied out, before the
                // hero or the catalogue state is touched.
                orvel::kiln::KilnPropertyHolder temporary(
                    scene_path("main") + "/default_furnitures/" + sub_group, manager_id);
                name = temporary.value("name", "");
            }
            if (name.empty())
                continue;
            catalogue.add_owned(group, name);
            // Runs even when add_owned did nothing, so a repeated run puts the default piece back
            // in its place although it adds no skills.
            catalogue.placed_items[sub_group] = name;
            log_furnitures([&](std::ostream& out) {
                // Pads the sub group to 15 characters so that the names line up: "bed" gets 12
                // spaces before it. Longer names are not cut.
                out << "Sub group: " << std::setw(15) << std::right << std::setfill(' ') << sub_group
                    << std::setw(0) << ", "
                    << "furniture name: " << name;
            });
        }
    }
}

} // namespace orvel::kiln_game::sun_vale

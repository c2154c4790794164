/*
 * Gathers a scene's vehicle records and answers the range of their speeds and fun factors.
 * Activation opens the catalogue and binds each record's fields to its property holder, and the
 * four range queries all pass through update_ranges(), which scans the groups only while a shared
 * flag is false. Activation, deactivation and an edited speed or fun factor clear that flag, so an
 * edit costs nothing until the next query. The selected items are the one thing saved here; the
 * vehicles come from the property files again.
 */
#include "sun_vale/catalogues/VehiclesSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/scene/ScenePaths.h"

#include <limits>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<VehiclesSceneObject, 2>
    vehicles_scene_object_registration("class orvel::kiln_game::sun_vale::VehiclesSceneObject");

using VehicleData = VehiclesSceneObject::VehicleDataProp;

// A float field whose edits also make the ranges stale.
void bind_ranged(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, float& field,
                 const boost::weak_ptr<bool>& ranges_valid)
{
    // The callback holds the flag weakly, so an edit delivered after the flag's owner is gone
    // finds nothing to clear.
    holder.float_value(key, field, orvel::properties::make_value_updater<float>(&field, [ranges_valid]() {
                           if (const boost::shared_ptr<bool> valid = ranges_valid.lock())
                               *valid = false;
                       }));
}

void bind_vehicle(const VehiclesSceneObject::VehiclePtr& record, const boost::weak_ptr<bool>& ranges_valid)
{
    orvel::kiln::KilnPropertyHolder& holder = *record->holder;
    bind_float(holder, "price", record->price);
    bind_ranged(holder, "speed", record->speed, ranges_valid);
    bind_ranged(holder, "fun_factor", record->fun_factor, ranges_valid);
    // The handler gets the text of the list and reads the values from the record's own "skills"
    // node, with the holder's manager.
    listen_record_list(holder, "skills", record, [](VehicleData& vehicle, const std::string& text) {
        read_listed_values(text, holder_path(*vehicle.holder) + "/skills", vehicle.holder->manager_id(),
                           vehicle.skills);
    });
    offer_skills_picker(holder, "skills", false, true);
}

} // namespace

// The flag starts false, so the first query scans.
VehiclesSceneObject::VehiclesSceneObject() : ranges_valid_(new bool(false)) {}

VehiclesSceneObject::~VehiclesSceneObject() = default;

void VehiclesSceneObject::activate()
{
    SceneObject::activate();
    const std::string scene_name = scene() ? scene()->name() : std::string();
    catalogue_.open(vehicles_path(scene_name), scene_name);
    const boost::weak_ptr<bool> ranges_valid = ranges_valid_;
    catalogue_.listen_groups("vehicles", [ranges_valid](const VehiclePtr& record, const GroupData&) {
        bind_vehicle(record, ranges_valid);
    });
    // New records: the ranges are read again.
    *ranges_valid_ = false;
    // Reset before binding, so that the bonus of an earlier activation does not linger.
    morale_bonus = 0.0f;
    bind_float(*catalogue_.holder, "morale_bonus", morale_bonus);
}

// The flag is cleared along with the catalogue, so that a later query does not answer with the
// ranges of vehicles already closed.
void VehiclesSceneObject::deactivate()
{
    SceneObject::deactivate();
    *ranges_valid_ = false;
    catalogue_.close();
}

std::string VehiclesSceneObject::selected_item(const std::string& group) const
{
    // Looked up with find, because operator[] would add an empty entry, which would then be saved.
    const auto found = selected_items.find(group);
    return found == selected_items.end() ? std::string() : found->second;
}

void VehiclesSceneObject::update_ranges()
{
    if (*ranges_valid_)
        return;
    // The bounds start crossed so that vehicles pull them apart: speeds of 80 and 120 end as a
    // minimum of 80 and a maximum of 120.
    max_speed_ = max_fun_factor_ = std::numeric_limits<float>::min();
    min_speed_ = min_fun_factor_ = std::numeric_limits<float>::max();
    *ranges_valid_ = true;
    for (const auto& [group_name, group] : groups()) {
        for (const auto& [name, vehicle] : group->items) {
            // Separate tests, not else branches, because one vehicle can set both ends: a single
            // vehicle of speed 100 is the slowest and the fastest.
            if (vehicle->speed > max_speed_)
                max_speed_ = vehicle->speed;
            if (vehicle->speed < min_speed_)
                min_speed_ = vehicle->speed;
            if (vehicle->fun_factor > max_fun_factor_)
                max_fun_factor_ = vehicle->fun_factor;
            if (vehicle->fun_factor < min_fun_factor_)
                min_fun_factor_ = vehicle->fun_factor;
        }
    }
}

float VehiclesSceneObject::min_speed()
{
    update_ranges();
    return min_speed_;
}

float VehiclesSceneObject::max_speed()
{
    update_ranges();
    return max_speed_;
}

float VehiclesSceneObject::min_fun_factor()
{
    update_ranges();
    return min_fun_factor_;
}

float VehiclesSceneObject::max_fun_factor()
{
    update_ranges();
    return max_fun_factor_;
}

void VehiclesSceneObject::write(orvel::io::OStream& stream) const
{
    write_catalogue_header(stream, io_version);
    write_name_map(stream, selected_items);
}

void VehiclesSceneObject::read(orvel::io::IStream& stream)
{
    // A version 0 block carries no selection, so selected_items stays as it was.
    const std::int32_t version = read_catalogue_header(stream, io_version);
    if (version >= 1)
        read_name_map(stream, selected_items);
}

} // namespace orvel::kiln_game::sun_vale

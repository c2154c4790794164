/*
 * Completes a task when the hero gets the wanted vehicle or one that costs at least as much.
 * activate() binds the wanted group and name, subscribes to vehicle purchases and then measures
 * the vehicle the hero has now. on_purchase() tries a direct match first and falls back to the
 * price comparison. Both paths share at_most_as_dear_as(), which looks both vehicles up in the
 * scene's catalogue.
 */
#include "sun_vale/tasks/purchases/BuyVehicleTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/hero/HeroView.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<BuyVehicleTaskSceneObject, 2>
    buy_vehicle_task_scene_object_registration("class orvel::kiln_game::sun_vale::BuyVehicleTaskSceneObject");

const logic::ActionId vehicle_buyed_action("vehicle_buyed");

} // namespace

BuyVehicleTaskSceneObject::~BuyVehicleTaskSceneObject() = default;

void BuyVehicleTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void BuyVehicleTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void BuyVehicleTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("vehicle_group", std::string(), make_value_updater(&vehicle_group_));
    holder()->value("vehicle_name", std::string(), make_value_updater(&vehicle_name_));
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        kind_registrator_->register_action(vehicle_buyed_action,
                                           [this](const logic::BaseAction& action) { on_purchase(action); });
    const Scene* town = task_scene();
    // Only a fully named vehicle can be compared with the hero's present one; an open group or
    // name leaves the task to on_purchase().
    if (is_complete() || !town || vehicle_group_.empty() || vehicle_name_.empty())
        return;
    if (const HeroView* hero = hero_view(town)) {
        // The hero's vehicle need not be the wanted one. The wanted one itself passes too, as
        // equal prices are enough.
        if (at_most_as_dear_as(hero->vehicle_group(), hero->vehicle_name()))
            set_complete(true);
    }
}

void BuyVehicleTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

// Tells whether the wanted vehicle costs no more than the given one. If the wanted one costs 500,
// a given one at 500 or 800 yields true and one at 300 yields false.
bool BuyVehicleTaskSceneObject::at_most_as_dear_as(const std::string& group, const std::string& name) const
{
    const Scene* town = task_scene();
    const VehiclesSceneObject* vehicles = town ? town->vehicles.get() : nullptr;
    if (!vehicles)
        return false;
    const VehiclesSceneObject::VehiclePtr other = vehicles->find_item(group, name);
    const VehiclesSceneObject::VehiclePtr wanted = vehicles->find_item(vehicle_group_, vehicle_name_);
    // Both records must be found before the prices are read; a vehicle the catalogue does not hold
    // yields false.
    return other && wanted && wanted->price <= other->price;
}

void BuyVehicleTaskSceneObject::on_purchase(const logic::BaseAction& action)
{
    if (!(action.id == vehicle_buyed_action) || is_complete())
        return;
    const auto& purchase = static_cast<const NamePairAction&>(action);
    // An empty field matches anything, so with both empty the first vehicle bought completes the
    // task. This branch needs neither scene nor catalogue.
    if ((vehicle_name_.empty() || vehicle_name_ == purchase.name) &&
        (vehicle_group_.empty() || vehicle_group_ == purchase.group)) {
        set_complete(true);
        return;
    }
    // Reached when the name or the group differs. A dearer vehicle, or one of equal price, still
    // completes the task, so a hero who buys above the goal is not held to the exact model.
    if (at_most_as_dear_as(purchase.group, purchase.name))
        set_complete(true);
}

std::wstring BuyVehicleTaskSceneObject::text() const
{
    orvel::TextParams params;
    params.set_text(L"%name%", task_text("root/vehicle_names/@" + vehicle_name_));
    params.set_text(L"%group_name%", task_text("root/vehicle_buildings/@" + vehicle_group_));
    // Only the name picks the text: a task with a group but no name uses the "any" form, where
    // %group_name% is still supplied.
    return task_formatted_text(
        vehicle_name_.empty() ? "root/tasks/@buy_any_vehicle" : "root/tasks/@buy_vehicle", params);
}

std::wstring BuyVehicleTaskSceneObject::short_text() const
{
    orvel::TextParams params;
    params.set_text(L"%name%", task_text("root/vehicle_names/@" + vehicle_name_));
    return task_formatted_text(vehicle_name_.empty() ? "root/tasks_short/@buy_any_vehicle"
                                                     : "root/tasks_short/@buy_vehicle",
                               params);
}

} // namespace orvel::kiln_game::sun_vale

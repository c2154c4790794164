/*
 * Completes the task when a "food_eaten" action fits the wanted name and group. activate() binds
 * both properties and registers the handler, which decides from a single action, so no progress is
 * kept and the stored block adds nothing to the base one.
 */
#include "sun_vale/tasks/kinds/EatFoodTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<EatFoodTaskSceneObject, 2>
    eat_food_task_scene_object_registration("class orvel::kiln_game::sun_vale::EatFoodTaskSceneObject");

const logic::ActionId food_eaten_action("food_eaten");

} // namespace

EatFoodTaskSceneObject::~EatFoodTaskSceneObject() = default;

void EatFoodTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void EatFoodTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void EatFoodTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("food_group", std::string(), make_value_updater(&food_group_));
    holder()->value("food_name", std::string(), make_value_updater(&food_name_));
    // A null registrator is accepted: the task is then active but hears of no meals.
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        kind_registrator_->register_action(
            food_eaten_action, [this](const logic::BaseAction& action) { on_food_eaten(action); });
}

void EatFoodTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void EatFoodTaskSceneObject::on_food_eaten(const logic::BaseAction& action)
{
    // A completed task stops here, so a later meal that does not fit cannot undo it.
    if (!(action.id == food_eaten_action) || is_complete())
        return;
    const auto& eaten = static_cast<const NamePairAction&>(action);
    // An empty name or group accepts anything, and both must fit if both are set. For the group
    // "soups" with no name, any food of "soups" completes the task; with a name as well, another
    // soup leaves it open.
    if (!food_name_.empty() && food_name_ != eaten.name)
        set_complete(false);
    else if (!food_group_.empty() && food_group_ != eaten.group)
        set_complete(false);
    else
        set_complete(true);
}

std::wstring EatFoodTaskSceneObject::text() const
{
    orvel::TextParams params;
    params.set_text(L"%food_name%", task_text("root/food_names/@" + food_name_));
    params.set_text(L"%group_name%", task_text("root/food_group_names/@" + food_group_));
    // Only the name picks the text, so a task that sets just a group uses "eat_food_any" and can
    // show the group through %group_name%.
    return task_formatted_text(food_name_.empty() ? "root/tasks/@eat_food_any" : "root/tasks/@eat_food",
                               params);
}

// The short form chooses in the same way but passes no group name, so its texts cannot use
// %group_name%.
std::wstring EatFoodTaskSceneObject::short_text() const
{
    orvel::TextParams params;
    params.set_text(L"%food_name%", task_text("root/food_names/@" + food_name_));
    return task_formatted_text(
        food_name_.empty() ? "root/tasks_short/@eat_food_any" : "root/tasks_short/@eat_food", params);
}

} // namespace orvel::kiln_game::sun_vale

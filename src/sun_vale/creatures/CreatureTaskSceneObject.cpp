/*
 * Carries a creature task from its spell to its completion. Activation registers the spell handler
 * and then places or removes the creatures, depending on whether the task is complete. A matching
 * spell only sets a timer, and on_update completes the task when that runs out.
 */
#include "sun_vale/creatures/CreatureTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/tasks/TaskActions.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId creature_task_spell_applied_action("spell_applied");

} // namespace

CreatureTaskSceneObject::~CreatureTaskSceneObject() = default;

void CreatureTaskSceneObject::on_update(float seconds)
{
    BaseTaskSceneObject::on_update(seconds);
    if (complete_timer_ <= 0)
        return;
    // With a delay of 1.0 and updates of 0.4 the timer goes 0.6, 0.2, -0.2, and the third update
    // completes the task.
    complete_timer_ -= seconds;
    if (complete_timer_ <= 0)
        set_complete(true);
}

void CreatureTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    if (holder())
        complete_delay_ = holder()->float_value("complete_delay", 1.0f,
                                                orvel::properties::make_value_updater(&complete_delay_));
    spell_registrator_ = make_registrator();
    if (spell_registrator_)
        spell_registrator_->register_action(creature_task_spell_applied_action,
                                            [this](const logic::BaseAction& action) { on_spell_applied(action); });
    if (is_complete())
        remove_creatures();
    else
        place_creatures();
}

void CreatureTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    spell_registrator_.reset();
}

void CreatureTaskSceneObject::on_spell_applied(const logic::BaseAction& action)
{
    if (is_complete() || !(action.id == creature_task_spell_applied_action))
        return;
    // The cast relies on the id check above, as only this action is taken to be a NamePairAction.
    if (is_kind_spell(static_cast<const NamePairAction&>(action).name))
        on_kind_spell();
}

void CreatureTaskSceneObject::on_kind_spell()
{
    // A repeated spell starts the full delay again while the task is open.
    complete_timer_ = complete_delay_;
}

} // namespace orvel::kiln_game::sun_vale

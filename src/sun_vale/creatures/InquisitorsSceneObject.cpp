/*
 * Switches the inquisitors between their animations as spells are applied, and starts their
 * departure when a building is visited after the demon has been summoned. One handler serves both
 * registered actions and tells them apart by id.
 */
#include "sun_vale/creatures/InquisitorsSceneObject.h"

#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<InquisitorsSceneObject, 2>
    inquisitors_scene_object_registration("class orvel::kiln_game::sun_vale::InquisitorsSceneObject");

const logic::ActionId inquisitors_spell_applied_action("spell_applied");

} // namespace

// The states are numbered by list position, and on_action uses those numbers directly. The last
// value turns off positions per state, so all three animations stay at the object's own position.
InquisitorsSceneObject::InquisitorsSceneObject()
    : LeavingCreatureSceneObject("inquisitors",
                                 Look{"root/gui/inquisitors", "animations/inquisitors/inquisitors_",
                                      "root/common/@inquisitors_tooltip", {"normal", "temptation", "summon_demon"},
                                      "Attempt to take non-existent inquisitors animation state", false})
{
}

void InquisitorsSceneObject::register_handlers(logic::PacketActionRegistrator& registrator)
{
    const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
    registrator.register_action(inquisitors_spell_applied_action, handler);
    registrator.register_action(logic::custom_action_action, handler);
}

void InquisitorsSceneObject::on_action(const logic::BaseAction& action)
{
    if (action.id == inquisitors_spell_applied_action) {
        // The current state is not checked, so the spells work in either order; "temptation" after
        // "summon_demon" goes back to state 1, where a visit sets no timer.
        if (spell_name(action) == "temptation")
            enter_state(1);
        else if (spell_name(action) == "summon_demon")
            enter_state(2);
    } else if (custom_action_name(action) == "visit_building" && state() == 2) {
        set_removal_timer(2.0f);
    }
}

} // namespace orvel::kiln_game::sun_vale

/*
 * Moves the demon through its two states in answer to spells and building visits. The base class
 * plays the animation of the state entered here and handles the removal timer.
 */
#include "sun_vale/creatures/DemonSceneObject.h"

#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<DemonSceneObject, 2>
    demon_scene_object_registration("class orvel::kiln_game::sun_vale::DemonSceneObject");

const logic::ActionId demon_spell_applied_action("spell_applied");

} // namespace

// A state's number is its place in the list, so 1 is "dislocation" and plays
// "animations/inquisitors/demon_dislocation". Reordering the names would change what saved numbers
// mean.
DemonSceneObject::DemonSceneObject()
    : LeavingCreatureSceneObject("demon", Look{"root/gui/demon", "animations/inquisitors/demon_",
                                               "root/common/@demon_tooltip", {"normal", "dislocation"},
                                               "Attempt to take non-existent demon's animation state", true})
{
}

void DemonSceneObject::register_handlers(logic::PacketActionRegistrator& registrator)
{
    const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
    registrator.register_action(demon_spell_applied_action, handler);
    registrator.register_action(logic::custom_action_action, handler);
}

void DemonSceneObject::on_action(const logic::BaseAction& action)
{
    // Everything but the spell is read as a custom action, so a further registered action needs
    // its own branch.
    if (action.id == demon_spell_applied_action) {
        if (spell_name(action) == "dislocation")
            enter_state(1);
    } else if (custom_action_name(action) == "visit_building" && state() == 1) {
        set_removal_timer(2.0f);
    }
}

} // namespace orvel::kiln_game::sun_vale

/*
 * Moves the paladins to their second state on one spell and lets a building visit start their
 * departure only from that state. The base class runs the timer and calls on_departed, which tells
 * the owner through a one-shot callback.
 */
#include "sun_vale/creatures/PaladinsSceneObject.h"

#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<PaladinsSceneObject, 2>
    paladins_scene_object_registration("class orvel::kiln_game::sun_vale::PaladinsSceneObject");

const logic::ActionId paladins_spell_applied_action("spell_applied");

} // namespace

PaladinsSceneObject::PaladinsSceneObject()
    : LeavingCreatureSceneObject("paladins",
                                 Look{"root/gui/paladins", "animations/paladins/paladins_",
                                      "root/common/@paladins_tooltip", {"normal", "dislocation"},
                                      "Attempt to take non-existent paladins's animation state", true})
{
}

void PaladinsSceneObject::register_handlers(logic::PacketActionRegistrator& registrator)
{
    const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
    registrator.register_action(paladins_spell_applied_action, handler);
    registrator.register_action(logic::custom_action_action, handler);
}

void PaladinsSceneObject::on_action(const logic::BaseAction& action)
{
    // The spell name is tested inside this branch, so other spells end here and never reach the
    // visit check.
    if (action.id == paladins_spell_applied_action) {
        if (spell_name(action) == "dislocation")
            enter_state(1);
    } else if (custom_action_name(action) == "visit_building" && state() == 1) {
        // Each further visit in this state restarts the 2.0 s: a visit with 0.5 s left puts it
        // back to 2.0.
        set_removal_timer(2.0f);
    }
}

void PaladinsSceneObject::on_departed()
{
    // Taken out first, so a callback that sets a new one is not run twice.
    const boost::function<void()> callback = std::move(on_departed_callback);
    // Empties the member explicitly instead of relying on what the move left in it. The local copy
    // lets the callback replace the member while it runs.
    on_departed_callback.clear();
    if (callback)
        callback();
}

} // namespace orvel::kiln_game::sun_vale

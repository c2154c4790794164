/*
 * Turns game actions into the wolf's behaviour: one handler serves both registered actions, and
 * the current animation state decides whether a building visit counts. The base class does the
 * drawing and the timed leaving.
 */
#include "sun_vale/creatures/WolfSceneObject.h"

#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<WolfSceneObject, 2>
    wolf_scene_object_registration("class orvel::kiln_game::sun_vale::WolfSceneObject");

const logic::ActionId wolf_spell_applied_action("spell_applied");

} // namespace

// The state names stand in the order of WolfAnimationState, whose values are passed as plain
// integers to enter_state().
WolfSceneObject::WolfSceneObject()
    : LeavingCreatureSceneObject("wolf", Look{"root/gui/wolf", "animations/wolf/wolf_", "root/common/@wolf_tooltip",
                                              {"normal", "stone"},
                                              "Attempt to take non-existent wolf's animation state", true})
{
}

void WolfSceneObject::register_handlers(logic::PacketActionRegistrator& registrator)
{
    // The handler holds a bare pointer to this wolf, so it must not be called once the wolf is
    // destroyed.
    const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
    registrator.register_action(wolf_spell_applied_action, handler);
    registrator.register_action(logic::custom_action_action, handler);
}

void WolfSceneObject::on_action(const logic::BaseAction& action)
{
    if (action.id == wolf_spell_applied_action) {
        // Other spells leave the state as it is.
        if (spell_name(action) == "stone")
            enter_state(static_cast<std::int32_t>(WolfAnimationState::stone));
    } else if (custom_action_name(action) == "visit_building" && state() == static_cast<std::int32_t>(WolfAnimationState::stone)) {
        set_removal_timer(2.0f);
    }
}

} // namespace orvel::kiln_game::sun_vale

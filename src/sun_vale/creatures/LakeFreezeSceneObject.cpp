/*
 * Turns two spells into picture changes of the lake and, for the second, into its departure. The
 * constructor reads the delay and on_action passes it to the removal timer. The base class then
 * counts that timer down and takes the lake off the scene.
 */
#include "sun_vale/creatures/LakeFreezeSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<LakeFreezeSceneObject, 2>
    lake_freeze_scene_object_registration("class orvel::kiln_game::sun_vale::LakeFreezeSceneObject");

const logic::ActionId lake_spell_applied_action("spell_applied");

} // namespace

LakeFreezeSceneObject::LakeFreezeSceneObject()
    : LeavingCreatureSceneObject("lake_freeze",
                                 Look{"root/gui/lake_freeze", "animations/lake_freeze/lake_",
                                      "root/common/@lake_freeze_tooltip", {"", "freeze", "unfreeze"},
                                      "Attempt to take non-existent lake freeze animation state", true})
{
    complete_delay_ = orvel::kiln::KilnPropertyHolder("root/gui/lake_freeze", orvel::kiln::kCommonPropertyManagerId)
                          .float_value("complete_delay", 0.0f);
}

void LakeFreezeSceneObject::register_handlers(logic::PacketActionRegistrator& registrator)
{
    registrator.register_action(lake_spell_applied_action,
                                [this](const logic::BaseAction& action) { on_action(action); });
}

void LakeFreezeSceneObject::on_action(const logic::BaseAction& action)
{
    if (spell_name(action) == "freeze") {
        enter_state(1);
    } else if (spell_name(action) == "rain_fire") {
        // The number is an index into the constructor's list: 0 is the empty name, 1 "freeze", 2
        // "unfreeze". A repeated "rain_fire" sets the timer afresh, so a 3 s delay with 1 s left
        // is 3 s again.
        enter_state(2);
        set_removal_timer(complete_delay_);
    }
}

} // namespace orvel::kiln_game::sun_vale

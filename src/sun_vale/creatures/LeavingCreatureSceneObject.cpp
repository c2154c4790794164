/*
 * Saves, loads and runs the removal timer that derived creatures arm from their action handlers,
 * and gives those handlers two helpers for reading an action's name.
 */
#include "sun_vale/creatures/LeavingCreatureSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/logic/CustomAction.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "game/core/LogicActions.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::sun_vale {

void LeavingCreatureSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    MaterialSceneObject::write(stream);
    write_state(stream);
    stream.write_float(removal_timer_);
}

void LeavingCreatureSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", 0);
    MaterialSceneObject::read(stream);
    read_state(stream);
    stream.read_float(removal_timer_);
}

void LeavingCreatureSceneObject::update_timers(float seconds)
{
    if (!count_down(removal_timer_, seconds))
        return;
    // The hook runs second, so an override finds the creature already out of its scene.
    leave_scene();
    on_departed();
}

const std::string& LeavingCreatureSceneObject::spell_name(const logic::BaseAction& action)
{
    // The cast is unchecked: call this only for a "spell_applied" action. The reference points
    // into the action and must not outlive it.
    return static_cast<const NamePairAction&>(action).name;
}

std::string LeavingCreatureSceneObject::custom_action_name(const logic::BaseAction& action)
{
    // The id is tested before the cast because one handler may serve several action types.
    if (!(action.id == logic::custom_action_action))
        return {};
    return static_cast<const CustomAction&>(action).properties.name;
}

} // namespace orvel::kiln_game::sun_vale

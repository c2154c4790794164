/*
 * Ties one handler to two layer actions on the dispatcher that a scene object reaches, and hands
 * the caller the registrator holding both.
 */
#include "ash_hollow/map/TownActions.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "game/core/PacketActionRegistrator.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

boost::shared_ptr<logic::PacketActionRegistrator> register_town_actions(const logic::BaseSceneObject& object,
                                                                       const logic::ActionDispatcher::Handler& handler)
{
    logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(object);
    if (!dispatcher)
        return {};
    auto registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
    // The same handler is registered under both ids, so it has to tell them apart by the action it
    // receives.
    registrator->register_action(action_id(LayerAction::hide_city), handler);
    registrator->register_action(action_id(LayerAction::custom_action), handler);
    return registrator;
}

} // namespace orvel::kiln_game::ash_hollow

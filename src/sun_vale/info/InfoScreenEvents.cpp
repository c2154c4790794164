/*
 * Decides whether a window takes an event, and closes a screen by dispatching an action instead of
 * touching the control.
 */
#include "sun_vale/info/InfoScreenEvents.h"

#include "game/gui/common/NamedProperties.h"
#include "game/logic/ActionLanguage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

bool info_screen_takes(const Scene& scene, const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return false;
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    // Without an interface there are no buttons to ask about, so a cursor event is taken like the
    // others.
    return !(cursor && scene.interface && scene.interface->is_over_buttons(cursor->position()));
}

void close_info_screen(Scene& scene)
{
    auto close = boost::make_shared<NamedProperties>("close_screen");
    close->set_value("action_delay", "-1.00");
    dispatch_custom_actions(ActionVector{close}, &scene);
}

} // namespace orvel::kiln_game::sun_vale

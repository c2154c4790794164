/*
 * Fills in the two action records: each constructor hands its fixed action id to BaseAction, and a
 * receiver goes by that id to choose the type it casts to.
 */
#include "game/gui/screens/GameActions.h"

#include "game/gui/screens/GameGuiActions.h"

namespace orvel::kiln_game {

// Group and layer are stored as given, with no range check here.
AddRenderableEvent::AddRenderableEvent(const boost::shared_ptr<BaseRenderable>& added,
                                       std::int32_t render_group, std::int32_t layer_index)
    : BaseAction(gui::add_renderable_action), renderable(added), group(render_group), layer(layer_index)
{
}

AttachControlEvent::AttachControlEvent(kiln::Control* attached, std::int32_t container_index,
                                       std::int32_t order_value)
    : BaseAction(gui::attach_control_action), control(attached), container(container_index),
      order(order_value)
{
}

} // namespace orvel::kiln_game

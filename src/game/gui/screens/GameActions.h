#pragma once
// The action records the game screens read from the session's action bus
// besides those of the logic files: a renderable for one of the game
// screen's render layer controls, and an interface control for one of its
// layer controls. Senders build them on the stack; handlers read them by id.
#include "game/core/BaseAction.h"
#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game {

class BaseRenderable;

// "add_renderable": render layer index 0..2 of the game screen, then the
// layer inside that control's layers.
struct AddRenderableAction : logic::BaseAction
{
    AddRenderableAction(logic::ActionId action, const boost::shared_ptr<BaseRenderable>& added,
                        std::int32_t layer_control, std::int32_t layer_index)
        : BaseAction(action), renderable(added), render_layer(layer_control), layer(layer_index)
    {
    }
    boost::shared_ptr<BaseRenderable> renderable;
    std::int32_t render_layer = 0;
    std::int32_t layer = 0;
};

// "attach_control": parent index 0..3 of the game screen and the order key
// among the keyed children of that parent.
struct AttachControlAction : logic::BaseAction
{
    AttachControlAction(logic::ActionId action, kiln::Control* attached, std::int32_t parent_index,
                        std::int32_t order_key)
        : BaseAction(action), control(attached), parent(parent_index), order(order_key)
    {
    }
    kiln::Control* control = nullptr;
    std::int32_t parent = 0;
    std::int32_t order = 0;
};

} // namespace orvel::kiln_game

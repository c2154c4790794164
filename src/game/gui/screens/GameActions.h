#pragma once
// The action records the game screens read from the session's action bus
// besides those of the logic files: "add_renderable", a renderable for one of
// the game screen's three render-layer controls, and "attach_control", an
// interface control for one of its four control containers. Senders build
// them on the stack and dispatch them on the scene's dispatcher; the game
// screen (while a game is attached) handles them inside the dispatch.
#include "game/core/BaseAction.h"
#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game {

class BaseRenderable;

// "add_renderable": the renderable joins render-layer control `group` (0..2;
// any other group is ignored) at layer `layer`, at that control's next
// update. The record shares the renderable while it lives.
struct AddRenderableEvent : logic::BaseAction
{
    AddRenderableEvent(const boost::shared_ptr<BaseRenderable>& added, std::int32_t render_group,
                       std::int32_t layer_index);
    boost::shared_ptr<BaseRenderable> renderable;
    std::int32_t group = 0;
    std::int32_t layer = 0;
};

// "attach_control": the control becomes a child of container `container`
// (0..3; any other is ignored) ordered by `order` among the children sent
// there: higher orders end later, equal orders keep the sequence they were
// sent in, children attached directly stay ahead. The record does not own
// the control.
struct AttachControlEvent : logic::BaseAction
{
    AttachControlEvent(kiln::Control* attached, std::int32_t container_index, std::int32_t order_value);
    kiln::Control* control = nullptr;
    std::int32_t container = 0;
    std::int32_t order = 0;
};

} // namespace orvel::kiln_game

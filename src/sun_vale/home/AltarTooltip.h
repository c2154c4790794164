#pragma once
// The hover tooltip of both altar kinds: the text "root/common/tooltips/@altar"
// in the info tooltip's frame, beside the altar by the game screen's
// "altar_info/offset", attached to the game screen (layer 2, order 3).
// Empty outside a scene.
#include <boost/shared_ptr.hpp>

namespace orvel::kiln {
class Tooltip;
}

namespace orvel::kiln_game::sun_vale {

class RenderableSceneObject;

boost::shared_ptr<orvel::kiln::Tooltip> show_altar_tooltip(RenderableSceneObject& owner);

} // namespace orvel::kiln_game::sun_vale

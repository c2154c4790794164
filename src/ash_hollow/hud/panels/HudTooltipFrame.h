#pragma once
// The interface's picture tooltips (money counter, stat bars) share one
// frame: the design "root/common/tooltips/tooltip" with its "frame_image"
// from the scene's resources around an empty content of the given size,
// captured into a picture once by each panel. Main thread only.
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

namespace Kiln {
class Image;
}
namespace orvel::kiln_game::sun_vale {
class SceneResourcesObject;
}

namespace orvel::kiln_game::ash_hollow {

boost::shared_ptr<Kiln::Image> capture_tooltip_frame(const sun_vale::SceneResourcesObject* resources,
                                                     const orvel::math::Dimensions2<int>& content);

// x placing a picture of `width` centred on the application's window.
int window_centred_x(int width);

} // namespace orvel::kiln_game::ash_hollow

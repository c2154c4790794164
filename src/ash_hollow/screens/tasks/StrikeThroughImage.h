#pragma once
// The line drawn over a completed task's description in the tasks screen:
// the crossing picture scaled by (width / its width) into a new transparent
// picture that is `width` wide and as high as the crossing picture, the
// scaled picture cut off below. Empty without a crossing picture or for a
// width below 1. Main thread only.
#include <boost/shared_ptr.hpp>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln_game::ash_hollow {

boost::shared_ptr<Kiln::MemoryImage> make_strike_through_image(Kiln::Image* crossing, int width);

} // namespace orvel::kiln_game::ash_hollow

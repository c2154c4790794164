#pragma once
// The picture box of the trophy room's painting: a transparent image of a
// fixed size with a picture drawn into it, moved and scaled. Main thread
// only.
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln_game::sun_vale {

// A new image of `size` cleared to transparent, with `picture` drawn at
// `offset` at full opacity and `scale` (what falls outside is cut). An
// empty size gives an empty pointer; a missing picture leaves the box
// transparent.
boost::shared_ptr<Kiln::MemoryImage> make_image_box(const orvel::math::Dimensions2<int>& size,
                                                    const orvel::math::Vector2<int>& offset,
                                                    Kiln::Image* picture, float scale);

} // namespace orvel::kiln_game::sun_vale

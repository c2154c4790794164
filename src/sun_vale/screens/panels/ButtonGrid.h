#pragma once
// The grid a panel lays its item buttons out in, read when it is made: the
// panel design's "button_offset" (between cells) and "cols" (at least 1),
// and "first_position" of the design of the area the buttons lie in. It
// keeps how far the placed buttons reach. Main thread only.
#include "orvel/Math2D.h"

#include <cstddef>

namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
} // namespace orvel::kiln

namespace orvel::kiln_game::sun_vale {

class ButtonGrid
{
public:
    ButtonGrid(orvel::kiln::KilnPropertyHolder& panel_design, orvel::kiln::KilnPropertyHolder& area_design);

    // Puts the index-th button into its cell of the given size.
    void place(orvel::kiln::Control& button, std::size_t index, const orvel::math::Dimensions2<int>& cell);
    // The placed buttons' reach with the first position's margin after it.
    orvel::math::Dimensions2<int> content_dimensions() const;

private:
    orvel::math::Vector2<int> offset_;
    unsigned cols_ = 1;
    orvel::math::Point2<int> first_;
    orvel::math::Point2<int> extent_{0, 0};
};

} // namespace orvel::kiln_game::sun_vale

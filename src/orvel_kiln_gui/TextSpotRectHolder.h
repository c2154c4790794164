#pragma once
// orvel::kiln::TextSpotRectHolder: the rectangle holder of a text spot. The
// spot takes the stored "position" and "dimensions" at once and follows
// every later change; the developer tools see the rectangle on the screen
// (relative to the owning control) while the spot is visible. The spot and
// the control must outlive the holder.

#include <string>

#include "orvel_kiln_gui/RectanglePropertyHolder.h"

namespace orvel::kiln {

class BasicSpot;
class Control;

class TextSpotRectHolder : public RectanglePropertyHolder
{
public:
    TextSpotRectHolder(BasicSpot* spot, Control* owner, const std::string& path, const std::string& manager_id);

    orvel::math::Point2<int> absolute_position() const override;
    bool visible() const override;

private:
    BasicSpot* spot_;
    Control* owner_;
};

} // namespace orvel::kiln

#pragma once
// orvel::kiln::PropertySpotHolder: binds a spot's rectangle to the property
// tree. The spot takes the stored "position" (and, unless the size is fixed,
// "dimensions") at once and follows later changes of them. The developer
// tools see the holder whenever the drawing control is on the current
// screen. Neither the spot nor the control is owned; the holder must not
// outlive them. Main thread only.

#include <string>

#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"

namespace orvel::kiln {

class BasicSpot;
class Control;

class PropertySpotHolder : public RectanglePropertyHolder
{
public:
    PropertySpotHolder(BasicSpot* spot, Control* control, const std::string& path, bool fixed_size, bool common);
    PropertySpotHolder(BasicSpot* spot, Control* control, const std::string& path, bool fixed_size,
                       const std::string& manager_id);
    PropertySpotHolder(BasicSpot* spot, Control* control, const std::string& path, bool fixed_size,
                       const char* manager_id)
        : PropertySpotHolder(spot, control, path, fixed_size, std::string(manager_id))
    {
    }
    PropertySpotHolder(BasicSpot* spot, Control* control, const std::string& path,
                       const orvel::math::Point2<int>& position, const orvel::math::Dimensions2<int>& dimensions,
                       bool fixed_size, const std::string& manager_id);

    orvel::math::Point2<int> absolute_position() const override;
    bool visible() const override;

private:
    void bind_spot_(bool fixed_size);

    BasicSpot* spot_;
    Control* control_;
};

} // namespace orvel::kiln

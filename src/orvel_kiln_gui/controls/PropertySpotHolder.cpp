/*
 * Each constructor first lets the base create the node's properties and then calls bind_spot_,
 * which attaches the spot's own setters to them as updaters. Stored values thus flow from the
 * property tree into the spot. The spot's position is relative to its control, so
 * absolute_position adds the control's origin.
 */
#include "orvel_kiln_gui/controls/PropertySpotHolder.h"

#include <boost/function.hpp>

#include "kiln/fonts/BasicSpot.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln {

using orvel::math::Dimensions2;
using orvel::math::Point2;

PropertySpotHolder::PropertySpotHolder(BasicSpot* spot, Control* control, const std::string& path, bool fixed_size,
                                       bool common)
    : RectanglePropertyHolder(path, common), spot_(spot), control_(control)
{
    bind_spot_(fixed_size);
}

PropertySpotHolder::PropertySpotHolder(BasicSpot* spot, Control* control, const std::string& path, bool fixed_size,
                                       const std::string& manager_id)
    : RectanglePropertyHolder(path, manager_id), spot_(spot), control_(control)
{
    bind_spot_(fixed_size);
}

PropertySpotHolder::PropertySpotHolder(BasicSpot* spot, Control* control, const std::string& path,
                                       const Point2<int>& position, const Dimensions2<int>& dimensions,
                                       bool fixed_size, const std::string& manager_id)
    : RectanglePropertyHolder(path, position, dimensions, manager_id), spot_(spot), control_(control)
{
    bind_spot_(fixed_size);
}

void PropertySpotHolder::bind_spot_(bool fixed_size)
{
    // The lambdas capture this plain pointer and not the holder, so the spot must stay alive for
    // as long as an updater can run.
    BasicSpot* spot = spot_;
    const boost::function<void(const Point2<int>&)> move = [spot](const Point2<int>& p) { spot->set_position(p); };
    value(std::string("position"), spot->position(), properties::make_property_value_updater(move));
    // With a fixed size the "dimensions" property still exists, because the base constructor made
    // it, but no updater carries it to the spot.
    if (fixed_size)
        return;
    const boost::function<void(const Dimensions2<int>&)> resize = [spot](const Dimensions2<int>& d) {
        spot->set_dimensions(d);
    };
    value(std::string("dimensions"), spot->dimensions(), properties::make_property_value_updater(resize));
}

Point2<int> PropertySpotHolder::absolute_position() const
{
    // A control at (100, 50) with its spot at (10, 20) gives (110, 70).
    const Point2<int> origin = control_->absolute_position();
    const Point2<int> top_left = spot_->position();
    return {origin.x + top_left.x, origin.y + top_left.y};
}

bool PropertySpotHolder::visible() const
{
    return control_->in_current_screen();
}

} // namespace orvel::kiln

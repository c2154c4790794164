/*
 * Ties a text spot's rectangle to stored properties and reports it in screen terms. The
 * constructor seeds the holder with the spot's current rectangle, then applies the property values
 * and registers updaters for later changes.
 */
#include "orvel_kiln_gui/TextSpotRectHolder.h"

#include "kiln/fonts/BasicSpot.h"
#include "orvel_kiln_gui/Control.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln {

using orvel::math::Dimensions2;
using orvel::math::Point2;

TextSpotRectHolder::TextSpotRectHolder(BasicSpot* spot, Control* owner, const std::string& path,
                                       const std::string& manager_id)
    : RectanglePropertyHolder(path, spot->position(), spot->dimensions(), manager_id), spot_(spot), owner_(owner)
{
    // Both functions hold the bare spot pointer and run at later property changes, so the spot
    // must still exist then.
    const boost::function<void(const Point2<int>&)> move = [spot](const Point2<int>& p) { spot->set_position(p); };
    const boost::function<void(const Dimensions2<int>&)> resize = [spot](const Dimensions2<int>& d) {
        spot->set_dimensions(d);
    };
    spot->set_position(value(std::string("position"), position(), properties::make_property_value_updater(move)));
    spot->set_dimensions(
        value(std::string("dimensions"), dimensions(), properties::make_property_value_updater(resize)));
}

Point2<int> TextSpotRectHolder::absolute_position() const
{
    // A spot at (10, 5) in a control at (100, 40) gives (110, 45); without an owner its own
    // position is returned.
    Point2<int> at = spot_->position();
    if (owner_) {
        const Point2<int> base = owner_->absolute_position();
        at.x += base.x;
        at.y += base.y;
    }
    return at;
}

bool TextSpotRectHolder::visible() const
{
    // A hidden owner hides the spot too; without an owner the spot's own flag decides.
    return spot_->is_visible() && (!owner_ || owner_->visible());
}

} // namespace orvel::kiln

/*
 * Ties a rectangle in the property tree to a live control. Both holder classes first construct
 * their rectangle base and then call bind_control_geometry, which registers updaters that send
 * stored values into the control's setters. Questions about place and visibility go the other way,
 * from the holder to the control, so the answers reflect its current state.
 */
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"

#include <boost/function.hpp>

#include "orvel_kiln_gui/controls/Control.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln {

using orvel::math::Dimensions2;
using orvel::math::Point2;

void bind_control_geometry(KilnPropertyHolder& holder, Control* control)
{
    // The updaters capture the bare control pointer, so they must not be called after the control
    // is gone.
    const boost::function<void(const Point2<int>&)> move = [control](const Point2<int>& p) {
        control->set_position(p);
    };
    const boost::function<void(const Dimensions2<int>&)> resize = [control](const Dimensions2<int>& d) {
        control->set_dimensions(d);
    };
    // The control's geometry at this moment serves as the default for each property.
    holder.value(std::string("position"), control->position(), properties::make_property_value_updater(move));
    holder.value(std::string("dimensions"), control->dimensions(), properties::make_property_value_updater(resize));
}

PropertyControlHolder::PropertyControlHolder(Control* control, const std::string& path, bool common)
    : PropertyControlHolder(control, path,
                            std::string(common ? kCommonPropertyManagerId : kLangPropertyManagerId))
{
}

PropertyControlHolder::PropertyControlHolder(Control* control, const std::string& path,
                                             const std::string& manager_id)
    : PropertyControlHolder(control, path, control->position(), control->dimensions(), manager_id)
{
}

PropertyControlHolder::PropertyControlHolder(Control* control, const std::string& path,
                                             const Point2<int>& position, const Dimensions2<int>& dimensions,
                                             const std::string& manager_id)
    : RectanglePropertyHolder(path, position, dimensions, manager_id), control_(control)
{
    bind_control_geometry(*this, control_);
}

Point2<int> PropertyControlHolder::absolute_position() const
{
    return control_->absolute_position();
}

bool PropertyControlHolder::visible() const
{
    return control_->visible() && control_->in_current_screen();
}

ControlPropertyHolder::ControlPropertyHolder(Control* control, const std::string& path,
                                             const std::string& manager_id)
    : RectanglePropertyHolder(path, {0, 0}, {50, 50}, manager_id), control_(control)
{
    bind_control_geometry(*this, control_);
}

ControlPropertyHolder::ControlPropertyHolder(Control* control, const std::string& path)
    : ControlPropertyHolder(control, path, std::string(kLangPropertyManagerId))
{
}

Dimensions2<int> ControlPropertyHolder::dimensions()
{
    // The control's size can differ from the stored one, since set_dimensions clamps and corrects
    // it: a stored width of -3 gives 0 here.
    return control_->dimensions();
}

Point2<int> ControlPropertyHolder::absolute_position() const
{
    return control_->absolute_position();
}

bool ControlPropertyHolder::visible() const
{
    return control_->draws_content() && control_->visible() && control_->in_current_screen();
}

} // namespace orvel::kiln

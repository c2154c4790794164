#pragma once
// The rectangle holders bound to a control: the control takes the stored
// "position" and "dimensions" at once and follows every later change of
// them (updaters calling Control::set_position and set_dimensions).
// PropertyControlHolder: the rectangle's defaults are the control's current
// geometry unless given, and its dimensions are the property's.
// ControlPropertyHolder: the holder a control makes for itself (defaults
// (0, 0) and 50 by 50); its dimensions are the control's own, and the
// developer tools see it only while the control draws content, is visible
// and is on the current screen. A holder must not outlive its control.

#include <string>

#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"

namespace orvel::kiln {

class Control;

class PropertyControlHolder : public RectanglePropertyHolder
{
public:
    PropertyControlHolder(Control* control, const std::string& path, bool common);
    PropertyControlHolder(Control* control, const std::string& path, const std::string& manager_id);
    // A literal id must not pick the bool form.
    PropertyControlHolder(Control* control, const std::string& path, const char* manager_id)
        : PropertyControlHolder(control, path, std::string(manager_id))
    {
    }
    PropertyControlHolder(Control* control, const std::string& path, const orvel::math::Point2<int>& position,
                          const orvel::math::Dimensions2<int>& dimensions, const std::string& manager_id);

    orvel::math::Point2<int> absolute_position() const override;
    bool visible() const override;

private:
    Control* control_;
};

class ControlPropertyHolder : public RectanglePropertyHolder
{
public:
    ControlPropertyHolder(Control* control, const std::string& path, const std::string& manager_id);
    // The language manager.
    ControlPropertyHolder(Control* control, const std::string& path);

    orvel::math::Dimensions2<int> dimensions() override;
    orvel::math::Point2<int> absolute_position() const override;
    bool visible() const override;

private:
    Control* control_;
};

// Reads "position" and "dimensions" through the holder into the control,
// with updaters that keep it following the properties.
void bind_control_geometry(KilnPropertyHolder& holder, Control* control);

} // namespace orvel::kiln

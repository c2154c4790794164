#pragma once
// orvel::kiln::BasicStatic: the common base of the non-interactive controls
// (static texts, static images, self-drawing controls). It adds nothing to
// the control; its constructors forward to the control's.

#include <string>

#include "orvel_kiln_gui/Control.h"

namespace orvel::kiln {

class BasicStatic : public Control
{
public:
    BasicStatic() = default;
    // Attaches the new control to the parent.
    BasicStatic(Control* parent, const std::string& property_path, const std::string& property_manager_id)
        : Control(parent, property_path, property_manager_id)
    {
    }
    BasicStatic(const std::string& property_path, const std::string& property_manager_id)
        : Control(property_path, property_manager_id)
    {
    }
};

} // namespace orvel::kiln

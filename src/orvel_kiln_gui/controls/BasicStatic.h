#pragma once
// orvel::kiln::BasicStatic: the base of the controls that show something and
// take no part in input of their own (static images and texts, drawers).
// It can make itself transparent to the mouse, so that the framework routes
// no mouse input to its widget. Main thread only.

#include <string>

#include "orvel_kiln_gui/controls/Control.h"

namespace orvel::kiln {

class BasicStatic : public Control
{
public:
    BasicStatic() = default;
    BasicStatic(const std::string& property_path, const std::string& property_manager_id);
    BasicStatic(Control* parent, const std::string& property_path, const std::string& property_manager_id);

    // True removes the widget's mouse flag through its flag modifiers; false
    // puts it back.
    void set_mouse_transparent(bool transparent);
};

} // namespace orvel::kiln

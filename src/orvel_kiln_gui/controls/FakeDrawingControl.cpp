/*
 * Lets outside code paint in a control's place: on_draw hands the graphics to draw_function_ if
 * one is set, and both constructors make the widget mouse-transparent.
 */
#include "orvel_kiln_gui/controls/FakeDrawingControl.h"

#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {

FakeDrawingControl::FakeDrawingControl()
{
    set_mouse_transparent(true);
}

FakeDrawingControl::FakeDrawingControl(Control* parent) : BasicStatic(parent, std::string(), kLangPropertyManagerId)
{
    set_mouse_transparent(true);
}

FakeDrawingControl::~FakeDrawingControl() = default;

void FakeDrawingControl::on_draw(Kiln::Graphics* graphics)
{
    if (draw_function_)
        draw_function_(graphics);
}

} // namespace orvel::kiln

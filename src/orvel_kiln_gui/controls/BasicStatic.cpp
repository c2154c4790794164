/*
 * Shares one switch among the static controls, turning the mouse flag of the control's own widget
 * on or off; the constructors only forward to Control.
 */
#include "orvel_kiln_gui/controls/BasicStatic.h"

#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetFlags.h"

namespace orvel::kiln {

BasicStatic::BasicStatic(const std::string& property_path, const std::string& property_manager_id)
    : Control(property_path, property_manager_id)
{
}

BasicStatic::BasicStatic(Control* parent, const std::string& property_path, const std::string& property_manager_id)
    : Control(parent, property_path, property_manager_id)
{
}

void BasicStatic::set_mouse_transparent(bool transparent)
{
    Kiln::WidgetFlagsMod& mod = widget()->mWidgetFlagsMod;
    // Each branch also clears the opposite mask, so the flag is never left in both and the latest
    // call decides.
    if (transparent) {
        mod.mRemoveFlags |= Kiln::WIDGET_ALLOW_MOUSE;
        mod.mAddFlags &= ~uint32_t(Kiln::WIDGET_ALLOW_MOUSE);
    } else {
        mod.mAddFlags |= Kiln::WIDGET_ALLOW_MOUSE;
        mod.mRemoveFlags &= ~uint32_t(Kiln::WIDGET_ALLOW_MOUSE);
    }
}

} // namespace orvel::kiln

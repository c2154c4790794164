/*
 * Lays a picking control over the application window and takes it away again. Nothing is stored
 * here between the two steps: the caller keeps the flag show_pick_overlay returns and must pass it
 * to hide_pick_overlay, or the cursors do not return to their earlier state.
 */
#include "sun_vale/catalogues/PickOverlay.h"

#include "game/gui/screens/AppSize.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/KilnVisualHoldersManager.h"

#include <windows.h>

namespace orvel::kiln_game::sun_vale {

bool show_pick_overlay(orvel::kiln::Control& control)
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    Kiln::Widget* widget = control.widget();
    if (!app)
        return true;
    const orvel::math::Dimensions2<int> size = gui::app_effective_size();
    if (widget && app->mWidgetManager) {
        widget->SetBounds(0, 0, size.width, size.height);
        app->mWidgetManager->AddChild(widget);
        app->mWidgetManager->SetFocus(widget);
    }
    // Read before the switch below, which would otherwise make the returned flag false.
    const bool custom = app->mCustomCursors;
    app->SetCursorKind(0);
    app->SetCustomCursorsEnabled(false);
    return custom;
}

void hide_pick_overlay(orvel::kiln::Control& control, bool custom_cursors)
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    if (!app)
        return;
    if (Kiln::Widget* widget = control.widget(); widget && app->mWidgetManager)
        app->mWidgetManager->RemoveChild(widget);
    app->SetCustomCursorsEnabled(custom_cursors);
}

void switch_off_visual_holders()
{
    if (orvel::kiln::visual_holders_manager_active())
        if (orvel::kiln::KilnVisualHoldersManager* manager = orvel::kiln::visual_holders_manager())
            manager->hide();
}

void focus_main_window()
{
    // This is the Win32 call for window focus, not the widget manager's method of the same name
    // used in show_pick_overlay.
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        SetFocus(app->GetMainWindow());
}

} // namespace orvel::kiln_game::sun_vale

/*
 * Answers questions about the running application by fetching the framework's object on each call
 * and testing it for null before use. Nothing read from that object is cached here, so the answers
 * follow it as it appears and goes. The resource manager is the exception: its pointer is kept
 * here and is available with or without an application.
 */
#include "orvel_kiln_gui/common/GuiApp.h"

#include "kiln/app/KilnAppBase.h"

namespace orvel::kiln {
namespace {

// Borrowed: nothing here deletes the manager, so whoever installs it must put null back before
// destroying it.
orvel::resources::GroupResourceManager* installed_manager = nullptr;

} // namespace

Kiln::KilnAppBase* gui_app()
{
    return Kiln::KilnAppBase::Get();
}

int64_t app_step_ms()
{
    Kiln::KilnAppBase* app = gui_app();
    return app ? int64_t(app->mStepLength) : 0;
}

int app_width()
{
    Kiln::KilnAppBase* app = gui_app();
    return app ? app->mWidth : 0;
}

int app_height()
{
    Kiln::KilnAppBase* app = gui_app();
    return app ? app->mHeight : 0;
}

orvel::math::Point2<int> app_game_area_offset()
{
    Kiln::KilnAppBase* app = gui_app();
    if (!app)
        return {0, 0};
    const POINT& offset = app->GameAreaOffset();
    return {int(offset.x), int(offset.y)};
}

Kiln::WidgetManager* app_widget_manager()
{
    Kiln::KilnAppBase* app = gui_app();
    return app ? app->mWidgetManager.get() : nullptr;
}

int app_cursor_kind()
{
    Kiln::KilnAppBase* app = gui_app();
    return app ? app->GetCursorKind() : 0;
}

void set_app_cursor_kind(int kind)
{
    if (Kiln::KilnAppBase* app = gui_app())
        app->SetCursorKind(kind);
}

bool app_shows_screen_areas()
{
    Kiln::KilnAppBase* app = gui_app();
    return app && app->mShowScreenAreas;
}

void set_app_loading_mode(bool loading)
{
    if (Kiln::KilnAppBase* app = gui_app())
        app->SetDemoSuspended(loading);
}

bool app_demo_named()
{
    const Kiln::KilnAppBase* app = gui_app();
    return app && app->DemoNamed();
}

orvel::resources::GroupResourceManager* app_resource_manager()
{
    return installed_manager;
}

void set_app_resource_manager(orvel::resources::GroupResourceManager* manager)
{
    installed_manager = manager;
}

} // namespace orvel::kiln

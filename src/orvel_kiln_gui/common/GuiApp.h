#pragma once
// What the controls and screens read of the framework's application object
// (Kiln::KilnAppBase::Get()). Each answer has a neutral value while no
// application exists, so that controls can live in tools and tests without
// one. Main thread only.

#include <cstdint>

#include "orvel/Math2D.h"

namespace Kiln {
class KilnAppBase;
class WidgetManager;
} // namespace Kiln

namespace orvel::resources {
class GroupResourceManager;
}

namespace orvel::kiln {

Kiln::KilnAppBase* gui_app();
// The length of the update step being processed, in milliseconds (0 without
// an application).
int64_t app_step_ms();
int app_width();
int app_height();
orvel::math::Point2<int> app_game_area_offset();
Kiln::WidgetManager* app_widget_manager();
int app_cursor_kind();
void set_app_cursor_kind(int kind);
// The developer switch that shows the screens' areas.
bool app_shows_screen_areas();
// The application's loading mode: the demo is held while a loading screen
// loads.
void set_app_loading_mode(bool loading);
// Whether a demo that the command line named is being recorded or played
// (held or not): the loading waits that keep its replay exact block the
// window, so they are for such runs only.
bool app_demo_named();

// The application's group resource manager, installed by the engine
// application; null while none is installed.
orvel::resources::GroupResourceManager* app_resource_manager();
void set_app_resource_manager(orvel::resources::GroupResourceManager* manager);

} // namespace orvel::kiln

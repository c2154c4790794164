#pragma once
// The configuration values the interface layer consults. They are defined
// with every other start-up value in orvel_kiln/StartupConfigValues.cpp, so
// that they register in one fixed order; this header names the ones the
// interface's own files read.
//
// A value exists only once the application configuration was loaded: code
// that runs earlier may change a default (set_default) but must not read it.

#include "orvel_kiln/StartupConfigValues.h"

namespace orvel::kiln::gui_config {

// Looking up a text the language document lacks adds it (the skin hands it
// to the language text store whenever the skin is created).
using startup_config::create_path_in_language_xml;
// Property-configured text spots let the property window edit their text.
using startup_config::can_edit_text;
// Hover notification time of the screen system in ms; -1 for the system's.
using startup_config::mouse_hover_time;
// The application's update step, fixed steps, sleeping when ahead.
using startup_config::allow_sleep;
using startup_config::dt;
using startup_config::dt_fixed;
// Group resource manager state file beside the data ("data/grm.dat").
using startup_config::grm_create;
using startup_config::save_window_pos;
using startup_config::use_visual_property_holders;
// Development switches the game layer binds and this layer obeys.
using startup_config::resource_delay_load;
using startup_config::show_logo;

} // namespace orvel::kiln::gui_config

#pragma once
// The application settings the engine application reads ("app/@..."): the
// program's start-up values, defined with the others in one file.

#include "orvel_kiln/StartupConfigValues.h"

namespace orvel::kiln::app_config {

using startup_config::allow_sleep;
using startup_config::dt;
using startup_config::dt_fixed;
using startup_config::grm_create;
using startup_config::save_window_pos;
using startup_config::use_visual_property_holders;

} // namespace orvel::kiln::app_config

#pragma once
// The application settings the engine application reads ("app/@..."), bound
// to the application configuration store.

#include "orvel_kiln/ConfigValue.h"

namespace orvel::kiln::app_config {

extern ConfigValueReadOnly<bool> grm_create;
extern DemoConfigValueReadOnly<float> dt;
extern DemoConfigValueReadOnly<bool> dt_fixed;
extern ConfigValueReadOnly<bool> allow_sleep;
extern ConfigValueReadOnly<bool> use_visual_property_holders;
extern ConfigValueReadOnly<bool> save_window_pos;

} // namespace orvel::kiln::app_config

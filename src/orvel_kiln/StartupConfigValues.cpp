/*
 * Defines the start-up configuration values as global objects, each tying a key of the form
 * "element/@attribute" to a typed value. Within one source file C++ constructs such objects from
 * top to bottom, which is what fixes the registration order; spread over several files, their
 * relative order would be open. For the same reason, a global initialiser in another file may run
 * before these objects exist and must not read them.
 */
#include "orvel_kiln/StartupConfigValues.h"

namespace orvel::kiln::startup_config {

// The order of definition is the order of registration.
ConfigValueReadOnly<bool> create_path_in_language_xml("debug/@create_path_in_language_xml", false);
ConfigValueReadOnly<bool> can_edit_text("debug/@can_edit_text", false);
ConfigValueReadOnly<bool> grm_create("app/@grm_create", false);
DemoConfigValueReadOnly<float> dt("app/@dt", 0.032f);
DemoConfigValueReadOnly<bool> dt_fixed("app/@dt_fixed", false);
ConfigValueReadOnly<bool> allow_sleep("app/@allow_sleep", true);
ConfigValueReadOnly<bool> use_visual_property_holders("app/@use_visual_property_holders", false);
DemoConfigValueReadOnly<int> mouse_hover_time("app/@mouse_hover_time", -1);
ConfigValueReadOnly<bool> save_window_pos("app/@save_window_pos", false);
// Shares its attribute name with the tutorial's key further down; the element in front keeps the
// two keys apart.
ConfigValueReadOnly<bool> intro_enabled("intro/@enabled", false);
ConfigValueReadOnly<bool> cheat_enabled("debug/@cheat_enabled", false);
ConfigValueReadOnly<bool> design_mode("debug/@design_mode", false);
ConfigValueReadOnly<bool> pause_on_lost_focus("debug/@pause_on_lost_focus", true);
ConfigValueReadOnly<bool> resource_delay_load("debug/@resource_delay_load", false);
ConfigValueReadOnly<bool> show_logo("debug/@show_logo", true);
ConfigValueReadOnly<bool> fast_start("debug/@fast_start", false);
ConfigValueReadOnly<float> default_hero_speed("game/@default_hero_speed", 100.0f);
ConfigValueReadOnly<float> cheat_money_increment("debug/@cheat_money_increment", 10000.0f);
// The player's options use the type for the user store. They stand between application keys on
// purpose of order: moving them changes the registration sequence, and a changed type must be
// changed in the header's declaration too.
UserConfigValue<bool> acceleration_3d("options/@acceleration_3d", true);
UserConfigValue<bool> full_screen("options/@full_screen", true);
UserConfigValue<bool> custom_cursor("options/@custom_cursor", true);
UserConfigValue<bool> wide_screen("options/@wide_screen", true);
UserConfigValue<unsigned int> sfx_volume("options/@sfx_volume", 75);
UserConfigValue<unsigned int> music_volume("options/@music_volume", 50);
ConfigValueReadOnly<bool> tutorial_enabled("tutorial/@enabled", true);
ConfigValueReadOnly<bool> survey_mode("app/@survey_mode", false);
ConfigValueReadOnly<bool> auto_open_property_window("debug/@auto_open_property_window", false);

} // namespace orvel::kiln::startup_config

#pragma once
// The configuration values the program binds at start-up, all defined in one
// file so that they register in this order (a file written from scratch
// lists missing keys in it) and so that linking any of them links them all:
// the engine application reads some of them, which makes every run's files
// complete.

#include "orvel_kiln/ConfigValue.h"

namespace orvel::kiln::startup_config {

// Application store.
extern ConfigValueReadOnly<bool> create_path_in_language_xml;
extern ConfigValueReadOnly<bool> can_edit_text;
extern ConfigValueReadOnly<bool> grm_create;
extern DemoConfigValueReadOnly<float> dt;
extern DemoConfigValueReadOnly<bool> dt_fixed;
extern ConfigValueReadOnly<bool> allow_sleep;
extern ConfigValueReadOnly<bool> use_visual_property_holders;
extern DemoConfigValueReadOnly<int> mouse_hover_time;
extern ConfigValueReadOnly<bool> save_window_pos;
extern ConfigValueReadOnly<bool> intro_enabled;
extern ConfigValueReadOnly<bool> cheat_enabled;
extern ConfigValueReadOnly<bool> design_mode;
extern ConfigValueReadOnly<bool> pause_on_lost_focus;
extern ConfigValueReadOnly<bool> resource_delay_load;
extern ConfigValueReadOnly<bool> show_logo;
extern ConfigValueReadOnly<bool> fast_start;
extern ConfigValueReadOnly<float> default_hero_speed;
extern ConfigValueReadOnly<float> cheat_money_increment;
// User store: the player's options.
extern UserConfigValue<bool> acceleration_3d;
extern UserConfigValue<bool> full_screen;
extern UserConfigValue<bool> custom_cursor;
extern UserConfigValue<bool> wide_screen;
extern UserConfigValue<unsigned int> sfx_volume;
extern UserConfigValue<unsigned int> music_volume;
// Application store again.
extern ConfigValueReadOnly<bool> tutorial_enabled;
extern ConfigValueReadOnly<bool> survey_mode;
extern ConfigValueReadOnly<bool> auto_open_property_window;

} // namespace orvel::kiln::startup_config

#pragma once
// The second layer's start-up registrations: its named log channels, the
// action ids its files intern, the configuration values it binds and the
// process-wide fonts that are deleted at exit. Each is defined once, in
// LayerRegistrations.cpp, which the layer's hooks installer reaches so that
// the linker keeps it. The channels and ids are all made while the program's
// globals are constructed, in the order listed here; each accessor also makes
// its object on first use, so a global of another file may use one before
// that. The shared texts are in LayerTexts.h.

#include "game/core/ActionId.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln/ConfigValue.h"

#include <boost/shared_ptr.hpp>

namespace Kiln {
class Font;
}

namespace orvel::kiln_game::ash_hollow {

// Info channels of level 0 named after the classes that write to them; the
// log configuration sets each one's level by its name.
enum class LayerChannel
{
    active_bonus_control,              // "App.ActiveBonusControl"
    ambient_audio_player,              // "Main.AmbientAudioPlayer"
    awards_control,                    // "App.AwardsControl"
    awards_scene_object,               // "App.AwardsSceneObject"
    blood_dusk_scene_object,           // "Main.BloodDuskSceneObject"
    blood_rain_scene_object,           // "App.BloodRainSceneObject"
    bonuses_scene_object,              // "Main.BonusesSceneObject"
    hero_move_to_building,             // "App.AHHeroMoveToBuildingSceneObject"
    home_interface_control,            // "App.AHHomeInterfaceControl"
    home_scene_object,                 // "App.AHHomeSceneObject"
    main_menu_screen,                  // "SunVale.AHMainMenuScreen"
    tasks_markers_scene_object,        // "App.AHTasksMarkersSceneObject"
    hero_vehicle_sound,                // "App.HeroVehicleSoundSceneObject"
    job_icon_control,                  // "App.JobIconControl"
    rain_scene_object,                 // "App.RainSceneObject"
    home_screen_control,               // "App.AHHomeScreenControl"
    gather_items_control,              // "App.GatherItemsControl"
    gather_items_control2,             // "App.GatherItemsControl2"
    buy_furnitures_control,            // "App.BuyFurnituresControl"
    buy_furnitures_info_control,       // "App.BuyFurnituresInfoControl"
    customize_furnitures_control,      // "App.CustomizeFurnituresControl"
    customize_furnitures_info_control, // "App.CustomizeFurnituresInfoControl"
    tab_selector_control,              // "App.TabSelectorControl"
    hint_control,                      // "App.HintControl"
    test_control,                      // "App.TestControl"
    tutorial_screen_control,           // "App.TutorialScreenControl"
    scene,                             // "AshHollow.AHScene"
    scene_objects_creator,             // "AshHollow.AHSceneObjectsCreator"
    tutorial_scene_object,             // "App.AHTutorialSceneObject"
    dusk_scene_object,                 // "Main.DuskSceneObject"
    count
};

orvel::LogChannel& log_channel(LayerChannel channel);

// The actions the layer's files name, each interned from the enumerator's
// own name ("custom_action" ...), in the order first named by the files.
enum class LayerAction
{
    attach_control,
    task_set_complete,
    add_renderable,
    custom_action,
    hide_city,
    make_app_window,
    start_game_intro,
    exit_from_game_menu,
    restart_current_scene,
    building_screen_closed,
    detach_scene,
    attach_scene,
    detach_game,
    attach_game,
    get_stat_param_effect,
    set_cursor,
    want_game_menu,
    inventory_item_added,
    spend_stat_param_effect,
    spell_applied,
    debug_enable_scroll_items,
    debug_print_user_profile,
    job_maked,
    vehicle_buyed,
    decrease_hero_speed,
    increase_hero_speed,
    show_interface,
    building_screen_closing,
    spell_learned,
    inventory_item_removed,
    task_complete,
    performance_viewed,
    new_day,
    debug_enable_buildings,
    skill_course_learned,
    count
};

const logic::ActionId& action_id(LayerAction action);
// The name an action's id is interned from.
const char* action_name(LayerAction action);

// The application configuration's values the layer binds.
namespace layer_config {
// "intro/@enabled" (default false), read by the intro. A demo records it
// at the intro's first use and a played demo takes the recorded value: a
// new game with the intro plays other updates than one without, so a demo
// recorded with either must play so whatever the program's file says.
extern kiln::DemoConfigValueReadOnly<bool> intro_enabled;
// The same key bound again by the intro's skip label, a value of its own.
extern kiln::ConfigValueReadOnly<bool> intro_skip_enabled;
// "tutorial/@enabled" (default true), read by the tutorial.
extern kiln::ConfigValueReadOnly<bool> tutorial_enabled;
} // namespace layer_config

// The process-wide "Courier New" fonts of design overlays, made on first use
// by their controls and deleted at exit when made.
enum class ExitFont
{
    interface_control,
    stat_value_control,
    time_units_stat_value_control,
    default_mini_game_control,
    count
};

boost::shared_ptr<Kiln::Font>& exit_font(ExitFont font);

// Makes every channel and id now (the globals of LayerRegistrations.cpp do
// it at start-up); the hooks installer calls it so that the file is linked.
void make_layer_registrations();

} // namespace orvel::kiln_game::ash_hollow

/*
 * Keeps the layer's log channels and action ids in tables indexed by their enumerators. Each table
 * is built whole by a function-local static on the first call, whether that comes from this file's
 * own start-up constant, from an accessor used earlier by another global, or from the hooks
 * installer. Later calls only return what was made. The configuration values are plain globals,
 * and the font slots start empty for their users to fill.
 */
#include "ash_hollow/app/LayerRegistrations.h"

#include "kiln/graphics/Font.h"

#include <array>
#include <cstddef>

namespace orvel::kiln_game::ash_hollow {

namespace {

constexpr std::size_t channel_count = static_cast<std::size_t>(LayerChannel::count);
constexpr std::size_t action_count = static_cast<std::size_t>(LayerAction::count);

// Rows are matched to LayerChannel by position alone: rain_scene_object has the value 14 and so
// takes the fifteenth row. Add or move a row together with its enumerator. One row too many does
// not compile, but a missing one does, shifting the names after it and leaving a null at the end.
const char* const channel_names[channel_count] = {
    "App.ActiveBonusControl",
    "Main.AmbientAudioPlayer",
    "App.AwardsControl",
    "App.AwardsSceneObject",
    "Main.BloodDuskSceneObject",
    "App.BloodRainSceneObject",
    "Main.BonusesSceneObject",
    "App.AHHeroMoveToBuildingSceneObject",
    "App.AHHomeInterfaceControl",
    "App.AHHomeSceneObject",
    "SunVale.AHMainMenuScreen",
    "App.AHTasksMarkersSceneObject",
    "App.HeroVehicleSoundSceneObject",
    "App.JobIconControl",
    "App.RainSceneObject",
    "App.AHHomeScreenControl",
    "App.GatherItemsControl",
    "App.GatherItemsControl2",
    "App.BuyFurnituresControl",
    "App.BuyFurnituresInfoControl",
    "App.CustomizeFurnituresControl",
    "App.CustomizeFurnituresInfoControl",
    "App.TabSelectorControl",
    "App.HintControl",
    "App.TestControl",
    "App.TutorialScreenControl",
    "AshHollow.AHScene",
    "AshHollow.AHSceneObjectsCreator",
    "App.AHTutorialSceneObject",
    "Main.DuskSceneObject",
};

// Follows the order of LayerAction in the same way; hide_city, with the value 4, takes the fifth
// row. Being constant data, the table is ready even when a global of another file asks for an id
// first.
const char* const action_names[action_count] = {
    "attach_control",
    "task_set_complete",
    "add_renderable",
    "custom_action",
    "hide_city",
    "make_app_window",
    "start_game_intro",
    "exit_from_game_menu",
    "restart_current_scene",
    "building_screen_closed",
    "detach_scene",
    "attach_scene",
    "detach_game",
    "attach_game",
    "get_stat_param_effect",
    "set_cursor",
    "want_game_menu",
    "inventory_item_added",
    "spend_stat_param_effect",
    "spell_applied",
    "debug_enable_scroll_items",
    "debug_print_user_profile",
    "job_maked",
    "vehicle_buyed",
    "decrease_hero_speed",
    "increase_hero_speed",
    "show_interface",
    "building_screen_closing",
    "spell_learned",
    "inventory_item_removed",
    "task_complete",
    "performance_viewed",
    "new_day",
    "debug_enable_buildings",
    "skill_course_learned",
};

// Made together, in the listed order, by the first call, and never
// destroyed: a global of another file may still log at exit.
const std::array<orvel::LogChannel*, channel_count>& channels()
{
    static const std::array<orvel::LogChannel*, channel_count> made = [] {
        std::array<orvel::LogChannel*, channel_count> all{};
        for (std::size_t i = 0; i < channel_count; ++i)
            all[i] = new orvel::LogChannel(channel_names[i], orvel::LogChannel::info, 0);
        return all;
    }();
    return made;
}

// The ids are held by value, unlike the channels: the array is default-constructed first and then
// each element is assigned, in table order.
const std::array<logic::ActionId, action_count>& action_ids()
{
    static const std::array<logic::ActionId, action_count> made = [] {
        std::array<logic::ActionId, action_count> all;
        for (std::size_t i = 0; i < action_count; ++i)
            all[i] = logic::ActionId(action_names[i]);
        return all;
    }();
    return made;
}

// The channels' names reach the log configuration, and the ids take their
// numbers, while the globals are constructed.
const bool made_at_start_up = (make_layer_registrations(), true);

} // namespace

namespace layer_config {

// The first two values read one key and repeat its default, so a changed default has to be changed
// in both.
kiln::DemoConfigValueReadOnly<bool> intro_enabled("intro/@enabled", false);
kiln::ConfigValueReadOnly<bool> intro_skip_enabled("intro/@enabled", false);
kiln::ConfigValueReadOnly<bool> tutorial_enabled("tutorial/@enabled", true);

} // namespace layer_config

// The enumerator is used as an index without a check, here and in the accessors below, so count
// must not be passed.
orvel::LogChannel& log_channel(LayerChannel channel)
{
    return *channels()[static_cast<std::size_t>(channel)];
}

const logic::ActionId& action_id(LayerAction action)
{
    return action_ids()[static_cast<std::size_t>(action)];
}

const char* action_name(LayerAction action)
{
    return action_names[static_cast<std::size_t>(action)];
}

// Gives the slot itself and not a copy, so a font assigned through the reference is what later
// callers with the same enumerator get. Until then the pointer is null.
boost::shared_ptr<Kiln::Font>& exit_font(ExitFont font)
{
    // A font set here is deleted once, when the program ends; a slot never
    // set deletes nothing.
    static boost::shared_ptr<Kiln::Font> fonts[static_cast<std::size_t>(ExitFont::count)];
    return fonts[static_cast<std::size_t>(font)];
}

void make_layer_registrations()
{
    (void)made_at_start_up;
    // These calls make the tables if nothing has yet and otherwise do nothing, so calling this
    // function again makes no second set.
    channels();
    action_ids();
}

} // namespace orvel::kiln_game::ash_hollow

/*
 * Defines the layer's log channels as globals private to this file and hands each out by
 * reference, so every caller shares the same channel and its level.
 */
#include "sun_vale/app/LayerLogChannels.h"

namespace orvel::kiln_game::sun_vale::log_channels {

namespace {

// Constructed with the program's other globals, so that each name is known
// to the log configuration from the start.
orvel::LogChannel clothings_log("SunVale.ClothingsSceneObject", orvel::LogChannel::info, 0);
orvel::LogChannel furnitures_log("SunVale.FurnituresSceneObject", orvel::LogChannel::info, 0);
orvel::LogChannel hero_log("SunVale.HeroSceneObject", orvel::LogChannel::info, 0);
orvel::LogChannel main_menu_screen_log("SunVale.MainMenuScreen", orvel::LogChannel::info, 0);
orvel::LogChannel peasants_remover_log("SunVale.PeasantsRemoverSceneObject", orvel::LogChannel::info, 0);
orvel::LogChannel subject_image_log("SunVale.SubjectImage", orvel::LogChannel::info, 0);
// This name starts with "App." unlike the others, so the log configuration must address it by that
// prefix.
orvel::LogChannel new_day_control_log("App.NewDayControl", orvel::LogChannel::info, 0);

} // namespace

// Not for use in the constructors of globals in other source files: their order is not fixed, and
// the channel may not be built yet.
orvel::LogChannel& clothings()
{
    return clothings_log;
}

orvel::LogChannel& furnitures()
{
    return furnitures_log;
}

orvel::LogChannel& hero()
{
    return hero_log;
}

orvel::LogChannel& main_menu_screen()
{
    return main_menu_screen_log;
}

orvel::LogChannel& peasants_remover()
{
    return peasants_remover_log;
}

orvel::LogChannel& subject_image()
{
    return subject_image_log;
}

orvel::LogChannel& new_day_control()
{
    return new_day_control_log;
}

} // namespace orvel::kiln_game::sun_vale::log_channels

#pragma once
// orvel::kiln_game::sun_vale::run_layer_program: a game layer's program once
// the process is in its folder, shared by both layers' programs
// (SunValeProgram.h, ash_hollow/app/AshHollowProgram.h), which differ only in
// their hooks, application, extra start-up step and main menu.
//
// In order: the version text; the base archives "packages/xml.pak" and
// "packages/data.pak"; the log switch ("log_enabled" of "app.xml" other than
// exactly "true" silences every log channel for the run); the language's
// archives "packages/xml_<language>.pak", "packages/data_<language>.pak" and
// "packages/data_logo.pak" (missing ones are skipped, ProgramArchives.h); the
// layer's hooks; the application made, handed to `app_made`, given the
// product name, title, window sizes, property files and a default update step
// of 0.01 s, then initialised (which reads the command line, so a demo
// records "app/@dt", and seeds both random generators from the demo); the
// group resource manager's first level of 512 MiB; the volumes
// "options/@sfx_volume" / 100 and "options/@music_volume" / 100; the skin
// ("xml/resources.xml" and the language's texts); the window icon
// "data/gui/icon.png" (kept the system's when unreadable); `skin_ready`; the game resources; the
// main menu pushed (after the logos when "debug/@show_logo" asks);
// `menu_pushed`; the main loop. Then the game is stopped, "options/@full_screen" is written when it
// differs from the mode the run ended in, and the skins go.
//
// An archive that is missing (without loose files standing in) or cannot be
// read is named to the player and gives 1 before any setting or profile is
// written. A std::exception that leaves the main loop is reported and gives
// -1 without the shut-down steps; otherwise 0. Main thread only, once per
// process.
#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>
#include <string>

namespace orvel::kiln_game::gui {
class BaseMainMenuScreen;
class GameScreenSystem;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class SunValeApp;

// The program's version and build, as the crash reports and the usage
// statistics carry it.
inline constexpr char program_version_text[] = "1.0.0.1(2158)";

struct LayerProgram
{
    // Plugs the layer into the generic game, before the application exists.
    std::function<void()> install_hooks;
    // Makes the application (never empty).
    std::function<std::unique_ptr<SunValeApp>()> make_app;
    // Called with the application just made, before its settings; may be empty.
    std::function<void(SunValeApp&)> app_made;
    // Called once the application is initialised, before the volumes, with
    // the language the archives were mounted for; may be empty.
    std::function<void(SunValeApp&, const std::string& language)> app_initialised;
    // Called once the skins exist and the window has its icon, before the
    // game resources and the main menu; may be empty.
    std::function<void(SunValeApp&)> skin_ready;
    // Called with the main menu pushed, just before the main loop; may be
    // empty.
    std::function<void(SunValeApp&)> menu_pushed;
    // Called at a normal end once the game is stopped, before the stored
    // full-screen option and the skins; may be empty.
    std::function<void()> game_stopped;
    // Makes the main menu for the screen system (never empty).
    std::function<boost::shared_ptr<gui::BaseMainMenuScreen>(gui::GameScreenSystem&)> make_menu;
    // Hears each step as it is taken ("archive packages/xml.pak", "log off",
    // "init", "volumes <sfx> <music>", "window icon <w>x<h>" or "no window
    // icon", "menu pushed", "main loop", "exception",
    // "stop game", "full_screen <value>", "end"); may be empty.
    std::function<void(const std::string&)> record;
};

int run_layer_program(const LayerProgram& layer);

} // namespace orvel::kiln_game::sun_vale

#pragma once
// orvel::kiln_game::ash_hollow::run_ash_hollow_program: the second layer's
// program once the process is in its folder, the first layer's steps
// (sun_vale/app/LayerProgram.h: version "1.0.0.1(2158)", the five archives
// for the language with missing ones skipped, the log switch, the
// application initialised after the command line is read, volumes / 100,
// the skin with "xml/resources.xml", the game resources, the main menu, the
// main loop and the shut-down in order) over the second layer: once the
// application is initialised, survey mode when "app/@survey_mode" asks and
// the usage statistics ("AshHollow", the publisher, language and version)
// started with their state file "ws/ws.dat" in the player's folder; after the
// game is stopped the faculty table and any survey screen released; its hooks
// (AshHollowHooks.h: scenes, the hero outfit builder with the default
// clothing sets, the options window), its application (AHApp) owning the
// developer property window's file commands (DeveloperCommands), and its main
// menu (AHMainMenuScreen). Gives 0 after a normal run, -1 when a
// std::exception left the main loop, 1 when an archive it needs is missing
// or damaged. Main thread only, once per process.
#include <functional>
#include <memory>
#include <string>

namespace orvel::kiln_game::ash_hollow {

class AHApp;

// `make_app` makes the application (a plain AHApp when empty); `record`, when
// given, hears each start-up and shut-down step (LayerProgram::record).
int run_ash_hollow_program(const std::function<std::unique_ptr<AHApp>()>& make_app = {},
                           const std::function<void(const std::string&)>& record = {});

} // namespace orvel::kiln_game::ash_hollow

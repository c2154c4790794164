#pragma once
// orvel::kiln_game::sun_vale::run_sun_vale_program: the first layer's program
// once the process is in its folder. Sets the product's version, mounts the
// base archives, silences the logs unless "app.xml" asks for them, mounts
// the archives of the current language, builds the application with its
// skin and game resources, shows the main menu (after the logos when
// "debug/@show_logo" asks) and runs the main loop until the menu is left. An
// archive that is missing or cannot be read (ProgramArchives.h) is named to
// the player in a message box and gives 1 before any setting or profile is
// written. A std::exception that leaves the main loop is reported and gives
// -1; otherwise 0. Main thread only, once per process. The steps are the
// ones both layers share (LayerProgram.h).
#include <functional>
#include <memory>

namespace orvel::kiln_game::sun_vale {

class SunValeApp;

// `make_app` makes the application (a plain SunValeApp when empty), so that a
// caller that times the start can watch its frames through the application's
// own virtual steps.
int run_sun_vale_program(const std::function<std::unique_ptr<SunValeApp>()>& make_app = {});

} // namespace orvel::kiln_game::sun_vale

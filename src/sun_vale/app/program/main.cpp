// The first layer's program: makes its own folder the working folder and
// runs the first layer's application there (sun_vale/app/SunValeProgram.h):
// its version, the archives, the application with its skin and game
// resources, the main menu and the main loop until the menu is left. A
// std::exception that leaves the main loop is reported and ends the program
// with -1. Started with the single argument "-list-game-classes" it only
// prints the stored names of the game classes it registered with the class
// factories, one a line, and ends with 0: the layer's tests hold a build's
// registrations against the class table.

#include "game/logic/GameClassFactories.h"
#include "orvel/AbstractFactory.h"
#include "orvel/Paths.h"
#include "sun_vale/app/SunValeProgram.h"
#include "windows.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The program's folder becomes the working folder, so that its archives and
// data are found wherever it was started from.
void enter_program_folder()
{
    orvel::PathBuffer module;
    if (orvel::module_path(module) == 0)
        return;
    const std::filesystem::path folder = std::filesystem::path(module.str()).parent_path();
    std::error_code error;
    if (!folder.empty())
        std::filesystem::current_path(folder, error);
}

// Only classes whose factory the registry still finds by the stored name.
void list_game_classes()
{
    for (const std::string& name : orvel::kiln_game::logic::registered_game_classes())
        if (orvel::AbstractFactory::find(name))
            std::printf("%s\n", name.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "-list-game-classes") == 0) {
        list_game_classes();
        return 0;
    }
    // The framework reads its parameters (-play, -record, -demofile=...)
    // from the process command line.
    platform::set_command_line(argc, argv);
    enter_program_folder();
    return orvel::kiln_game::sun_vale::run_sun_vale_program();
}

// The first layer's program: makes its own folder the working folder and
// runs the first layer's application there (sun_vale/app/SunValeProgram.h):
// its version, the archives, the application with its skin and game
// resources, the main menu and the main loop until the menu is left. A
// std::exception that leaves the main loop is reported and ends the program
// with -1.

#include "orvel/Paths.h"
#include "sun_vale/app/SunValeProgram.h"
#include "windows.h"

#include <filesystem>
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

} // namespace

int main(int argc, char** argv)
{
    // The framework reads its parameters (-play, -record, -demofile=...)
    // from the process command line.
    platform::set_command_line(argc, argv);
    enter_program_folder();
    return orvel::kiln_game::sun_vale::run_sun_vale_program();
}

#include "sun_vale/app/ProgramEntry.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/AbstractFactory.h"
#include "orvel/Paths.h"
#include "windows.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvel::kiln_game::sun_vale {

namespace {

void enter_program_folder()
{
    orvel::PathBuffer module;
    if (orvel::module_path(module) == 0)
        return;
    // The module path is in the code page; the file system's name of the folder is its own.
    const std::filesystem::path folder =
        std::filesystem::path(platform::native_path(module.str().c_str())).parent_path();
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

int run_program_entry(int argc, char** argv, const std::function<int()>& run)
{
    if (argc == 2 && std::strcmp(argv[1], "-list-game-classes") == 0) {
        list_game_classes();
        return 0;
    }
    platform::set_command_line(argc, argv);
    enter_program_folder();
    return run();
}

} // namespace orvel::kiln_game::sun_vale

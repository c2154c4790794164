// The first layer's program: makes its own folder the working folder and
// runs the first layer's application there (sun_vale/app/SunValeProgram.h):
// its version, the archives, the application with its skin and game
// resources, the main menu and the main loop until the menu is left. A
// std::exception that leaves the main loop is reported and ends the program
// with -1. Started with the single argument "-list-game-classes" it only
// prints the stored names of the game classes it registered with the class
// factories, one a line, and ends with 0 (sun_vale/app/ProgramEntry.h).

#include "sun_vale/app/ProgramEntry.h"
#include "sun_vale/app/SunValeProgram.h"

int main(int argc, char** argv)
{
    return orvel::kiln_game::sun_vale::run_program_entry(
        argc, argv, [] { return orvel::kiln_game::sun_vale::run_sun_vale_program(); });
}

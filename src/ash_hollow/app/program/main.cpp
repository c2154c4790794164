// The second layer's program: makes its own folder the working folder and
// runs the second layer's application there
// (ash_hollow/app/AshHollowProgram.h). A std::exception that leaves the main
// loop is reported and ends the program with -1. Started with the single
// argument "-list-game-classes" it only prints the stored names of the game
// classes it registered, one a line, and ends with 0
// (sun_vale/app/ProgramEntry.h).

#include "ash_hollow/app/AshHollowProgram.h"
#include "sun_vale/app/ProgramEntry.h"

int main(int argc, char** argv)
{
    return orvel::kiln_game::sun_vale::run_program_entry(
        argc, argv, [] { return orvel::kiln_game::ash_hollow::run_ash_hollow_program(); });
}

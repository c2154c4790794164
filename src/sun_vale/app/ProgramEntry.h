#pragma once
// orvel::kiln_game::sun_vale::run_program_entry: what both layers' programs
// do in `main` around their run. Started with the single argument
// "-list-game-classes" it only prints the stored names of the game classes
// the program registered with the class factories, one a line, and gives 0:
// the layers' tests hold a build's registrations against the class table.
// Otherwise it hands the command line to the framework (which reads -play,
// -record, -demofile=... from it during the application's initialisation),
// makes the program's own folder the working folder (from the program's file
// path; left as it is when that cannot be had), so that its archives and data
// are found wherever it was started from, and gives what `run` gives.
#include <functional>

namespace orvel::kiln_game::sun_vale {

int run_program_entry(int argc, char** argv, const std::function<int()>& run);

} // namespace orvel::kiln_game::sun_vale

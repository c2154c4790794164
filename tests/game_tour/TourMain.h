#pragma once
// The start of a layer's tour runner: a game layer's program with a tour
// application (TourApp.h), which carries out a tour while it records a demo
// and logs what a played demo showed. Started like the program, with the
// framework's own parameters (VARIABLE is the layer's prefix, e.g.
// SUN_VALE_TOUR):
//   VARIABLE=<tour file> VARIABLE_OUT=<folder> <runner> -record -demofile=<file>
//   VARIABLE_OUT=<folder> <runner> -play -demofile=<file>
// It runs in a program folder of its own below the out folder, beside the
// build's archives (or those VARIABLE_PACKAGES names), with the profile
// below $XDG_DATA_HOME, and writes into the out folder: "screens.log" (the
// game's screens, panels and windows by the update they appeared),
// "shown.txt" (every one shown), "last_frame.png" (the frame when the window
// was asked to close), "results.txt" (the saved game, its summary and the
// high scores, field by field, then the layer's own lines), "loads.txt"
// (the resources the game asked for and the loads loading screens reported
// failed, TourLoads.h), "counts.txt" (the counts steps' lines,
// TourRecord::counts), "drawn_text.txt" (every text drawn) and
// "review.txt" (the faults the recorder refuses a run for, TourReview.h).
// Gives 0 when the run ended through its own close with every step done.

#include "TourApp.h"
#include "TourScript.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace game_tour {

struct TourProgram
{
    // The runner's name, for its messages.
    std::string name;
    // The prefix of the environment variables it reads (see above).
    std::string variable;
    // The build's archives, mounted unless VARIABLE_PACKAGES names others.
    std::filesystem::path packages;
    // Runs the layer's program with TourApp<its application> made from the
    // steps and the record; gives the program's result.
    std::function<int(const std::vector<TourStep>& steps, TourRecord& record)> run;
    // What the layer loads on threads of its own (TourApp.h); none when
    // empty.
    ThreadedLoading threaded_loading;
    // The layer's own lines of "results.txt", read from the profile; none
    // when empty.
    std::function<std::vector<std::string>(const std::filesystem::path& profile)> more_results;
};

// The runner's main function.
int run_tour_program(int argc, char** argv, const TourProgram& program);

} // namespace game_tour

// The second layer's tour runner: its program (run_ash_hollow_program) with
// the tour application over AHApp (game_tour/TourMain.h tells how it is
// started and what it writes), reading ASH_HOLLOW_TOUR, ASH_HOLLOW_TOUR_OUT
// and ASH_HOLLOW_TOUR_PACKAGES. Its results end with the player profiles
// (ProfileResults.h). A new game's intro loads its animation on a thread of
// its own and is over once it has it: the runner awaits that loading
// (IntroLoading.h). A switched-off intro (made all the same when a new game
// replaces a saved one, and ending at once) is never awaited.

#include "IntroLoading.h"
#include "ProfileResults.h"

#include "game_tour/TourMain.h"

#include "ash_hollow/app/AHApp.h"
#include "ash_hollow/app/AshHollowProgram.h"

#include <memory>

int main(int argc, char** argv)
{
    game_tour::TourProgram program;
    program.name = "ash_hollow_tour";
    program.variable = "ASH_HOLLOW_TOUR";
    program.packages = ASH_HOLLOW_PACKAGES_DIR;
    program.run = [](const std::vector<game_tour::TourStep>& steps, game_tour::TourRecord& record) {
        return orvel::kiln_game::ash_hollow::run_ash_hollow_program([&] {
            return std::make_unique<game_tour::TourApp<orvel::kiln_game::ash_hollow::AHApp>>(steps, record);
        });
    };
    program.threaded_loading = &ash_hollow_tour::intro_loading;
    program.more_results = &ash_hollow_tour::read_profile_results;
    return game_tour::run_tour_program(argc, argv, program);
}

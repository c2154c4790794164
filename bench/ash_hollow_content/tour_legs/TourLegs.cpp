// The second layer's tour runner (tests/ash_hollow_content/tour) as the
// benches build it, optimised and without sanitizers, playing stored legs
// one after another in one process (bench/TourLegs.h tells how it is
// started and what it prints). HourResident_bench.cpp plays the hour tour's
// legs with it, StoredTours_bench.cpp every stored tour.

#include "TourLegs.h"

#include "ash_hollow_content/tour/IntroLoading.h"
#include "ash_hollow_content/tour/ProfileResults.h"

#include "ash_hollow/app/AHApp.h"
#include "ash_hollow/app/AshHollowProgram.h"

#include <memory>

int main(int argc, char** argv)
{
    using AHApp = orvel::kiln_game::ash_hollow::AHApp;
    game_tour::TourProgram program;
    program.name = "ash_hollow_tour_legs";
    program.variable = "ASH_HOLLOW_TOUR";
    program.packages = ASH_HOLLOW_PACKAGES_DIR;
    program.run = [](const std::vector<game_tour::TourStep>& steps, game_tour::TourRecord& record) {
        return orvel::kiln_game::ash_hollow::run_ash_hollow_program(
            [&] { return std::make_unique<bench::tour_legs::ResidentAtCloseApp<AHApp>>(steps, record); });
    };
    program.threaded_loading = &ash_hollow_tour::intro_loading;
    program.more_results = &ash_hollow_tour::read_profile_results;
    return bench::tour_legs::run_legs(argc, argv, program);
}

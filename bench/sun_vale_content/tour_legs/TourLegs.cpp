// The first layer's tour runner (tests/sun_vale_content/tour) as the benches
// build it, optimised and without sanitizers, playing stored legs one after
// another in one process (bench/TourLegs.h tells how it is started and what
// it prints). ErrandsResident_bench.cpp plays the errands tour's legs with
// it, the stored-tours case every stored tour.

#include "TourLegs.h"

#include "sun_vale/app/SunValeApp.h"
#include "sun_vale/app/SunValeProgram.h"

#include <memory>

int main(int argc, char** argv)
{
    using SunValeApp = orvel::kiln_game::sun_vale::SunValeApp;
    game_tour::TourProgram program;
    program.name = "sun_vale_tour_legs";
    program.variable = "SUN_VALE_TOUR";
    program.packages = SUN_VALE_PACKAGES_DIR;
    program.run = [](const std::vector<game_tour::TourStep>& steps, game_tour::TourRecord& record) {
        return orvel::kiln_game::sun_vale::run_sun_vale_program(
            [&] { return std::make_unique<bench::tour_legs::ResidentAtCloseApp<SunValeApp>>(steps, record); });
    };
    return bench::tour_legs::run_legs(argc, argv, program);
}

// The first layer's tour runner: its program (run_sun_vale_program) with the
// tour application over SunValeApp (game_tour/TourMain.h tells how it is
// started and what it writes), reading SUN_VALE_TOUR, SUN_VALE_TOUR_OUT and
// SUN_VALE_TOUR_PACKAGES.

#include "game_tour/TourMain.h"

#include "sun_vale/app/SunValeProgram.h"

#include <memory>

int main(int argc, char** argv)
{
    game_tour::TourProgram program;
    program.name = "sun_vale_tour";
    program.variable = "SUN_VALE_TOUR";
    program.packages = SUN_VALE_PACKAGES_DIR;
    program.run = [](const std::vector<game_tour::TourStep>& steps, game_tour::TourRecord& record) {
        return orvel::kiln_game::sun_vale::run_sun_vale_program([&] {
            return std::make_unique<game_tour::TourApp<orvel::kiln_game::sun_vale::SunValeApp>>(steps,
                                                                                                record);
        });
    };
    return game_tour::run_tour_program(argc, argv, program);
}

// The second layer's tour runner (tests/ash_hollow_content/tour) as the
// benches build it, optimised and without sanitizers, playing stored legs
// one after another in one process (bench/TourLegs.h tells how it is
// started and what it prints). HourResident_bench.cpp plays the hour tour's
// legs with it, StoredTours_bench.cpp every stored tour.

#include "TourLegs.h"

#include "ash_hollow_content/tour/ProfileResults.h"

#include "ash_hollow/app/AHApp.h"
#include "ash_hollow/app/AshHollowProgram.h"
#include "ash_hollow/screens/game/AHIntro.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/GameScreen.h"

#include <memory>

namespace {

// As the runner: a switched-on intro's animation, loaded on a thread of its
// own, is awaited.
bool intro_loading(const orvel::kiln_game::gui::GameScreenSystem& screens)
{
    for (const auto& screen : screens.stack())
        if (const auto* game = dynamic_cast<const orvel::kiln_game::sun_vale::GameScreen*>(screen.get()))
            if (const auto* intro =
                    dynamic_cast<const orvel::kiln_game::ash_hollow::AHIntro*>(game->intro().get()))
                if (intro->enabled() && !intro->animation_loaded())
                    return true;
    return false;
}

} // namespace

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
    program.threaded_loading = &intro_loading;
    program.more_results = &ash_hollow_tour::read_profile_results;
    return bench::tour_legs::run_legs(argc, argv, program);
}

// The second layer's tour runner (tests/ash_hollow_content/tour) as the
// benches build it, optimised and without sanitizers: it plays one leg of a
// tour as the runner does (game_tour/TourMain.h tells how it is started and
// what it writes) and prints, last, what the process held resident when the
// leg's close came, before anything was torn down:
//   resident_at_close_kib <KiB>
// HourResident_bench.cpp plays the hour tour's legs with it.

#include "ash_hollow_content/tour/ProfileResults.h"
#include "game_tour/TourMain.h"

#include "ash_hollow/app/AHApp.h"
#include "ash_hollow/app/AshHollowProgram.h"
#include "ash_hollow/screens/game/AHIntro.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/GameScreen.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace {

long resident_at_close = -1;

long resident_kib()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

template <class App> class ResidentAtCloseApp : public game_tour::TourApp<App>
{
public:
    using game_tour::TourApp<App>::TourApp;

    void Shutdown() override
    {
        if (!this->mShutdown && resident_at_close < 0)
            resident_at_close = resident_kib();
        game_tour::TourApp<App>::Shutdown();
    }
};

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
    program.name = "ash_hollow_hour_leg";
    program.variable = "ASH_HOLLOW_TOUR";
    program.packages = ASH_HOLLOW_PACKAGES_DIR;
    program.run = [](const std::vector<game_tour::TourStep>& steps, game_tour::TourRecord& record) {
        return orvel::kiln_game::ash_hollow::run_ash_hollow_program(
            [&] { return std::make_unique<ResidentAtCloseApp<AHApp>>(steps, record); });
    };
    program.threaded_loading = &intro_loading;
    program.more_results = &ash_hollow_tour::read_profile_results;
    const int result = game_tour::run_tour_program(argc, argv, program);
    std::printf("resident_at_close_kib %ld\n", resident_at_close);
    std::fflush(stdout);
    return result;
}

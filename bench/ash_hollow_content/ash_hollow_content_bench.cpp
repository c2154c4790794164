// The second layer on its content: the program's start, the idle town, the
// resident memory after the hour tour's legs played in one process, every
// stored tour played by the optimised runner, and a town frame. With
// "--start-once" the program only starts once up to its first main-menu
// frame (the start the program-start case traces); with "start" only the
// start cases run, with "town_idle" only the idle town, with "hour" only the
// hour's legs, with "tours" only the stored tours, with "town_frame" only the
// town frame.

#include "ProgramStartBench.h"

#include "ash_hollow/app/AHApp.h"
#include "ash_hollow/app/AshHollowProgram.h"

#include <cstring>
#include <memory>

namespace ash_hollow_content_bench {

void bench_town_frame();
void bench_town_idle(const char* self);
void bench_hour_resident();
void bench_stored_tours();

} // namespace ash_hollow_content_bench

namespace {

bench::program_start::Program ash_hollow_program()
{
    using namespace orvel::kiln_game;
    return {"ashhollow", ASH_HOLLOW_PROGRAM_DIR, ASH_HOLLOW_START_FLOOR,
            [](const std::function<void()>& reached) {
                ash_hollow::run_ash_hollow_program([&] {
                    return std::make_unique<bench::program_start::FirstMenuFrameApp<ash_hollow::AHApp>>(
                        reached);
                });
            }};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--start-once") == 0)
        return bench::program_start::run_start_once(ash_hollow_program());
    // The starts run in child processes, before this process holds a town.
    if (argc > 1 && std::strcmp(argv[1], "town_frame") == 0) {
        ash_hollow_content_bench::bench_town_frame();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "town_idle") == 0) {
        ash_hollow_content_bench::bench_town_idle(argv[0]);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "hour") == 0) {
        ash_hollow_content_bench::bench_hour_resident();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "tours") == 0) {
        ash_hollow_content_bench::bench_stored_tours();
        return 0;
    }
    bench::program_start::bench_program_start(argv[0], ash_hollow_program());
    if (argc > 1 && std::strcmp(argv[1], "start") == 0)
        return 0;
    ash_hollow_content_bench::bench_town_idle(argv[0]);
    ash_hollow_content_bench::bench_hour_resident();
    ash_hollow_content_bench::bench_stored_tours();
    ash_hollow_content_bench::bench_town_frame();
    return 0;
}

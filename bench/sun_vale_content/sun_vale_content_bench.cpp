// The first layer on its sample content: the program's start, the idle
// town, the errands tour's legs played in one process, every stored tour
// played by the optimised runner, and a town frame. With "--start-once" the
// program only starts once up to its first main-menu frame (the start the
// program-start case traces); with "town_idle" only the idle town case runs,
// with "start" only the start, with "errands" only the errands' legs, with
// "tours" only the stored tours.

#include "bench/sun_vale_content/SunValeContentBench.h"

#include <cstdio>
#include <cstring>

namespace sun_vale_content_bench {

void report_peak_rss(const char* name, long kib)
{
    std::printf("peak_rss_kib %s %ld\n", name, kib);
    std::fflush(stdout);
}

} // namespace sun_vale_content_bench

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--start-once") == 0)
        return sun_vale_content_bench::run_start_once();
    // The starts run in child processes, before this process holds a town.
    if (argc > 1 && std::strcmp(argv[1], "town_idle") == 0) {
        sun_vale_content_bench::bench_town_idle(argv[0]);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "errands") == 0) {
        sun_vale_content_bench::bench_errands_resident();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "tours") == 0) {
        sun_vale_content_bench::bench_stored_tours();
        return 0;
    }
    sun_vale_content_bench::bench_program_start(argv[0]);
    if (argc > 1 && std::strcmp(argv[1], "start") == 0)
        return 0;
    sun_vale_content_bench::bench_town_idle(argv[0]);
    sun_vale_content_bench::bench_errands_resident();
    sun_vale_content_bench::bench_stored_tours();
    sun_vale_content_bench::bench_town_frame();
    return 0;
}

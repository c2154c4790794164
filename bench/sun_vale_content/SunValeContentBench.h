#pragma once
// The cases of bench_sun_vale_content, each in its own file.

#include <filesystem>
#include <string>

namespace sun_vale_content_bench {

// Runs the program's start alone, once, in this process (the traced start):
// gives the program's result.
int run_start_once();
// The program's start to its first main-menu frame next to reading the files
// it opens.
void bench_program_start(const char* self);
// One town frame of level "main" next to a frame's memcpy.
void bench_town_frame();
// The program idle in the town: processor time over 10 s of wall time
// (bench/TownIdleBench.h).
void bench_town_idle(const char* self);
// The errands tour's legs in one process: the resident size at their closes
// (bench/TourLegsBench.h).
void bench_errands_resident();
// Every stored tour played by the optimised runner: whether it played as
// stored.
void bench_stored_tours();

// Prints the peak resident size in the form scripts read:
// "peak_rss_kib <case> <KiB>".
void report_peak_rss(const char* name, long kib);

} // namespace sun_vale_content_bench

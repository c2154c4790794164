#pragma once
// The layers' stored tours played by their runners built optimised
// (TourLegs.h), for the content benches of both layers:
// - a long play: a tour's legs one after another in ONE process, each leg
//   with what the process held at its close, after it and in its heap, and
//   whether it showed the stored screens; the largest resident size at a
//   leg's close is the row "resident_kib <row>";
// - every stored tour (each leg in a process of its own, as the tests play
//   them): whether it played as stored, that is showed the stored screens
//   and left the stored results, and the first line that differs when not;
//   then "tours_played_as_stored <layer> <n> of <all>".

#include <filesystem>
#include <string>
#include <vector>

namespace bench::tour_legs {

struct LegRun
{
    std::string name;
    // The runner printed the leg's line and the leg ended well.
    bool ended = false;
    long resident_at_close_kib = -1;
    long heap_in_use_at_close_kib = -1;
    long heap_free_at_close_kib = -1;
    long cached_at_close_kib = -1;
    long cache_held_at_close_kib = -1;
    long resident_after_kib = -1;
    long heap_in_use_kib = -1;
    long heap_free_kib = -1;
    // Empty when the leg played as stored; else where it differs first.
    std::string difference;
};

// The legs of a stored tour: the tour itself when it holds a demo, else
// its sub-folders that do, in order.
std::vector<std::filesystem::path> legs_of(const std::filesystem::path& tour);

// Plays `legs` in one process of `runner` on one profile below `root`
// (which it makes); one entry per leg, in order.
std::vector<LegRun> play_in_one_process(const std::string& runner, const std::vector<std::filesystem::path>& legs,
                                        const std::filesystem::path& root);

// The long play of `tour`'s legs (see above), printed as `row`.
void bench_long_play(const std::string& runner, const std::filesystem::path& tour, const std::string& row);

// Every stored tour below `tours`, printed for `layer`; gives whether all
// played as stored.
bool bench_stored_tours(const std::string& runner, const std::filesystem::path& tours, const std::string& layer);

} // namespace bench::tour_legs

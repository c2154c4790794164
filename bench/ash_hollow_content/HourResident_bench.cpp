// The second layer after a long play: the hour tour's legs
// (tests/ash_hollow_content/tours/hour) played one after another in ONE
// process, as a player's hour is one process, headless, by the runner built
// here (tour_legs/), each leg from its stored start. The largest resident
// size at a leg's close is "resident_kib ashhollow_hour_legs", beside the
// idle town's figure (TownIdle_bench.cpp); each leg's line says what the
// process held and whether the leg played as recorded. Then every stored
// tour of the layer, each leg in a process of its own: whether it plays as
// stored in this optimised build too.

#include "TourLegsBench.h"

namespace ash_hollow_content_bench {

void bench_hour_resident()
{
    bench::tour_legs::bench_long_play(ASH_HOLLOW_TOUR_LEGS, std::filesystem::path(ASH_HOLLOW_TOURS_DIR) / "hour",
                                      "ashhollow_hour_legs");
}

void bench_stored_tours()
{
    bench::tour_legs::bench_stored_tours(ASH_HOLLOW_TOUR_LEGS, ASH_HOLLOW_TOURS_DIR, "ashhollow");
}

} // namespace ash_hollow_content_bench

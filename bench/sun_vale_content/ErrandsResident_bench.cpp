// The first layer after a long play: the errands tour's legs
// (tests/sun_vale_content/tours/errands) played one after another in ONE
// process, headless, by the runner built here (tour_legs/), each leg from
// its stored start: "resident_kib sunvale_errands_legs", the largest
// resident size at a leg's close, beside the idle town's. Then every stored
// tour of the layer, each leg in a process of its own: whether it plays as
// stored in this optimised build too.

#include "bench/sun_vale_content/SunValeContentBench.h"

#include "TourLegsBench.h"

namespace sun_vale_content_bench {

void bench_errands_resident()
{
    bench::tour_legs::bench_long_play(SUN_VALE_TOUR_LEGS, std::filesystem::path(SUN_VALE_TOURS_DIR) / "errands",
                                      "sunvale_errands_legs");
}

void bench_stored_tours()
{
    bench::tour_legs::bench_stored_tours(SUN_VALE_TOUR_LEGS, SUN_VALE_TOURS_DIR, "sunvale");
}

} // namespace sun_vale_content_bench

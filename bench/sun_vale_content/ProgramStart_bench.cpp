// The first layer's program from its start to its first main-menu frame
// next to reading the files it opens and next to the floor
// (bench/ProgramStartBench.h).

#include "ProgramStartBench.h"
#include "bench/sun_vale_content/SunValeContentBench.h"

#include "sun_vale/app/SunValeApp.h"
#include "sun_vale/app/SunValeProgram.h"

#include <memory>

namespace sun_vale_content_bench {

namespace {

using namespace orvel::kiln_game;

bench::program_start::Program sun_vale_program()
{
    return {"program", SUN_VALE_PROGRAM_DIR, SUN_VALE_START_FLOOR, [](const std::function<void()>& reached) {
                sun_vale::run_sun_vale_program([&] {
                    return std::make_unique<bench::program_start::FirstMenuFrameApp<sun_vale::SunValeApp>>(
                        reached);
                });
            }};
}

} // namespace

int run_start_once()
{
    return bench::program_start::run_start_once(sun_vale_program());
}

void bench_program_start(const char* self)
{
    bench::program_start::bench_program_start(self, sun_vale_program());
}

} // namespace sun_vale_content_bench

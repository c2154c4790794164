// The building screen's black fader over a 1280 x 768 window, half faded,
// drawn for 60 frames on the software drawing next to pixman filling the
// same rectangle with the same colour. The whole must fit one second (60
// frames a second).

#include "BenchCommon.h"
#include "bench/ash_hollow/ScrollWindowBench.h"

#include "sun_vale/SunValeTestSupport.h"

#include "ash_hollow/screens/building/AHMainBuildingScreenControl.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <pixman.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int fader_bench_width = 1280;
constexpr int fader_bench_height = 768;
constexpr int fader_bench_frames = 60;

} // namespace

void bench_building_fader()
{
    namespace ah = orvel::kiln_game::ash_hollow;
    sun_vale_test::LevelFolder folder{"ah_bench_building"};
    folder.app.mWidth = fader_bench_width;
    folder.app.mHeight = fader_bench_height;
    ah::AHMainBuildingScreenControl screen(nullptr, "bench");
    // 1.8 a second: half covered.
    screen.on_update(0.5f / ah::AHMainBuildingScreenControl::fade_speed);
    screen.fader().set_dimensions({fader_bench_width, fader_bench_height});
    auto target = boost::make_shared<Kiln::MemoryImage>();
    target->Create(fader_bench_width, fader_bench_height);
    // The building's picture under the fader is opaque, as the reference's.
    std::fill_n(target->GetBits(), std::size_t(fader_bench_width) * fader_bench_height, 0xff336699u);
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(fader_bench_width) * fader_bench_height,
                                    0xff336699u);
    pixman_image_t* canvas = pixman_image_create_bits(PIXMAN_a8r8g8b8, fader_bench_width, fader_bench_height,
                                                      bits.data(), fader_bench_width * 4);
    const pixman_color_t black{0, 0, 0, 0x8000};
    const pixman_rectangle16_t whole{0, 0, fader_bench_width, fader_bench_height};
    const auto [ours, reference] = bench::best_in_turn(
        [&] {
            for (int i = 0; i < fader_bench_frames; ++i) {
                Kiln::Graphics graphics(target.get());
                screen.fader().on_draw(&graphics);
            }
        },
        [&] {
            for (int i = 0; i < fader_bench_frames; ++i)
                pixman_image_fill_rectangles(PIXMAN_OP_OVER, canvas, &black, 1, &whole);
        });
    pixman_image_unref(canvas);
    bench::keep(target);
    bench::keep(bits);
    bench::report("ash_hollow building fader 1280x768 x60", ours, reference);
    std::printf("building fader: alpha %.2f, %.3f ms a frame (budget 16.7)\nwithin_budget %s\n",
                screen.fade_alpha(), ours * 1000.0 / fader_bench_frames, ours < 1.0 ? "yes" : "no");
}

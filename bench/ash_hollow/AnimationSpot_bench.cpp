// 1,000 cursor moves over a school button's progress frame, each asking the
// animation button spot whether the cursor is inside (the frozen frame's
// pixel under it, drawn on demand), next to reading the same pixels from an
// image of that frame drawn once and kept. The spot answers a cursor move,
// so its cost is what every move over a school tab pays.

#include "bench/ash_hollow/ScrollWindowBench.h"

#include "BenchCommon.h"

#include "ash_hollow/hud/AnimationButtonSpot.h"
#include "ash_hollow/hud/HalfClearSquare.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include <cstdio>

namespace {

constexpr int spot_bench_moves = 1000;
constexpr int spot_bench_size = 40;

// The cursor sweeps the frame's box row by row, a little past its edges.
orvel::math::Point2<int> spot_bench_cursor(int move)
{
    const int span = spot_bench_size + 8;
    return {move % span - spot_bench_size / 2 - 4, (move / span) % span - spot_bench_size / 2 - 4};
}

} // namespace

void bench_animation_spot()
{
    sun_vale_test::LevelFolder folder{"ah_bench_animation_spot"};
    sun_vale_test::ScreensDesign design{"<root><spot/></root>", "<root/>"};
    const auto animation = ash_hollow_test::half_clear_square(spot_bench_size);
    const auto spot = orvel::kiln_game::ash_hollow::make_animation_button_spot(0.0f, "root/spot", animation,
                                                                               "common_property_manager_id");
    using State = orvel::kiln::BasicButton::State;

    // The reference's cache: the frame drawn once with its centre at the
    // image's centre, as the spot draws it at its position.
    Kiln::MemoryImage frame;
    frame.Create(spot_bench_size * 2, spot_bench_size * 2);
    {
        Kiln::Graphics graphics(&frame);
        animation->render_at(graphics, spot_bench_size, spot_bench_size, 0.0f, 1.0f, 255, 255, 255, 255, -1);
    }
    int ours_hits = 0;
    int reference_hits = 0;
    const auto [ours, reference] = bench::best_in_turn(
        [&] {
            ours_hits = 0;
            for (int move = 0; move < spot_bench_moves; ++move)
                ours_hits += spot->inside(spot_bench_cursor(move), State::normal) ? 1 : 0;
        },
        [&] {
            reference_hits = 0;
            const std::uint32_t* bits = frame.GetBits();
            for (int move = 0; move < spot_bench_moves; ++move) {
                const orvel::math::Point2<int> at = spot_bench_cursor(move);
                const int x = at.x + spot_bench_size;
                const int y = at.y + spot_bench_size;
                const bool in_image = x >= 0 && y >= 0 && x < frame.GetWidth() && y < frame.GetHeight();
                reference_hits += in_image && (bits[y * frame.GetWidth() + x] >> 24) > 0 ? 1 : 0;
            }
        });
    bench::keep(ours_hits);
    bench::keep(reference_hits);
    bench::report("ash_hollow animation spot inside x1000", ours, reference);
    std::printf("animation spot: %d hits of %d moves (cached image: %d), %.3f us per move\n", ours_hits,
                spot_bench_moves, reference_hits, ours * 1e6 / spot_bench_moves);
}

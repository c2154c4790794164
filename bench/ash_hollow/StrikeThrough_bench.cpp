// The tasks screen's strike-through: a 64 x 8 crossing picture stretched
// over a 300 pixels wide description into a new transparent picture, made
// 1,000 times, next to pixman compositing the same picture with the same
// scale (nearest neighbour) into a fresh buffer of the same size.

#include "bench/ash_hollow/ScrollWindowBench.h"

#include "BenchCommon.h"

#include "ash_hollow/screens/tasks/StrikeThroughImage.h"
#include "kiln/graphics/MemoryImage.h"

#include <boost/make_shared.hpp>
#include <pixman.h>

#include <cstdio>
#include <vector>

namespace {

// The report's label spells out this count and the 300x8 size as text, so a change here has to be
// made there too.
constexpr int strike_bench_draws = 1000;
constexpr int strike_bench_width = 300;
constexpr int crossing_width = 64;
constexpr int crossing_height = 8;

} // namespace

void bench_strike_through()
{
    std::vector<std::uint32_t> source(static_cast<std::size_t>(crossing_width) * crossing_height);
    // i / crossing_width is the row, so rows 1, 4 and 7 are opaque and the others have alpha 0x40;
    // the blend meets both kinds of pixel.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = (i / crossing_width) % 3 == 1 ? 0xffc02020u : 0x40c02020u;
    auto crossing = boost::make_shared<Kiln::MemoryImage>();
    crossing->SetBits(source.data(), crossing_width, crossing_height, true);

    // Pixman works on the caller's memory without copying it, so `source` must outlive `from`. The
    // last argument is the row stride in bytes, hence the 4 per pixel.
    pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, crossing_width, crossing_height,
                                                    source.data(), crossing_width * 4);
    pixman_transform_t scale;
    // A pixman transform maps destination to source, so stretching 64 to 300 takes the factor 64 /
    // 300, about 0.213, and not its inverse: destination column 150 reads source column 32.
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(double(crossing_width) / strike_bench_width),
                                pixman_double_to_fixed(double(crossing_width) / strike_bench_width));
    pixman_image_set_transform(from, &scale);
    pixman_image_set_filter(from, PIXMAN_FILTER_NEAREST, nullptr, 0);
    // Never reset between timing rounds, so the printed total covers every call of the first body
    // and can exceed 1,000.
    std::size_t made = 0;
    const auto [ours, reference] = bench::best_in_turn(
        [&] {
            for (int i = 0; i < strike_bench_draws; ++i) {
                const auto image = orvel::kiln_game::ash_hollow::make_strike_through_image(crossing.get(),
                                                                                           strike_bench_width);
                made += image ? 1 : 0;
                bench::keep(image);
            }
        },
        [&] {
            for (int i = 0; i < strike_bench_draws; ++i) {
                // A new zeroed buffer for each picture matches the new image made on the other
                // side, so both pay for an allocation; OVER on clear pixels leaves just the
                // source.
                std::vector<std::uint32_t> bits(static_cast<std::size_t>(strike_bench_width) * crossing_height, 0u);
                pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8r8g8b8, strike_bench_width,
                                                              crossing_height, bits.data(), strike_bench_width * 4);
                pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, to, 0, 0, 0, 0, 0, 0, strike_bench_width,
                                         crossing_height);
                // Released before `bits` goes out of scope, because the pixman image still points
                // into that buffer.
                pixman_image_unref(to);
                bench::keep(bits);
            }
        });
    pixman_image_unref(from);
    bench::report("ash_hollow tasks strike-through 300x8 x1000", ours, reference);
    std::printf("strike-through: %zu pictures made\n", made);
}

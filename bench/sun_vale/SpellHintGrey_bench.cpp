// The spell hint's greyed copy of a 512 x 512 picture at a half grey amount
// (what a reveal rebuilds about twenty times), next to a plain per-pixel
// loop over a std::vector doing the same arithmetic.

#include "BenchCommon.h"
#include "SunValeBenchCases.h"

#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/info/SpellHintRenderable.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace orvel::kiln_game::sun_vale;

// Builds one pseudo-random picture and greys it ten times per timed run, first through
// SpellHintRenderable and then through a scalar loop over a copy of the same pixels. Both sides
// use a grey amount of 0.5, so changing one means changing the other.
constexpr int hint_side = 512;

boost::shared_ptr<Kiln::MemoryImage> hint_bench_picture()
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(hint_side, hint_side);
    std::uint32_t* bits = image->GetBits();
    std::uint32_t state = 11;
    for (int i = 0; i < hint_side * hint_side; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so the fixed start value yields the same varied
        // pixels, alpha included, on every run.
        state = state * 1664525u + 1013904223u;
        bits[i] = state;
    }
    // The pixels were written straight through the pointer, so the image has to be told that they
    // changed.
    image->MarkBitsChanged();
    return image;
}

std::uint32_t plain_channel(std::uint32_t c, std::uint32_t grey, float amount)
{
    // Both values become floats before subtracting, since an unsigned difference would wrap when
    // grey is below c. With c = 200, grey = 110 and amount 0.5 the result is 155.
    const float moved = float(c) + (float(grey) - float(c)) * amount;
    return std::uint32_t(std::lround(moved));
}

void bench_hint_grey()
{
    const auto picture = hint_bench_picture();
    SpellHintRenderable hint(picture, 0.5f);
    hint.grey_amount = 0.5f;
    const double ours = bench::best_seconds([&] {
        for (int build = 0; build < 10; ++build)
            hint.rebuild_image();
    });
    const std::vector<std::uint32_t> source(picture->GetBits(), picture->GetBits() + hint_side * hint_side);
    std::vector<std::uint32_t> target(source.size());
    const double reference = bench::best_seconds([&] {
        for (int build = 0; build < 10; ++build)
            for (std::size_t i = 0; i < source.size(); ++i) {
                const std::uint32_t p = source[i];
                const std::uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                // The mean rounded to nearest: 200, 100 and 30 add up to 330 and give 110.
                const std::uint32_t grey = std::uint32_t(float(r + g + b) / 3.0f + 0.5f);
                target[i] = (p & 0xff000000u) | (plain_channel(r, grey, 0.5f) << 16) |
                            (plain_channel(g, grey, 0.5f) << 8) | plain_channel(b, grey, 0.5f);
            }
    });
    bench::keep(hint.image);
    bench::keep(target);
    bench::report("spell_hint_grey_copy_512x512", ours, reference);
}

const sun_vale_bench::SunValeBenchCase hint_grey_case("spell_hint_grey_copy_512x512", &bench_hint_grey);

} // namespace

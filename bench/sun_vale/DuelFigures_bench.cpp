// The duel's drawing canvas and spell recognition: cutting a 400 x 300
// canvas back to its drawing area on a cursor move, next to pixman's IN with
// an a8 mask; and comparing a drawn 72 x 72 mask with 40 spell masks, next
// to popcounts over bitsets of the same masks.

#include "BenchCommon.h"
#include "SunValeBenchCases.h"

#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/duel/CanvasMasking.h"
#include "sun_vale/duel/FigureMasks.h"

#include <pixman.h>

#include <bitset>
#include <cstdint>
#include <vector>

namespace {

using namespace orvel::kiln_game::sun_vale;

// Runs two separate comparisons on generated pictures: alpha multiplication of a canvas by a mask,
// and scoring one drawn figure against many masks. Both get their input from figures_image, whose
// seeds make the pixels the same in every run. The pixman and bitset inputs are converted from
// those pictures before their timing starts, so only the blending or counting is measured.
constexpr int canvas_width = 400;
constexpr int canvas_height = 300;
constexpr int spell_masks = 40;
constexpr int mask_side = 72;

boost::shared_ptr<Kiln::MemoryImage> figures_image(int width, int height, std::uint32_t seed)
{
    boost::shared_ptr<Kiln::MemoryImage> image(new Kiln::MemoryImage());
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    std::uint32_t state = seed;
    for (int i = 0; i < width * height; ++i) {
        // The unsigned arithmetic wraps at 32 bits by definition, so a seed gives the same picture
        // everywhere.
        state = state * 1664525u + 1013904223u;
        // Bit 8 picks an opaque pixel with a random colour or a black one with alpha 0 to 127.
        // Seed 1 first gives the state 0x3c88596c, where that bit is set, so the pixel is
        // 0xff88596c.
        bits[i] = ((state >> 8) & 1u) ? 0xff000000u | (state & 0xffffffu) : (state & 0x7f000000u);
    }
    // The pixels were written through the raw pointer, so the image has to be told about it.
    image->MarkBitsChanged();
    return image;
}

void bench_canvas_alpha()
{
    const auto canvas = figures_image(canvas_width, canvas_height, 1);
    const auto mask = figures_image(canvas_width, canvas_height, 2);
    const double ours = bench::best_seconds([&] {
        for (int move = 0; move < 20; ++move)
            multiply_canvas_alpha(*canvas, *mask);
    });
    // A copy, so that pixman blends in its own buffer and leaves the canvas alone.
    std::vector<std::uint32_t> destination(canvas->GetBits(), canvas->GetBits() + canvas_width * canvas_height);
    std::vector<std::uint8_t> alpha(std::size_t(canvas_width) * canvas_height);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = static_cast<std::uint8_t>(mask->GetBits()[i] >> 24);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, canvas_width, canvas_height,
                                                      destination.data(), canvas_width * 4);
    // The stride is one byte per pixel. Pixman needs it to be a multiple of four, which 400 is;
    // another width might need padded rows.
    pixman_image_t* cover = pixman_image_create_bits(PIXMAN_a8, canvas_width, canvas_height,
                                                     reinterpret_cast<std::uint32_t*>(alpha.data()), canvas_width);
    const double reference = bench::best_seconds([&] {
        for (int move = 0; move < 20; ++move)
            pixman_image_composite32(PIXMAN_OP_IN, cover, nullptr, target, 0, 0, 0, 0, 0, 0, canvas_width,
                                     canvas_height);
    });
    pixman_image_unref(cover);
    pixman_image_unref(target);
    bench::keep(destination);
    bench::report("duel_canvas_alpha_multiply_400x300", ours, reference);
}

void bench_mask_compare()
{
    const auto drawn = figures_image(mask_side, mask_side, 7);
    std::vector<boost::shared_ptr<Kiln::MemoryImage>> masks;
    // Seeds 100 to 139 give each mask its own pattern, apart from the drawn figure's seed 7.
    for (int i = 0; i < spell_masks; ++i)
        masks.push_back(figures_image(mask_side, mask_side, 100 + std::uint32_t(i)));
    float total = 0.0f;
    const double ours = bench::best_seconds([&] {
        for (int round = 0; round < 20; ++round)
            for (const auto& mask : masks) {
                float stray = 0.0f;
                total += compare_figure_masks(*mask, *drawn, &stray) + stray;
            }
    });
    using Bits = std::bitset<mask_side * mask_side>;
    // Any alpha above zero counts as set, however faint the pixel.
    const auto to_bits = [](Kiln::MemoryImage& image) {
        Bits bits;
        const std::uint32_t* pixels = image.GetBits();
        for (int i = 0; i < mask_side * mask_side; ++i)
            bits[std::size_t(i)] = (pixels[i] >> 24) != 0;
        return bits;
    };
    const Bits drawn_bits = to_bits(*drawn);
    std::vector<Bits> mask_bits;
    for (const auto& mask : masks)
        mask_bits.push_back(to_bits(*mask));
    float reference_total = 0.0f;
    const double reference = bench::best_seconds([&] {
        for (int round = 0; round < 20; ++round)
            for (const Bits& mask : mask_bits) {
                // Adds the share of the mask's set pixels that were drawn to the share of its
                // clear pixels that were drawn. With 5000 of 5184 pixels set, 2500 hits inside and
                // 46 outside give 0.5 + 0.25 = 0.75. The mask needs both set and clear pixels, as
                // each count is a divisor.
                const float set = static_cast<float>(mask.count());
                const float clear = static_cast<float>(mask.size()) - set;
                reference_total += static_cast<float>((mask & drawn_bits).count()) / set +
                                   static_cast<float>((~mask & drawn_bits).count()) / clear;
            }
    });
    // The totals are used after the timing so that the comparisons cannot be dropped as unused
    // work.
    bench::keep(total);
    bench::keep(reference_total);
    bench::report("duel_mask_compare_40x72x72", ours, reference);
}

const sun_vale_bench::SunValeBenchCase duel_canvas_case("duel_canvas_alpha_multiply_400x300", &bench_canvas_alpha);
const sun_vale_bench::SunValeBenchCase duel_mask_case("duel_mask_compare_40x72x72", &bench_mask_compare);

} // namespace

// Rebuilding the colour customiser's 255 x 20 lighter palette (a new memory
// image drawn column by column through the graphics) 10,000 times, next to
// one plain fill per column of a pixel buffer of the same size with the same
// colours.

#include "BenchCommon.h"
#include "bench/sun_vale/SunValeBenchCases.h"

#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/screens/shops/ColorCustomizerControl.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRebuilds = 10000;
constexpr int kWidth = 255;
constexpr int kHeight = 20;

void run_lighter_palette()
{
    using orvel::kiln_game::sun_vale::ColorCustomizerControl;
    ColorCustomizerControl customizer({}, "root/gui/color_customizer", "common_property_manager_id");
    const Kiln::Color base(200, 60, 30);
    const double ours = bench::best_seconds([&] {
        for (int i = 0; i < kRebuilds; ++i)
            customizer.create_lighter_palette(base);
    });
    bench::keep(customizer.lighter_palette());

    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
    const double reference = bench::best_seconds([&] {
        for (int i = 0; i < kRebuilds; ++i) {
            for (int x = 0; x < kWidth; ++x) {
                const float f = static_cast<float>(x) / kWidth;
                const auto channel = [f](int c) {
                    return std::uint32_t(255 - static_cast<int>(static_cast<float>(255 - c) * f + 0.5f));
                };
                const std::uint32_t color =
                    0xFF000000u | channel(base.GetRed()) << 16 | channel(base.GetGreen()) << 8 | channel(base.GetBlue());
                for (int y = 0; y < kHeight; ++y)
                    pixels[std::size_t(y) * kWidth + std::size_t(x)] = color;
            }
            bench::keep(pixels);
        }
    });
    std::printf("lighter_palette: %d rebuilds of %dx%d\n", kRebuilds, kWidth, kHeight);
    bench::report("lighter_palette_255x20_10000", ours, reference);
}

const sun_vale_bench::SunValeBenchCase lighter_palette_case("lighter_palette_255x20_10000", run_lighter_palette);

} // namespace

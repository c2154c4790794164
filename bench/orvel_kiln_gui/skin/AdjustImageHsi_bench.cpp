// The HSI shift of a 512 x 512 picture, as character pieces in the HSB
// colour mode get it, next to a plain per-pixel loop of the same formulas
// over a raw pixel array.

#include <cmath>
#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "BenchCommon.h"
#include "bench/orvel_kiln_gui/GuiBenchCases.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"

namespace {

constexpr int kHsiSide = 512;
constexpr float kHsiPi = 3.14159265358979f;
// Scales between an angle in radians and the 0 to 1 hue that the shift is added to.
constexpr float kHsiTwoPi = 2.0f * kHsiPi;

// Shares of the three channels add up to 1, so a share of one third gives back the intensity
// itself. With intensity 170, a share of 0.5 gives 255 and anything larger is clamped. Clamping
// comes before the conversion because a float outside the integer's range has no defined result.
std::uint32_t hsi_channel(float share, float intensity)
{
    const float value = 3.0f * intensity * share;
    return value <= 0 ? 0u : value >= 255 ? 255u : std::uint32_t(value);
}

// The formulas written out once, without images, locks or helpers.
void hsi_reference(const std::vector<std::uint32_t>& in, std::vector<std::uint32_t>& out, float hue_shift,
                   float saturation_shift)
{
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::uint32_t pixel = in[i];
        // Fully transparent pixels are copied untouched, colour bits included.
        if ((pixel >> 24) == 0) {
            out[i] = pixel;
            continue;
        }
        const float r = float((pixel >> 16) & 0xFF), g = float((pixel >> 8) & 0xFF), b = float(pixel & 0xFF);
        const float intensity = (r + g + b) / 3.0f;
        // Black has intensity 0 and would otherwise divide by zero.
        float saturation = intensity > 0 ? 1.0f - std::fmin(r, std::fmin(g, b)) / intensity : 0.0f;
        float hue = 0;
        const float root = std::sqrt((r - g) * (r - g) + (r - b) * (g - b));
        // Greys have no hue: `root` is 0 for them, so the division is skipped and hue stays 0.
        if (saturation != 0 && root > 0) {
            // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp.
            // acos covers only half the circle; g < b selects the other half. Pure blue gives
            // -0.5, an angle of a third of a turn, which is mirrored to a hue of 2/3.
            hue = std::acos(std::fmax(-1.0f, std::fmin(1.0f, ((r - g) + (r - b)) / 2.0f / root)));
            if (g < b)
                hue = kHsiTwoPi - hue;
            hue /= kHsiTwoPi;
        }
        hue += hue_shift;
        // One step is enough for shifts between -1 and 1: 0.8 + 0.3 becomes 0.1.
        if (hue < 0)
            hue += 1;
        else if (hue > 1)
            hue -= 1;
        saturation = std::fmax(0.0f, std::fmin(1.0f, saturation + saturation_shift));
        const float third = 1.0f / 3.0f;
        // Hue is measured from the start of its third, so `h` stays within 0 to 2π/3 and cos(π/3 -
        // h) below never drops under about 0.5.
        const float start = hue < third ? 0.0f : hue < 2 * third ? third : 2 * third;
        const float h = (hue - start) * kHsiTwoPi;
        const float a = (1 - saturation) / 3;
        const float c1 = (1 + saturation * std::cos(h) / std::cos(kHsiPi / 3 - h)) / 3;
        // Taken as the remainder so that the shares add up to 1. At saturation 0 all three are
        // 1/3, a grey of the same intensity.
        const float c2 = 1 - a - c1;
        float red, green, blue;
        if (hue < third)
            blue = a, red = c1, green = c2;
        else if (hue < 2 * third)
            red = a, green = c1, blue = c2;
        else
            green = a, blue = c1, red = c2;
        out[i] = (pixel & 0xFF000000u) | hsi_channel(red, intensity) << 16 |
                 hsi_channel(green, intensity) << 8 | hsi_channel(blue, intensity);
    }
}

void run_adjust_image_hsi()
{
    // Every 17th column is fully transparent, so both paths also meet pixels with zero alpha.
    std::vector<std::uint32_t> pixels(std::size_t(kHsiSide) * kHsiSide);
    for (int y = 0; y < kHsiSide; ++y)
        for (int x = 0; x < kHsiSide; ++x)
            pixels[std::size_t(y) * kHsiSide + std::size_t(x)] =
                (x % 17 == 0 ? 0u : 0xFF000000u) | std::uint32_t(x & 0xFF) << 16 |
                std::uint32_t(y & 0xFF) << 8 | std::uint32_t((x ^ y) & 0xFF);
    Kiln::MemoryImage image;
    image.Create(kHsiSide, kHsiSide);
    image.SetBits(pixels.data(), kHsiSide, kHsiSide, true);

    boost::shared_ptr<Kiln::MemoryImage> shifted;
    const double ours =
        bench::best_seconds([&] { shifted = orvel::kiln::adjust_image_hsi(&image, 0.3f, 0.1f, 0); });
    std::vector<std::uint32_t> out(pixels.size());
    // Writes to a separate array, so each run starts from the unshifted pixels. The two shifts
    // must equal those passed to `adjust_image_hsi`.
    const double reference = bench::best_seconds([&] { hsi_reference(pixels, out, 0.3f, 0.1f); });
    bench::keep(shifted);
    bench::keep(out);
    bench::report("adjust_image_hsi_512x512", ours, reference);
}

const gui_bench::GuiBenchCase adjust_image_hsi_case("adjust_image_hsi_512x512", run_adjust_image_hsi);

} // namespace

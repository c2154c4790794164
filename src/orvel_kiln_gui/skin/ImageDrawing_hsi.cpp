// Recolouring by hue, saturation and intensity.

#include "orvel_kiln_gui/skin/ImageDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kiln/base/Rect.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"

namespace orvel::kiln {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kPi;

// Turns one channel's share of the pixel's total into a channel value; the total is three times
// the intensity. A share of 0.5 at intensity 100 gives 150, while a share of 1 at intensity 200
// gives 600 and is cut to 255.
int channel(float fraction, float intensity)
{
    const float value = std::trunc(fraction * 3.0f * intensity);
    // A hue far out of 0..1 can make the fraction infinite, and infinity
    // times a black pixel's intensity 0 is NaN, which no clamp turns into a
    // number.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, 0.0f, 255.0f));
}

} // namespace

void rgb_to_hsi(const float rgb[3], float hsi[3])
{
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    const float intensity = (r + g + b) / 3.0f;
    // Black has no saturation: taken as grey, so it stays black.
    const float saturation = intensity > 0 ? 1.0f - std::min({r, g, b}) / intensity : 0.0f;
    float hue = 0;
    // Greys keep hue 0, the hue of red, so a later saturation increase tints them from there.
    if (saturation != 0) {
        const float root = std::sqrt((r - g) * (r - g) + (r - b) * (g - b));
        if (root > 0) {
            // Rounding can push the quotient just past 1, where acos would return NaN. Pure green
            // gives -127.5 / 255 = -0.5, an angle of a third of the circle and so hue 1/3.
            const float cosine = std::clamp(((r - g) + (r - b)) / 2.0f / root, -1.0f, 1.0f);
            hue = std::acos(cosine);
            // acos covers only half the circle, so more blue than green selects the other half:
            // pure blue has the same cosine as green but ends at hue 2/3.
            if (g < b)
                hue = kTwoPi - hue;
            hue /= kTwoPi;
        }
    }
    hsi[0] = hue;
    hsi[1] = saturation;
    hsi[2] = intensity;
}

void hsi_to_rgb(const float hsi[3], float rgb[3])
{
    const float hue = hsi[0], s = hsi[1], intensity = hsi[2];
    const float third = 1.0f / 3.0f;
    // The circle is split into thirds starting at red, green and blue, and the same formula serves
    // each one with the channels' roles rotated.
    const float start = hue < third ? 0.0f : hue < 2.0f * third ? third : 2.0f * third;
    const float h = (hue - start) * kTwoPi;
    const float a = (1.0f - s) / 3.0f;
    // Within a third h runs from 0 to 120 degrees, so the divisor is the cosine of 60 to -60
    // degrees and stays at 0.5 or more. At h 0 and full saturation this gives (1 + 1 / 0.5) / 3 =
    // 1, the pure colour.
    const float b = (1.0f + s * std::cos(h) / std::cos(kPi / 3.0f - h)) / 3.0f;
    // The three shares add up to 1, which preserves the intensity until the channels are truncated
    // and clamped.
    const float c = 1.0f - a - b;
    float red, green, blue;
    if (hue < third) {
        blue = a, red = b, green = c;
    } else if (hue < 2.0f * third) {
        red = a, green = b, blue = c;
    } else {
        green = a, blue = b, red = c;
    }
    rgb[0] = static_cast<float>(channel(red, intensity));
    rgb[1] = static_cast<float>(channel(green, intensity));
    rgb[2] = static_cast<float>(channel(blue, intensity));
}

boost::shared_ptr<Kiln::MemoryImage> shift_hsi(Kiln::Image* image, float hue_shift, float saturation_shift,
                                               float intensity_shift)
{
    if (!image)
        return boost::shared_ptr<Kiln::MemoryImage>();
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    boost::shared_ptr<Kiln::MemoryImage> copy(new Kiln::MemoryImage());
    copy->Create(width, height);
    const Kiln::Rect all(0, 0, width, height);
    Kiln::Image::Lock source(image, all, 1);
    Kiln::Image::Lock target(copy.get(), all, 2);
    // When either lock gives no pixels, the new image is returned at its full size with nothing
    // written to it.
    if (!source.mBits || !target.mBits)
        return copy;
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and may be larger than the row, so rows are stepped by pitch / 4
        // pixels and not by the width. Source and target can differ in it.
        const uint32_t* in = source.mBits + static_cast<size_t>(y) * static_cast<size_t>(source.mPitch / 4);
        uint32_t* out = target.mBits + static_cast<size_t>(y) * static_cast<size_t>(target.mPitch / 4);
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = in[x];
            if ((pixel >> 24) == 0) {
                out[x] = pixel;
                continue;
            }
            const float rgb[3] = {float((pixel >> 16) & 0xFF), float((pixel >> 8) & 0xFF), float(pixel & 0xFF)};
            float hsi[3];
            rgb_to_hsi(rgb, hsi);
            hsi[0] += hue_shift;
            // A hue of 0.9 shifted by 0.3 comes round to 0.2. One turn is enough for shifts
            // between -1 and 1.
            if (hsi[0] < 0)
                hsi[0] += 1.0f;
            else if (hsi[0] > 1)
                hsi[0] -= 1.0f;
            // Saturation lives in 0..1: clamping it to the channel range
            // would let a shift push it past full and invert colours.
            hsi[1] = std::clamp(hsi[1] + saturation_shift, 0.0f, 1.0f);
            hsi[2] = std::clamp(hsi[2] + intensity_shift, 0.0f, 255.0f);
            float result[3];
            hsi_to_rgb(hsi, result);
            // The alpha bits are taken over unchanged. The channels are already whole numbers from
            // 0 to 255, so none can spill into its neighbour.
            out[x] = (pixel & 0xFF000000u) | uint32_t(result[0]) << 16 | uint32_t(result[1]) << 8 |
                     uint32_t(result[2]);
        }
    }
    return copy;
}

} // namespace orvel::kiln

#pragma once
// The framework's colour: four ints red, green, blue, alpha, each meant to lie
// in 0-255. Drawing hands colours to images by const reference; a colour of
// opaque white is the untinted colour that takes the fastest paths.

#include <cstdint>

namespace Kiln {

class Color
{
public:
    int mRed = 0;
    int mGreen = 0;
    int mBlue = 0;
    int mAlpha = 255;

    Color() = default;
    // From a packed 0xAARRGGBB word.
    explicit Color(uint32_t argb)
        : mRed(int((argb >> 16) & 0xFF)), mGreen(int((argb >> 8) & 0xFF)), mBlue(int(argb & 0xFF)),
          mAlpha(int(argb >> 24))
    {
    }
    Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue) {}
    Color(int red, int green, int blue, int alpha) : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
    // Three ints in memory, red first; alpha 255.
    explicit Color(const int* rgb) : mRed(rgb[0]), mGreen(rgb[1]), mBlue(rgb[2]) {}

    static Color White() { return Color(255, 255, 255, 255); }

    int GetRed() const { return mRed; }
    int GetGreen() const { return mGreen; }
    int GetBlue() const { return mBlue; }
    int GetAlpha() const { return mAlpha; }

    // Packs without masking the channels, as the callers always have.
    uint32_t ToInt() const
    {
        return (uint32_t(mAlpha) << 24) | (uint32_t(mRed) << 16) | (uint32_t(mGreen) << 8) | uint32_t(mBlue);
    }

    bool operator==(const Color& o) const
    {
        return mRed == o.mRed && mGreen == o.mGreen && mBlue == o.mBlue && mAlpha == o.mAlpha;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }
};

} // namespace Kiln

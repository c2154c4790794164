#pragma once
// How far a frame drawn now is from its stored golden picture, for the tests
// that compare what the software device drew with a committed PNG.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace test_pictures {

struct PixelDifference
{
    int off = 0;     // pixels whose colour differs at all
    int far_off = 0; // pixels where a channel differs by more than the slack
};

// Compares `count` pixels of two X8R8G8B8 buffers by their colour channels
// (the alpha byte is left out: golden PNGs are stored opaque).
inline PixelDifference colour_difference(const std::uint32_t* drawn, const std::uint32_t* stored,
                                         std::size_t count, int slack = 2)
{
    PixelDifference result;
    for (std::size_t i = 0; i < count; ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((drawn[i] >> shift) & 255) -
                                             static_cast<int>((stored[i] >> shift) & 255)));
        result.off += worst > 0;
        result.far_off += worst > slack;
    }
    return result;
}

} // namespace test_pictures

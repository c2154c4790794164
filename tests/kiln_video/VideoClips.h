#pragma once
// Clips for the video tests, encoded here by the codecs' own encoders: a few
// frames of flat known colours.

#include <cstdint>
#include <string>
#include <vector>

namespace video_test {

struct Yuv
{
    uint8_t y, u, v;
};

// Flat colours the tests encode, one shared set so that the video tests agree
// on them (and compile together in one unity batch).
inline constexpr Yuv red{81, 90, 240};
inline constexpr Yuv green{145, 54, 34};
inline constexpr Yuv blue{41, 240, 110};

// The colour the image should show for a flat YUV colour (red, green, blue).
void expected_rgb(Yuv c, int rgb[3]);

// An IVF file of VP8 frames with a frame rate of rate / scale per two
// seconds' halving (the header's rate and scale as given); frameCount is
// written in the header (-1: the real count).
std::string make_ivf(int width, int height, const std::vector<Yuv>& frames, uint32_t rate = 30,
                     uint32_t scale = 1, int frameCount = -1);

// An IVF header with the given rate and scale and hand-made frame records:
// each pair is a frame size field and a timestamp, followed by size bytes of
// zeros (or fewer when truncate is set on the last frame).
std::string make_ivf_records(uint32_t rate, uint32_t scale, int frameCount,
                             const std::vector<std::pair<uint32_t, uint32_t>>& records,
                             uint32_t lastFrameBytes = UINT32_MAX);

// An Ogg Theora file at fps frames per second.
std::string make_ogv(int width, int height, const std::vector<Yuv>& frames, int fps = 25);

} // namespace video_test

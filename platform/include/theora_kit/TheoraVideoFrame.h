#pragma once
// One decoded picture of a clip, converted into the clip's output mode.

#include <cstdint>
#include <vector>

struct TheoraVideoFrame
{
    // Width x height 32-bit pixels, rows packed.
    std::vector<uint32_t> pixels;
    // Seconds from the clip's start, and how often the clip had restarted
    // when it was decoded.
    double time = 0;
    int iteration = 0;
    int mode = 0;
    // The planes it came from, kept so a change of output mode can convert
    // it again: luma width x height, chroma (width + 1) / 2 x (height + 1) / 2.
    std::vector<uint8_t> y, u, v;

    uint32_t* getBuffer() { return pixels.data(); }
};

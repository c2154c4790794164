#pragma once
// Which kinds of alpha a run of 32-bit pixels holds, for the images' alpha
// flags: any fully transparent pixel (alpha 0) and any partly transparent
// one (alpha neither 0 nor 255). Any thread.

#include <cstddef>
#include <cstdint>

namespace Kiln {

struct AlphaKinds
{
    bool transparent = false;
    bool partial = false;
};

// Stops reading once both kinds are found. Sixteen pixels a step where the
// processor has SSE2.
AlphaKinds scan_alpha(const uint32_t* pixels, size_t count);
// The same a pixel at a time: what scan_alpha must answer (for its tests).
AlphaKinds scan_alpha_by_pixel(const uint32_t* pixels, size_t count);

} // namespace Kiln
